// The lobby tick, alive from login to logout. Every frame it lets the socket client check
// its send cache and time-outs; it turns frame times into whole seconds ("passTime"), steps
// the daily-task video countdown once per gathered second and runs the day change when the
// server day turns. After a stay in the background it runs once with the time spent away
// and, two seconds later, checks the network.
#pragma once

#include <vector>

#include "app/lobby/LobbyLinks.h"
#include "mvc/HasSignals.h"

namespace fw {

class LobbyFrame {
  public:
    static constexpr float kNetCheckDelay = 2.f;
    static constexpr int kNetLostText = 200068;
    static constexpr int kNetLostStopCode = 10050;

    LobbyFrame();
    ~LobbyFrame();
    LobbyFrame(const LobbyFrame&) = delete;
    LobbyFrame& operator=(const LobbyFrame&) = delete;

    // The gathered frame time becomes 0.
    void reset() { normalCD_ = 0; }
    // Schedules the tick for every frame unless it is scheduled already.
    void restartTimer();
    // Removes the tick's scheduler entry, if there is one.
    void closeTimer();
    bool isTicking() const { return ticking_; }
    // The per-frame tick; dt in seconds.
    void timeCD(double dt);
    // The return from the background: one tick over the time away, then the network check.
    void timeTicket(double secondsAway);
    // The frame time gathered towards the next whole second.
    double normalCD() const { return normalCD_; }

    // What the lobby reads of the farm and the device.
    LobbyLinks& links() { return links_; }

    std::vector<Subscription> connections;
    // True while the surprise red-envelope popup is open; that popup clears it as it leaves.
    bool isOpenSurpriseView = false;

  private:
    void wholeSeconds();
    void checkNetwork();

    double normalCD_ = 0;
    bool ticking_ = false;
    LobbyLinks links_ = LobbyLinks::defaults();
};

}  // namespace fw
