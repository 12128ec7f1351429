// The kitchen's six stoves.
#include "FarmFixture.h"
#include "app/manager/DataEvents.h"

namespace {

using eng::Json;
using fw::StoveState::free;
using fw::StoveState::lock;
using fw::StoveState::make;
using fw::StoveState::over;

// Runs the kitchen through cooking, waiting, speeding up, collecting and restoring. makeGreens()
// takes the ingredients from the warehouse and starts the lowest free stove; updateStoveInfo()
// turns a stove whose time is up to finished, and recvStoveGreens() moves the dishes into the
// warehouse and frees it. Time comes from the test clock, so nothing finishes until a test moves
// it and updates the stoves. Stoves are numbered from 1.
class StoveTest : public fwtest::FarmFixture {
  protected:
    void SetUp() override {
        FarmFixture::SetUp();
        stoves().readData();
        // Both records are answered as absent, which gives a new kitchen and an empty stock and
        // also permits uploads. Without an answered read the upload checks below would find
        // nothing.
        answerDownload("stove", fwtest::absentReply());
        ware().readData();
        answerDownload("ware", fwtest::absentReply());
    }
    std::vector<int> states() {
        std::vector<int> s;
        for (int i = 1; i <= 6; ++i) s.push_back(*stoves().getStoveState(i));
        return s;
    }
    // Moves the clock and nothing else. A stove still reads as cooking until updateStoveInfo()
    // compares its time.
    void wait(double seconds) { env.clock().advance(seconds); }
};

TEST_F(StoveTest, TwoStovesAreFreeAtFirstAndUnlockingOpensTheLowestLocked) {
    EXPECT_EQ(states(), (std::vector<int>{free, free, lock, lock, lock, lock}));
    EXPECT_FALSE(stoves().getStoveState(7));
    EXPECT_EQ(stoves().getStoveInfo(0), nullptr);
    listen(fw::kUnlockStove);
    stoves().unLockStove();
    EXPECT_EQ(states(), (std::vector<int>{free, free, free, lock, lock, lock}));
    for (int i = 0; i < 3; ++i) stoves().unLockStove();
    stoves().unLockStove();  // none left: still saved and announced
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].args, Json({3, true}));
    // Stoves 3 to 6 opened in the first four calls, so the fifth reports stove 0, meaning that
    // none was opened.
    EXPECT_EQ(events[4].args, Json({0, true}));
    EXPECT_EQ(uploadsOf("stove").size(), 5u);
    EXPECT_EQ(uploadsOf("stove").back()["stoveInfo"].size(), 6u);
}

TEST_F(StoveTest, CookingTakesTheIngredientsAndTheLowestFreeStove) {
    listen(fw::kMakeCai);
    // The result is the stove number on success, -1 when ingredients are short and 0 when no stove
    // is free or the dish is unknown.
    EXPECT_EQ(stoves().makeGreens(2002), -1);  // nothing in stock
    EXPECT_TRUE(ware().getFoodItems().empty());
    ware().addFoodCount(1002, 10);
    ware().addFoodCount(1001, 8);  // one wheat short
    EXPECT_EQ(stoves().makeGreens(2002), -1);
    // The whole recipe is checked before anything is taken. Dish 2002 needs ten of 1002 and nine
    // of 1001, so with eight of the latter the ten stay in stock.
    EXPECT_EQ(ware().getFoodCount(1002), 10);

    ware().addFoodCount(1001, 1);
    EXPECT_EQ(stoves().makeGreens(2002), 1);
    EXPECT_EQ(ware().getFoodCount(1002), 0);
    EXPECT_EQ(ware().getFoodCount(1001), 0);
    const fw::StoveInfo* s = stoves().getStoveInfo(1);
    EXPECT_EQ(s->state, make);
    EXPECT_EQ(s->makeInfo->greensId, 2002);
    EXPECT_EQ(s->makeInfo->beginTime, kNow);
    EXPECT_EQ(s->makeInfo->makeTime, 1200);
    // The two refused attempts fired nothing.
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(longTasks, (std::vector<std::pair<int, int>>{{2002, 3}}));
    EXPECT_EQ(dailyTasks, std::vector<int>{4});
    EXPECT_EQ(uploadsOf("stove").back()["stoveInfo"][0],
              Json({{"state", 2},
                    {"makeInfo", {{"greensId", 2002}, {"beginTime", kNow}, {"makeTime", 1200}}}}));

    // The free-cooking video cooks without ingredients; then no stove is free.
    EXPECT_EQ(stoves().makeGreens(2031, true), 2);
    // Both open stoves are busy now, and the other four are locked and do not count as free.
    EXPECT_EQ(stoves().makeGreens(2001, true), 0);
    EXPECT_EQ(toasts, std::vector<std::string>{"没有空闲的灶台了"});
    EXPECT_TRUE(stoves().ismakeStove());
}

