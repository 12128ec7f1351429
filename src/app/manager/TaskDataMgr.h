// The data manager of daily and long tasks and the piggy bank. (Least form until it is
// built: what the reward flight reads and credits.)
#pragma once

#include <string>

#include "engine/base/Json.h"

namespace fw {

class TaskDataMgr {
  public:
    static constexpr const char* kName = "TaskDataMgr";

    // The reward-flight style.
    int onLimitedTimeType = 5;
    // Icon images of the flight.
    std::string red = "public/icon_pack.png";
    std::string yB = "public/icon_gold.png";
    std::string moneyCoins = "public/icon_coin.png";
    std::string rank = "public/icon_jf.png";

    // The piggy-bank record fetched from the server; null until fetched.
    eng::Json jubaopenData;

    // Adds to the piggy bank's saved amount `save_cash`; nothing without a fetched record.
    void AddJubaopenDate(double amount);
    // The new-day reset of the daily tasks.
    void refreshTaskdata() {}
    // Advances the daily task `taskId` by one.
    void addTaskNum(int /*taskId*/) {}
};

}  // namespace fw
