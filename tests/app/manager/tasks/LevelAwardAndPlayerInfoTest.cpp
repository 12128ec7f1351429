/*
 * Checks two small managers without any network: one works out which level awards are collected
 * and whether a red dot is due, the other keeps player records by uid. The player's level comes
 * through a callback, so it must be set before the red dot is asked for.
 */
#include <gtest/gtest.h>

#include "app/manager/LevelAwardMgr.h"
#include "app/manager/PlayerInfoManager.h"

namespace {

using eng::Json;

TEST(LevelAwards, TheRedDotAsksForALevelAboveTheCollectedCountAndAnOpenAward) {
    struct Case {
        int step;
        int level;
        std::vector<bool> done;
        bool red;
    };
    // The step is the number of awards collected, counted from the front: step 1 marks only the
    // first as done. At level 12 the award for level 10 is then still open, so the dot shows. At
    // step 3 and level 25 nothing is left to collect.
    const Case cases[] = {
        {1, 12, {true, false, false}, true},
        {3, 25, {true, true, true}, false},
        {0, 4, {false, false, false}, false},  // below every award's level
        {0, 5, {false, false, false}, true},
        {12, 12, {true, true, true}, false},  // the level is not above the count
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " level " << c.level);
        fw::LevelAwardMgr m;
        m.playerLevel = [&c] { return c.level; };
        m.setLevelAwardInfo(
            {{"info", {{{"need_level", 5}}, {{"need_level", 10}}, {{"need_level", 20}}}},
             {"receive_step", c.step}});
        EXPECT_EQ(m.getIsShowRed(), c.red);
        std::vector<bool> done;
        for (const auto& a : m.awardInfo) done.push_back(a.isDone);
        EXPECT_EQ(done, c.done);
    }
}

TEST(LevelAwards, ALoginEmptiesThem) {
    fw::LevelAwardMgr m;
    m.playerLevel = [] { return 30; };
    m.setLevelAwardInfo({{"info", {{{"need_level", 5}}}}, {"receive_step", 0}});
    // getAwardInfo() hands out a copy, so editing it leaves the manager's own list alone.
    auto copy = m.getAwardInfo();
    copy[0].need_level = 99;
    EXPECT_EQ(m.awardInfo[0].need_level, 5);
    m.reset();
    EXPECT_EQ(m.getAwardStep(), 0);
    EXPECT_TRUE(m.getAwardInfo().empty());
    EXPECT_FALSE(m.getIsShowRed());
}

TEST(PlayerInfos, ARegistryByUserId) {
    fw::PlayerInfoManager m;
    EXPECT_EQ(m.getMyUid(), -1);
    EXPECT_FALSE(m.getMyInfo());
    EXPECT_FALSE(m.getPlayerInfo(7));
    // A record needs to be an object with a uid; a number, a string, an array and an object
    // without one are all turned away.
    for (const Json& notARecord : {Json(7), Json("uid"), Json::array({1}), Json{{"name", "x"}}}) {
        EXPECT_FALSE(m.addPlayerInfo(notARecord)) << notARecord.dump();
    }
    m.initMyPlayerInfo(Json(3));
    EXPECT_EQ(m.getMyUid(), -1);

    EXPECT_TRUE(m.addPlayerInfo({{"uid", 7}}));
    EXPECT_TRUE(m.getPlayerInfo(7));
    m.initMyPlayerInfo({{"uid", 9}});
    EXPECT_EQ(m.getMyUid(), 9);
    EXPECT_TRUE(m.getMyInfo());
    m.updatePlayerInfo(9, {{"uid", 9}});
}

}  // namespace
