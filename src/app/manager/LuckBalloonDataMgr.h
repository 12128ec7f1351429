// The data manager of the lucky balloons: balloons cross the lobby in rounds, one a round;
// a tapped balloon opens a red envelope, free or paid for by a rewarded video, while the
// day's allowance of that kind lasts.
#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "app/manager/ActivityLinks.h"
#include "engine/base/Json.h"
#include "mvc/HasSignals.h"

namespace fw {

struct ExtensionEntry;

class LuckBalloonDataMgr {
  public:
    static constexpr const char* kName = "LuckBalloonDataMgr";

    // The kinds of envelope a balloon opens.
    struct ItemType {
        static constexpr int free = 1;
        static constexpr int adv = 2;
    };
    // How an opening ended.
    enum class RcvState { RcvSuccess = 0, RcvFaild = 1, TimesOut = 2 };
    static constexpr int kRoundWaitMin = 20, kRoundWaitMax = 30;
    static constexpr int kRoundBalloonsMin = 1, kRoundBalloonsMax = 1;
    static constexpr int kFirstWait = 3;
    static constexpr int kFreeVar = 1, kVideoVar = 3;
    static constexpr std::int64_t kNoneLeft = 0xa0;

    // What the manager needs of the rest of the client; tests put fakes in.
    struct Links {
        std::function<bool()> timesOnline;  // videos left today for device and account
        // Claims a free red envelope of the entry (the base record's claim).
        std::function<void(const ExtensionEntry& entry, ActivityLinks::ReplyFn done)> claimFree;
        // A whole number from lo to hi, both included.
        std::function<int(int lo, int hi)> random;
        // Sends a command of the catalogue (the day's allowances).
        links::SendFn send = links::sendCommand;
        static Links ofFrame();
    };

    LuckBalloonDataMgr();

    // Back to the state of a new login: the next round is the first, no opening runs, the
    // answers still due to the last login are dropped and its allowances are forgotten
    // (each login asks for its own).
    void reset();
    // Asks the server for the day's free and video allowances; `done` runs once both have
    // answered (an answer without data leaves that allowance as it was).
    void requestConfig(std::function<void()> done);
    // Subscribes to the day change, unless subscribed.
    void listener();
    void setFreeRedConfig(const eng::Json& record);
    void setAdvRedConfig(const eng::Json& record);
    // Schedules the next round ("balloonRound" with the wait and the balloons), unless no
    // envelope is left today.
    void overRound();
    // A tapped balloon: false with the toast's text when refused, true when an opening
    // started.
    std::pair<bool, std::string> openBalloon();

    Links& links() { return links_; }

    // ---- state
    std::optional<eng::Json> freeCfg;  // {molecule left today, denominator a day}
    std::optional<eng::Json> advCfg;
    bool bFirst = true;
    bool bDayOver = false;
    bool opening = false;
    ScopedSubscription connections;

  private:
    static double left(const std::optional<eng::Json>& cfg);
    static void setLeft(std::optional<eng::Json>& cfg, double value);
    void openFree();
    void openVideo();
    void claimRefused(const NetReply& reply);
    void endOpening(int kind, RcvState state);
    void onDayChange();

    Links links_ = Links::ofFrame();
    links::Lifetime life_;
};

}  // namespace fw
