// The data manager of the golden eggs: a day's smashes, three free and more after rewarded
// videos, each smash decided by the game server.
#pragma once

#include <optional>
#include <vector>

#include "app/manager/ActivityLinks.h"
#include "engine/base/Json.h"

namespace fw {

class EggDataMgr {
  public:
    static constexpr const char* kName = "EggDataMgr";
    static constexpr int kFreeSmashes = 3;

    EggDataMgr();

    // Back to the state before any login; the day's counters are asked for after each
    // login and after the day change's refresh.
    void reset();
    void init() {}

    const eng::Json& getawardData() const { return award; }
    int getareaData() const { return area; }
    int getEggFreeCount() const { return eggcount; }
    int getSmashEggCount() const { return count; }
    bool getRedDotStatus() const { return eggcount > 0; }
    // True when one more video may be watched (the last slot is not watched yet); nothing
    // without slots.
    std::optional<bool> getEggAdvStatus() const;
    int getEggAllCount() const { return static_cast<int>(adv.size()); }

    // One smash played.
    void setSmashEggCount();
    // Marks the video slot (from 1) watched and grants one smash.
    void setEggAdv(int slot);
    // Takes the day's slots and played count from a server record {adv, count}.
    void updateEggCount(const eng::Json& record);
    // Asks the server for the day's counters; "updateEggCountData" follows on an answer.
    void reqEggCount();

    // Asks the server for a smash, `played` smashes made so far; "updateEggData" follows
    // with the reply's data (or nothing).
    void sendSmashEgg(int played);
    // One more smash after the watched-video report's reply; "updateFreeEggData" follows
    // with the reply's code.
    void sendAddFreeEgg(const NetReply& reply);

    ActivityLinks& links() { return links_; }

    // ---- state
    int count = 0;
    eng::Json award = eng::Json::array();
    int area = 1;
    int eggfreecount = kFreeSmashes;
    int eggcount = 0;
    std::vector<int> adv;  // one flag per video slot: 1 watched, 0 not yet

  private:
    int watchedSlots() const;
    void clearCounters();

    ActivityLinks links_ = ActivityLinks::ofFrame();
    links::Lifetime life_;
    ScopedSubscription loginListener_;
};

}  // namespace fw
