// The golden eggs' counts and smash, and the lucky eggs' play: view data, the video result,
// the award level, the symbols and the titles.
#include "../ads/AdsFixture.h"
#include "app/language/ToastProbe.h"
#include "app/manager/ActivityEvents.h"
#include "app/manager/DataEvents.h"
#include "app/manager/EggDataMgr.h"
#include "app/manager/LuckEggsDataMgr.h"
#include "app/models/MainGame.h"

namespace {

using eng::Json;
using fw::E_AwardLevels::Other;
using fw::E_ItemValue::Man;
using fw::E_ItemValue::Red;
using Eggs = fw::LuckEggsDataMgr;

// Drives both egg managers through one shared command recorder, so a test finds the commands of
// either by group and name and answers them when it likes. The helpers build the replies; the
// managers then change their counts and raise the events that the tests listen for.
class EggsFixture : public fwtest::AdsFixture {
  protected:
    EggsFixture() {
        auto record = recordingSend();
        golden().links().send = record;
        lucky().links().send = record;
    }
    fw::EggDataMgr& golden() { return fw::G::MainGame().get<fw::EggDataMgr>(); }
    fw::LuckEggsDataMgr& lucky() { return fw::G::MainGame().get<fw::LuckEggsDataMgr>(); }

    // Code 200 with data is what the managers take as success; a test builds a lost connection by
    // setting socket to 0 instead.
    static fw::NetReply dataReply(Json data) {
        fw::NetReply r;
        r.code = 200;
        r.data = std::move(data);
        return r;
    }
    // Answers the last command of that name.
    void answer(const std::string& group, const std::string& name, const fw::NetReply& r) {
        // The same command may have been sent before, so the latest one is answered. A failed
        // ASSERT leaves only this helper, and the test itself goes on.
        auto s = sentOf(group, name);
        ASSERT_FALSE(s.empty()) << name;
        s.back().done(r);
    }
    // The molecule is the number of plays left and the denominator the number per day; the last
    // player is sent without a win on purpose.
    void viewData(int left, int perDay) {
        lucky().reqViewData();
        answer("laba", "info",
               dataReply({{"today_surplus", {{"molecule", left}, {"denominator", perDay}}},
                          {"pool", 2.5},
                          {"last_player", {{"name", ""}, {"value", 0}, {"tm", 0}}}}));
    }
};

TEST_F(EggsFixture, GoldenEggsCountTheirSmashesAndVideoSlots) {
    fw::EggDataMgr& g = golden();
    EXPECT_FALSE(g.getRedDotStatus());
    EXPECT_FALSE(g.getEggAdvStatus());

    auto& freeEggs = listen(fw::kUpdateFreeEggData);
    g.sendAddFreeEgg(reportReply(Json::object()));
    // A successful report marks one of the four video slots, which gives the player a free egg and
    // lights the red dot.
    EXPECT_EQ(g.adv, (std::vector<int>{0, 0, 0, 1}));
    EXPECT_EQ(g.getEggFreeCount(), 1);
    EXPECT_TRUE(g.getRedDotStatus());
    g.sendAddFreeEgg(errorReply(0x11));  // a failed report grants nothing
    EXPECT_EQ(g.getEggFreeCount(), 1);
    // The event follows the failed report as well, so a waiting screen is released either way.
    ASSERT_EQ(freeEggs.size(), 2u);
    EXPECT_EQ(freeEggs[1].json(0), 666);

    g.updateEggCount({{"adv", {1, 0}}, {"count", 2}});
    EXPECT_EQ(g.getEggFreeCount(), 2);  // 3 free - 2 played + 1 watched
    EXPECT_EQ(g.getEggAdvStatus(), true);
}

TEST_F(EggsFixture, AGoldenSmashTakesTheServersAwardAndAlwaysTellsTheScreen) {
    fw::EggDataMgr& g = golden();
    auto& updates = listen(fw::kUpdateEggData);
    g.sendSmashEgg(0);
    ASSERT_EQ(sentOf("minigame", "smash_eggs").size(), 1u);
    EXPECT_EQ(sentOf("minigame", "smash_eggs")[0].request, (Json{{"count", 0}}));
    // Count, award and area are taken from the reply; the smash count becomes 1 although the
    // request carried 0.
    answer("minigame", "smash_eggs",
           dataReply({{"count", 1}, {"award", {{{"id", 3}}}}, {"area", 4}}));
    EXPECT_EQ(g.getSmashEggCount(), 1);
    EXPECT_EQ(g.getareaData(), 4);
    EXPECT_EQ(g.getawardData()[0]["id"], 3);

    // A socket of 0 stands for a broken connection. The toast tells the player, and the count of 1
    // from the earlier smash must survive.
    fw::NetReply lost;
    lost.socket = 0;
    g.sendSmashEgg(1);
    answer("minigame", "smash_eggs", lost);
    run();
    EXPECT_EQ(fwtest::toastTexts().back(), "与服务器断开连接");
    EXPECT_EQ(g.getSmashEggCount(), 1);
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_TRUE(updates[1].json(0).is_null()) << "no data: the screen hears null";
}

// These rules are static functions, so they are tested without the fixture or any manager.
TEST(LuckEggsRules, AwardLevelsSymbolsAndTitles) {
    struct Level {
        double multi, count;
        int level;
        std::optional<std::string> winLog;
    };
    // A multi of 3 decides the level even beside a count of 500, while 4 with 150 still comes out
    // as TwoRed. With no multi, 300 reaches ThreeRed. The last row wins nothing and has no log
    // text at all, which nullopt expresses.
    for (const Level& c : std::vector<Level>{{3, 500, fw::E_AwardLevels::TwoMan, ""},
                                             {4, 150, fw::E_AwardLevels::TwoRed, "幸运砸蛋奖励"},
                                             {0, 300, fw::E_AwardLevels::ThreeRed, "幸运砸蛋奖励"},
                                             {0, 0, Other, std::nullopt}}) {
        auto o = Eggs::calculateAwardLevel(c.multi, c.count);
        EXPECT_EQ(o.level, c.level) << c.multi << " " << c.count;
        EXPECT_EQ(o.winLog, c.winLog) << c.multi << " " << c.count;
    }
    EXPECT_EQ(Eggs::calculateItemList(fw::E_AwardLevels::ThreeRed),
              (std::vector<int>{Red, Red, Red}));
    // The winning symbols fill the list from the front and 3 takes the places left, so OneMan
    // gives one Man followed by two 3s.
    EXPECT_EQ(Eggs::calculateItemList(fw::E_AwardLevels::OneMan), (std::vector<int>{Man, 3, 3}));
    EXPECT_EQ(Eggs::calculateItemList(Other), (std::vector<int>{3, 3, 3}));

    for (auto [m, title] : std::vector<std::pair<double, const char*>>{
             {1, "财运亨通"}, {2, "洪福天降"}, {4, "吉星高照"}, {5, "财运亨通"}}) {
        EXPECT_EQ(Eggs::getMultiTitle(m).second, title) << m;
    }
    EXPECT_EQ(Eggs::getMultiTitle(1).first, "1%红包池");
    // 300 is the lowest count of the top band, as 299 already falls into the middle one; 1 is
    // still a win and 0 is not.
    for (auto [c, title] : std::vector<std::pair<double, const char*>>{
             {300, "大量红包"}, {299, "中量红包"}, {1, "少量红包"}, {0, "未中奖"}, {-1, ""}}) {
        EXPECT_EQ(Eggs::getCountTitle(c), title) << c;
    }
}

TEST_F(EggsFixture, LuckyEggViewDataKeepsTheLocalPlayCountAndAlwaysHasAWinner) {
    fw::LuckEggsDataMgr& l = lucky();
    EXPECT_EQ(l.getPoolScore(), 0);
    EXPECT_EQ(l.getLastTimes(), 0);
    viewData(3, 5);
    EXPECT_EQ(l.getLastTimes(), 3);
    // The pool of 2.5 comes out as the whole number 3.
    EXPECT_EQ(l.getPoolScore(), 3);
    // The reply's last player had won nothing, so the manager supplies a winner of its own and the
    // screen has one to show.
    auto winner = l.getPrvUserInfo();
    ASSERT_TRUE(winner);
    EXPECT_EQ((*winner)["name"], "zu");
    EXPECT_EQ((*winner)["value"], 10000);

    viewData(5, 5);  // once known, the count stays local
    EXPECT_EQ(l.getLastTimes(), 3);
    l.reqViewData();
    answer("laba", "info", errorReply(0x11));  // a failed reply keeps the held data
    EXPECT_EQ(l.getLastTimes(), 3);
}

TEST_F(EggsFixture, ALuckyEggPlayHearsOnlyItsOwnVideoResult) {
    fw::LuckEggsDataMgr& l = lucky();
    l.reqOpenAward();  // no view data yet: nothing
    EXPECT_TRUE(sentOf("video", "finish").empty());
    viewData(2, 5);
    // The manager has to be listening before the play starts, as it learns the outcome from the
    // announced video result.
    l.listener();
    auto& success = listen(fw::kSmashSuccess);
    auto& failed = listen(fw::kSmashFaild);

    l.reqOpenAward();
    // The play stays open until its own result arrives, and meanwhile checkCanSmash refuses
    // another.
    EXPECT_TRUE(l.bSmashing);
    EXPECT_FALSE(l.checkCanSmash());
    // This copy keeps hold of the play's own report, because the next report sent becomes the last
    // one.
    auto reports = sentOf("video", "finish");
    ASSERT_EQ(reports.size(), 1u);

    // Somebody else's video result is not this play's.
    fw::AdsManager::saveData(rewarded(3), 0);
    sentOf("video", "finish").back().done(reportReply({{"redpack", 1}}));
    EXPECT_TRUE(l.bSmashing);
    EXPECT_EQ(l.getLastTimes(), 2);

    // The two sums are joined for the screen: 90 + 5 gives the redpack of 95, which counts as
    // TwoRed and shows Red, Red, 3.
    auto won = reportReply({{"redpack", 90}, {"savecoin", 5}});
    won.data->at("extension") = Json{10, 0};
    reports[0].done(won);
    EXPECT_FALSE(l.bSmashing);
    EXPECT_EQ(l.getLastTimes(), 1);
    ASSERT_EQ(success.size(), 1u);
    EXPECT_EQ(success[0].json(0).get<std::vector<int>>(), (std::vector<int>{Red, Red, 3}));
    EXPECT_EQ((success[0].json(1))["redpack"], 95);
    EXPECT_EQ(success[0].json(2), "幸运砸蛋奖励");
    EXPECT_TRUE(failed.empty());

    // The server has no plays left: the count becomes 0.
    env.clock().advance(13);  // past the cool-down after a granted video
    l.reqOpenAward();
    sentOf("video", "finish").back().done(errorReply(0xa0));
    EXPECT_EQ(l.getLastTimes(), 0);
    // The error raises the failure event, not the success event, so the screen can end its
    // animation.
    EXPECT_EQ(failed.size(), 1u);
    // This listener starts only now, so it counts just the refusal that follows: with 0 plays left
    // the call ends before bSmashing is set.
    auto& refused = listen(fw::kUpdateEggLastTimes);
    l.reqOpenAward();
    EXPECT_EQ(refused.size(), 1u);
    EXPECT_FALSE(l.bSmashing);
}

TEST_F(EggsFixture, TheDayChangeRefillsThePlaysOnTheSceneOnScreen) {
    fw::LuckEggsDataMgr& l = lucky();
    viewData(0, 5);
    l.listener();
    // The refill waits about 3 seconds: at 2.9 the count is still 0, and at 3.1 it has become the
    // 5 plays per day from the view data.
    fw::G::app().notify(fw::kNeedZeroRefresh);
    env.runFor(2.9f);
    EXPECT_EQ(l.getLastTimes(), 0);
    env.runFor(0.2f);
    EXPECT_EQ(l.getLastTimes(), 5);
}

}  // namespace