TEST_F(StoveTest, ADishTheTableLacksIsRefusedWithItsId) {
    EXPECT_EQ(stoves().makeGreens(2040, true), 0);
    EXPECT_EQ(toasts, std::vector<std::string>{"菜肴配置错误2040"});
    EXPECT_EQ(states()[0], free);
}

// The stove asks the park for facility 5; the park keeps four facilities and answers with
// the last, the scarecrow. The ratio is a double fraction and the product is rounded up,
// so 1200 s at 19 % takes 973 s, not 972.
TEST_F(StoveTest, TheScarecrowsBonusShortensCookingRoundedUp) {
    struct Case {
        const char* what;
        std::vector<double> bonuses;
        int dish;
        double done;
    };
    for (const Case& c :
         {Case{"no park", {}, 2003, 1260}, Case{"3 %", {7, 0, 0, 3}, 2003, 1223},
          Case{"19 %", {0, 0, 0, 19}, 2001, 973}, Case{"10 %", {0, 0, 0, 10, 40}, 2001, 1080}}) {
        SCOPED_TRACE(c.what);
        // Both pieces of park data are cleared, so that the bonus of the case before does not
        // reach this one.
        base().parkLevleData.reset();
        base().ParkManageData = Json::array();
        if (!c.bonuses.empty()) park(c.bonuses);
        stoves().reset();
        stoves().readData();
        answerDownload("stove", fwtest::absentReply());
        ASSERT_EQ(stoves().makeGreens(c.dish, true), 1);
        // Stopping one second early shows that the time is not too short, and the last second
        // shows that it is not too long.
        wait(c.done - 1);
        stoves().updateStoveInfo();
        EXPECT_EQ(*stoves().getStoveState(1), make);
        EXPECT_EQ(stoves().getRestTime(1), 1);
        wait(1);
        stoves().updateStoveInfo();
        EXPECT_EQ(*stoves().getStoveState(1), over);
    }
    EXPECT_EQ(fw::StoveDataMgr::realMakeTime(1200, (100 - 19) / 100.0), 973);
    EXPECT_EQ(fw::StoveDataMgr::realMakeTime(1200, 1), 1200);
}

TEST_F(StoveTest, TheSpeedUpCutsSixHundredSecondsOrFinishes) {
    listen(fw::kRefreshAllStove);
    stoves().overMakeGreens();  // nothing cooking: still saved and announced
    EXPECT_EQ(events.size(), 1u);
    const auto saves = uploadsOf("stove").size();
    EXPECT_EQ(saves, 1u);

    stoves().makeGreens(2001, true);  // 1200 s
    stoves().makeGreens(2001, true);
    wait(599);                                            // stove 1: 601 s left
    // Both stoves have 601 seconds left at this point. Taking one second off the second stove's
    // cooking time puts it exactly on the limit.
    stoves().getStoveInfo(2)->makeInfo->makeTime = 1199;  // stove 2: 600 s left
    stoves().overMakeGreens();
    // The cut shortens makeTime and leaves the start alone: 1200 - 600 = 600, of which 599 have
    // passed, so one second remains. The second stove, with exactly 600 left, finishes at once.
    EXPECT_EQ(stoves().getStoveInfo(1)->makeInfo->makeTime, 600);
    EXPECT_EQ(*stoves().getStoveState(1), make);
    EXPECT_EQ(*stoves().getStoveState(2), over);
    EXPECT_EQ(stoves().getRestTime(1), 1);
}

