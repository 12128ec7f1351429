// The ranking boards: the cache, the normalised rows, the player's own unranked row and the
// reward tables.
#include "../ads/AdsFixture.h"
#include "app/manager/ActivityEvents.h"
#include "app/manager/RankDataMgr.h"
#include "app/models/MainGame.h"

namespace {

using eng::Json;

// Feeds the boards from held web fetches with a fixed player id, so a test decides when and how
// each fetch ends. A request is served from the cache if it can be, otherwise it is fetched; the
// rows are then normalised, kept and announced under the event of that board and day.
class Ranks : public fwtest::AdsFixture {
  protected:
    Ranks() {
        // The completion is stored and not run, so a request answered from the cache is recognised
        // by fetches not growing.
        rank().links().fetch = [this](const std::string& action, int day,
                                      fw::RankDataMgr::Fetched done) {
            fetches.push_back({action, day, std::move(done)});
        };
        // Rows with this uid are the player's own, which matters when their place is 0, meaning
        // unranked.
        rank().links().ownUid = [] { return std::int64_t{100001}; };
    }
    fw::RankDataMgr& rank() { return fw::G::MainGame().get<fw::RankDataMgr>(); }
    // One value fills both score fields, so the same row serves the score board and the invite
    // board.
    static Json row(std::int64_t uid, int place, Json value) {
        return {{"uid", uid},
                {"nick_name", "n" + std::to_string(uid)},
                {"rank_num", place},
                {"score", value},
                {"invite_score", value},
                {"award", 2.5}};
    }
    static Json board(Json rows) {
        return {{"code", 0}, {"data", {{"RankList", std::move(rows)}}}};
    }

    struct Fetch {
        std::string action;
        int day;
        fw::RankDataMgr::Fetched done;
    };
    std::vector<Fetch> fetches;
};

TEST_F(Ranks, TodaysBoardLosesEmptyRowsAndThePlayersUnrankedRow) {
    auto& got = listen(fw::kUpScoreRank0);
    rank().requestScoreRank(0);
    ASSERT_EQ(fetches.size(), 1u);
    EXPECT_EQ(fetches[0].action, "getscoreranklist");
    // The row with uid 0 is dropped as empty. The player's first unranked row leaves the list too,
    // but its 42 is kept as the player's own score.
    fetches[0].done(
        true,
        board(Json::array({row(7, 1, 90), row(100001, 0, 42), row(0, 2, 5), row(100001, 0, 43)})));
    ASSERT_EQ(got.size(), 1u);
    const Json rows = got[0].json(1)["RankList"];
    ASSERT_EQ(rows.size(), 2u);  // the first own unranked row went, the later one stays
    // Listeners read num and name, whichever field the board's value came from.
    EXPECT_EQ(rows[0]["num"], 90);
    EXPECT_EQ(rows[0]["name"], "n7");
    EXPECT_EQ(rank().getMyselfVar(), 42);

    // Now cached: answered inside the call, without a fetch.
    rank().requestScoreRank(0);
    // The second event is raised before the call returns, so a screen must be listening before it
    // asks.
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(fetches.size(), 1u);
}

TEST_F(Ranks, InviteValuesAreWholeAndYesterdaysOwnRowStays) {
    auto& today = listen(fw::kUpGxRank0);
    rank().requestXYRank(0);
    // Values may arrive as text or as fractions and are rounded to the nearest whole: "12.5"
    // becomes 13, 3.4 becomes 3, and the award of 2.5 becomes 3.
    fetches[0].done(true, board(Json::array({row(7, 1, "12.5"), row(100001, 0, 3.4)})));
    ASSERT_EQ(today.size(), 1u);
    EXPECT_EQ(today[0].json(1)["RankList"][0]["num"], 13);
    EXPECT_EQ(today[0].json(1)["RankList"][0]["award"], 3);
    EXPECT_EQ(rank().getXyVar(), 3);

    auto& yesterday = listen(fw::kUpScoreRank1);
    rank().requestScoreRank(1);
    fetches[1].done(true, board(Json::array({row(100001, 0, 5)})));
    ASSERT_EQ(yesterday.size(), 1u);
    EXPECT_EQ(yesterday[0].json(1)["RankList"].size(), 1u);
    // On yesterday's board the unranked row is not taken out, so the player's own score is left at
    // 0.
    EXPECT_EQ(rank().getMyselfVar(), 0);

    // Yesterday's board outlives a login; today's do not.
    rank().reset();
    rank().requestScoreRank(1);
    rank().requestXYRank(0);
    EXPECT_EQ(yesterday.size(), 2u);
    // Two fetches were made before the reset. Yesterday's board is then served from the cache, and
    // only today's invite board needs the third.
    EXPECT_EQ(fetches.size(), 3u);
}

TEST_F(Ranks, FailuresAnnounceTheBoardsFailureAndKeepTheCache) {
    auto& scoreFailed = listen(fw::kUpScoreRankFaild0);
    auto& gxFailed = listen(fw::kUpGxRankFaild1);
    rank().getScoreRankDataToWeb(0);
    // The true here says only that the web answered; a code other than 0 is still a failure of the
    // board.
    fetches[0].done(true, Json{{"code", 1}, {"msg", "busy"}});
    rank().getGxRankToWeb(1);  // the contribution board fails under the invite board's name
    fetches[1].done(false, std::nullopt);
    rank().getScoreRankDataToWeb(0);
    // Code 0 is not enough either: data without a RankList counts as the second failure.
    fetches[2].done(true, Json{{"code", 0}, {"data", Json::object()}});
    EXPECT_EQ(scoreFailed.size(), 2u);
    EXPECT_EQ(gxFailed.size(), 1u);
    // Nothing was stored for any day, so the next request will fetch again.
    EXPECT_TRUE(rank()._day.empty());
}

TEST(RankRewards, BandsOfTheFourTables) {
    struct Case {
        int table, place;
        double reward;
    };
    // The rows probe band edges: in table 1 place 31 pays 0.5 and place 101 is past the end. Place
    // 0 and the unknown table 5 give 0, so callers may pass an unranked player.
    for (const Case& c : std::vector<Case>{{1, 1, 30},
                                           {1, 31, 0.5},
                                           {1, 101, 0},
                                           {1, 0, 0},
                                           {4, 5, 118},
                                           {4, 6, 0},
                                           {4, 10, 0},
                                           {4, 11, 30},
                                           {2, 300, 2},
                                           {3, 500, 2},
                                           {5, 1, 0}}) {
        EXPECT_EQ(fw::RankDataMgr::getRankReward(c.table, c.place), c.reward)
            << c.table << " " << c.place;
    }
    // Tables are numbered from 1 and an unknown one gives a null pointer, which callers must check
    // before using it.
    EXPECT_EQ(fw::RankDataMgr::getrankcg(0), nullptr);
    EXPECT_EQ(fw::RankDataMgr::getrankcg(4)->size(), 10u);
}

}  // namespace
