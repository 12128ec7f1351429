// The lobby tick, alive from login to logout. (Least form until the lobby is built.)
#pragma once

namespace fw {

class LobbyFrame {
public:
    // Advances the lobby tick by the seconds spent away.
    void timeTicket(double /*secondsAway*/) {}
};

}  // namespace fw
