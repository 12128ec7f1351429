// The data manager of the treasure chest: the day's allowance of grand and small prizes and
// the chest's progress settings.
#pragma once

#include "app/network/NetReply.h"

namespace fw {

class TreasureChestMgr {
  public:
    static constexpr const char* kName = "TreasureChestMgr";

    // Every field back to 0.
    void reset() { *this = TreasureChestMgr(); }
    // The progress settings from a server resource file (its `stream` holds JSON); a stream
    // that does not decode changes nothing.
    void setProgressConfig(const NetReply& reply);
    // The day's small and grand prizes from a reply with `today_surplus`.
    void setMinAwardConfig(const NetReply& reply);
    void setMaxAwardConfig(const NetReply& reply);

    double progress_all = 0;
    double progress_add_min = 0;
    double progress_add_max = 0;
    double midway_win_pro = 0;  // per mille
    double all_midway_count = 0;
    double surplus_midway_count = 0;
    double all_count = 0;
    double surplus_all_count = 0;
};

// The reward-activity manager: it holds nothing.
class GameRewardActivityDataMgr {
  public:
    void init() {}
    void reset() {}
};

}  // namespace fw
