// The data manager of work for crystals: the work items with today's completions of each,
// the time since each item's last video completion (its cool-down), the crystals held
// (stored in the base data) and today's exchanges of crystals for money by tier. The
// server's work.info brings all of it (the work screen asks on opening and on a new day);
// the work steps and exchanges keep it up to date.
#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "app/manager/ServerLinks.h"
#include "engine/base/Json.h"

namespace fw {

class WorkDataMgr {
  public:
    static constexpr const char* kName = "WorkDataMgr";
    static constexpr const char* kGroup = "work";
    static constexpr int kTiers = 3;
    // Exchanges allowed a day, all tiers together.
    static constexpr int kDailyExchanges = 1;

    struct Links {
        links::SendFn send;
        // The server's clock, in seconds.
        std::function<double()> now;
        static Links ofFrame();
    };

    // Asks the server for the crystals, the work items and today's counts; stores the
    // crystals in the base data and emits "updateCrystal".
    void requestMyCrystal();
    // Stores a work.info reply {crystal, exchange, item}.
    void setInfo(const eng::Json& data);

    // The work items {WorkID, WorkName, szDesc, DayNum, Fruits, cbType, WorkUrl}, numbers as
    // numbers, video and web tasks together.
    const eng::Json& getVideoData() const { return items_; }
    int getWorkVideCountByWorkID(std::int64_t id) const;
    int getWorkWebCountByWorkID(std::int64_t id) const;
    // A video completion also starts the task's cool-down.
    void setWorkVideCountByWorkID(std::int64_t id, int count);
    void setWorkWebCountByWorkID(std::int64_t id, int count);
    // Whole seconds since the task's last video completion; -1 without one.
    int getWorkVideoPastTimeByWorkdID(std::int64_t id) const;

    // Exchanges made today, in all and of a tier (1 to 3).
    int getDuiHuanCount() const;
    int getDuihuanCountByWorkID(int tier) const;
    // Asks for an exchange of the tier (0 to 2); "DuiHuanFinish" brings the answer. The
    // server decides the price by the tier alone.
    void sendDuiHuanMsg(int tierId, int tierCount, std::int64_t crystals, int yuan);

    void reset();
    Links& links() { return links_; }

  private:
    eng::Json items_ = eng::Json::array();
    std::map<std::int64_t, int> videoCounts_, webCounts_;
    std::map<std::int64_t, double> videoTimes_;
    std::array<int, kTiers> exchanges_{};
    Links links_ = Links::ofFrame();
    links::Lifetime life_;
};

}  // namespace fw
