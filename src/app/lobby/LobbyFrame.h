// The lobby tick, alive from login to logout. (Least form until the lobby is built: every
// frame it lets the socket client check its send cache and time-outs.)
#pragma once

namespace fw {

class LobbyFrame {
  public:
    LobbyFrame();
    ~LobbyFrame();
    LobbyFrame(const LobbyFrame&) = delete;
    LobbyFrame& operator=(const LobbyFrame&) = delete;

    // Advances the lobby tick by the seconds spent away.
    void timeTicket(double /*secondsAway*/) {}
    // The per-frame tick.
    void timeCD(float dt);
};

}  // namespace fw