TEST_F(StoveTest, CollectingPutsTheDishesIntoTheWarehouseAndFreesTheStove) {
    listen(fw::kRecvStove);
    stoves().makeGreens(2001, true);
    EXPECT_FALSE(stoves().recvStoveGreens(1));  // still cooking
    EXPECT_FALSE(stoves().recvStoveGreens(9));
    wait(1200);
    // Needed before collecting, since recvStoveGreens() goes by the stored state and not by the
    // clock.
    stoves().updateStoveInfo();
    auto got = stoves().recvStoveGreens(1);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->name, "馒头");
    EXPECT_EQ(got->count, 1);
    EXPECT_EQ(ware().getGreensCount(2001), 1);
    EXPECT_EQ(*stoves().getStoveState(1), free);
    // The cooking details go with the dish; if they stayed, a free stove would still carry its old
    // dish and times.
    EXPECT_FALSE(stoves().getStoveInfo(1)->makeInfo);
    EXPECT_EQ(events.back().args, Json({1}));
    EXPECT_FALSE(stoves().recvStoveGreens(1));

    // A dish the server says makes more, rounded.
    Json rows = Json::array({{{"makNum", 2.6}}});
    // The row has no id and still reaches dish 2001, so rows are matched by position. 2.6 rounds
    // to 3, and with the one collected before the stock is 4.
    greens().mergeRows(rows);
    stoves().makeGreens(2001, true);
    wait(1200);
    stoves().updateStoveInfo();
    EXPECT_EQ(stoves().recvStoveGreens(1)->count, 3);
    EXPECT_EQ(ware().getGreensCount(2001), 4);
}

// The kitchen is read back at login: what was unlocked and cooking comes back.
TEST_F(StoveTest, TheStoredKitchenComesBackAtLoginAndALostReadIsNeverOverwritten) {
    stoves().unLockStove();
    stoves().makeGreens(2005, true);
    // The latest upload serves as the server's record, so the test restores exactly what was
    // saved: stove 3 unlocked and stove 1 cooking.
    const Json stored = uploadsOf("stove").back();

    stoves().reset();
    bool done = false;
    stoves().readData([&] { done = true; });
    answerDownload("stove", fwtest::storedReply(stored));
    EXPECT_TRUE(done);
    EXPECT_EQ(states(), (std::vector<int>{make, free, free, lock, lock, lock}));
    EXPECT_EQ(stoves().getStoveInfo(1)->makeInfo->greensId, 2005);

    // A short or damaged record: the missing positions are new stoves.
    stoves().reset();
    stoves().readData();
    answerDownload("stove", fwtest::storedReply(
                                {{"stoveInfo", {{{"state", 3}}, {{"state", 9}}, {{"state", 1}}}}}));
    // State 3 without cooking details and state 9 are not kept, and these positions become new
    // stoves, free for 1 and 2. The third is stored as free, and the three missing ones start
    // locked.
    EXPECT_EQ(states(), (std::vector<int>{free, free, free, lock, lock, lock}));

    // Before the read, and after a failed one, the kitchen is not uploaded.
    stoves().reset();
    const auto before = uploadsOf("stove").size();
    stoves().unLockStove();
    stoves().readData();
    answerDownload("stove", fwtest::failedReply());
    // Stove 3 was opened before the read. A failed reply leaves that in place instead of putting a
    // new kitchen over it.
    EXPECT_EQ(states()[2], free);  // the failed read changed nothing
    stoves().makeGreens(2001, true);
    EXPECT_EQ(uploadsOf("stove").size(), before);
}

}  // namespace
