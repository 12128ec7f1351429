// The data manager of the ranking boards: the score, invite and contribution boards of the
// game's web service for today and yesterday, each fetched on request, normalised, with the
// player's own unranked row taken out of today's boards, and kept until cleared (yesterday's
// boards also at the change of the day, when they become two days old); and the four
// rank-reward tables.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/manager/ActivityLinks.h"
#include "engine/base/Json.h"
#include "mvc/HasSignals.h"

namespace fw {

class RankDataMgr {
  public:
    static constexpr const char* kName = "RankDataMgr";

    struct RewardRow {
        int rankType;
        int rankMax;    // the best place of the band
        int rankMin;    // the worst place of the band
        double reward;  // yuan
    };

    // The web fetch of a board: `done` gets the transport's flag and the decoded reply.
    using Fetched = std::function<void(bool ok, const std::optional<eng::Json>& reply)>;
    struct Links {
        std::function<void(const std::string& action, int day, Fetched done)> fetch;
        std::function<std::int64_t()> ownUid;
        static Links ofFrame();
    };

    // Each request answers with an event: from the cache at once, else once fetched.
    void requestScoreRank(int day);
    void requestXYRank(int day);
    void requestGxRank(int day);
    // Always fetch, replacing the cached board on success.
    void getScoreRankDataToWeb(int day);
    void getXYRankToWeb(int day);
    void getGxRankToWeb(int day);
    // Drops today's score board and every invite and contribution board.
    void checkClearDayRank();

    static double getRankReward(int table, int place);
    static const std::vector<RewardRow>* getrankcg(int table);
    double getMyselfVar() const;
    double getXyVar() const;

    // The login reset: every cache but yesterday's score board, and both own values.
    void reset();
    // Every cache and both own values.
    void resetRank();
    void getRankListByType(int /*board*/) {}
    void getYesterdayRankByType(int /*board*/) {}

    Links& links() { return links_; }

    std::map<int, eng::Json> _day;
    std::map<int, eng::Json> _Yesterday;
    std::map<int, eng::Json> _doDayGxRanks;
    eng::Json _harvest = 0;
    eng::Json _xyvalue = 0;

    // What tells the three boards apart.
    struct Board;

  private:
    void request(const Board& board, int day);
    // From the first request on, the change of the day drops yesterday's boards.
    void listenToDayChange();
    void fetch(const Board& board, int day);
    std::map<int, eng::Json>& cacheOf(const Board& board, int day);

    Links links_ = Links::ofFrame();
    links::Lifetime life_;
    ScopedSubscription dayListener_;
};

}  // namespace fw
