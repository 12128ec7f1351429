/*
 * Checks the chain of long tasks, where several goals may count the same crop or order and fill up
 * side by side. setLongTask raises every matching goal, or with its last argument set collects
 * only the goal on show, which is the first one not yet received. Changes are uploaded only after
 * a read for the current player, and the upload's reply refreshes the screens. As with the daily
 * tasks, requests stay in sent until a test answers them.
 */
#include "TaskFixture.h"
#include "app/manager/TaskDataMgr.h"
#include "app/manager/TaskEvents.h"
#include "app/public/Enumerations.h"

namespace {

using eng::Json;
namespace kind = fw::EC_LongTaskType;

class LongTasks : public fwtest::TaskManagerFixture {
  protected:
    void SetUp() override {
        TaskManagerFixture::SetUp();
        // An absent record counts as a successful read, so uploads are open from the start of each
        // test.
        tasks->initLongTask(fwtest::absentReply());
    }
    const fw::LongTask& row(int id) const { return tasks->getlongTaskCfg().at(id - 1); }
    // The place of the first row after `after` that counts the same as row `id`.
    int laterRowLike(int id) const {
        const auto& chain = tasks->getlongTaskCfg();
        // Index id is already the row after row id, since ids count from 1. For row 1 the search
        // begins at row 2. The result is an id again, with 0 for no match.
        for (std::size_t i = static_cast<std::size_t>(id); i < chain.size(); ++i) {
            if (chain[i].cid == row(id).cid && chain[i].ctype == row(id).ctype) {
                return static_cast<int>(i) + 1;
            }
        }
        return 0;
    }
    void sow(int crop, int times) {
        for (int i = 0; i < times; ++i) tasks->setLongTask(crop);
    }
};

TEST_F(LongTasks, TheChainStartsWithTheElevenGoalsAndGoesOnInTheSameForm) {
    struct Head {
        int cid, ctype, total, reward;
        const char* name;
    };
    const Head head[] = {
        {101, 1, 2, 600, "小麦"},   {1, 2, 1, 700, "1级订单"},  {106, 1, 2, 800, "玉米"},
        {2, 2, 1, 900, "2级订单"},  {105, 1, 2, 1000, "土豆"},  {3, 2, 1, 1200, "3级订单"},
        {201, 4, 2, 1400, "土鸡"},  {4, 2, 1, 1600, "4级订单"}, {104, 1, 2, 1800, "大葱"},
        {5, 2, 1, 2000, "5级订单"}, {102, 1, 2, 2200, "辣椒"}};
    const auto& chain = tasks->getlongTaskCfg();
    // The listed goals are only the head; the chain must go on past them, and the loop below holds
    // every row to the general rules.
    ASSERT_GT(chain.size(), std::size(head));
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const auto& t = chain[i];
        EXPECT_EQ(t.id, static_cast<int>(i) + 1);
        EXPECT_FALSE(t.bFinsh || t.bReceive || t.currNum);
        EXPECT_GT(t.total, 0);
        // Nothing advances fish, so no goal may wait for one.
        EXPECT_NE(t.ctype, kind::fishs) << t.id;
        if (i < std::size(head)) {
            EXPECT_EQ(t.cid, head[i].cid) << t.id;
            EXPECT_EQ(t.ctype, head[i].ctype) << t.id;
            EXPECT_EQ(t.total, head[i].total) << t.id;
            EXPECT_EQ(t.reward, head[i].reward) << t.id;
            EXPECT_EQ(t.name, head[i].name) << t.id;
        }
    }
    EXPECT_EQ(row(1).title, "种植农作物");
    EXPECT_EQ(row(2).title, "完成订单");
    EXPECT_EQ(row(7).title, "养殖动物");
}

TEST_F(LongTasks, GameActionsAdvanceEveryGoalThatCountsTheSameThing) {
    sow(101, 2);
    EXPECT_TRUE(row(1).bFinsh);
    sow(101, 1);
    EXPECT_EQ(row(1).currNum, 2);  // capped at its total
    const int laterWheat = laterRowLike(1);
    ASSERT_GT(laterWheat, 1);
    // The later wheat goal counted all three sowings, including the one that row 1 had no room
    // for.
    EXPECT_EQ(row(laterWheat).currNum, 3);
    EXPECT_FALSE(row(laterWheat).bFinsh);

    sow(106, 2);  // corn while the chain is still at row 1
    EXPECT_TRUE(row(3).bFinsh);

    tasks->setLongTask(1, kind::Order);  // the first order filled
    EXPECT_TRUE(row(2).bFinsh);
    // The number 101 is also wheat's id. A goal must match in both id and kind, so this order
    // leaves the wheat rows as they were.
    tasks->setLongTask(101, kind::Order);  // an order level that no order row names
    EXPECT_EQ(row(1).currNum, 2);
    EXPECT_EQ(row(laterWheat).currNum, 3);
}

TEST_F(LongTasks, ACollectionOnlyMarksTheGoalOnShowReceived) {
    const int laterWheat = laterRowLike(1);
    // Enough sowings for the first wheat goal and the later one both.
    sow(101, row(laterWheat).total);
    ASSERT_TRUE(row(laterWheat).bFinsh);
    const int laterProgress = row(laterWheat).currNum;
    // Leaves the corn goal in row 3 open at 1 of 2 for the last check below.
    sow(106, 1);
    const auto uploads = sentOf("upload").size();

    // Two finished goals match wheat here, but only row 1 is on show. Marking the later one too
    // would lose the player its reward.
    tasks->setLongTask(101, kind::plants, true);
    EXPECT_TRUE(row(1).bReceive);
    EXPECT_EQ(row(1).currNum, 2);
    EXPECT_FALSE(row(laterWheat).bReceive);  // its reward is still to be paid
    EXPECT_EQ(row(laterWheat).currNum, laterProgress);
    // With row 1 received, the goal on show moves on to row 2.
    EXPECT_EQ(tasks->getCurrLongTaskData(), &row(2));
    EXPECT_EQ(sentOf("upload").size(), uploads + 1);

    // Collecting an open goal marks nothing and raises nothing.
    tasks->setLongTask(106, kind::plants, true);
    EXPECT_FALSE(row(3).bReceive);
    EXPECT_EQ(row(3).currNum, 1);
}

TEST_F(LongTasks, UploadsGoOnlyForAMatchAndTheirReplyRefreshesTheScreens) {
    hear(fw::kLongTaskRefresh);
    // No goal counts 999, so there is nothing to save.
    tasks->setLongTask(999);
    EXPECT_TRUE(sentOf("upload").empty());

    tasks->setLongTask(101);
    auto ups = uploadsOf("ltask");
    ASSERT_EQ(ups.size(), 1u);
    // The whole chain is sent each time, one entry per goal, and entries are matched to goals by
    // position.
    ASSERT_EQ(ups[0].size(), tasks->getlongTaskCfg().size());
    EXPECT_EQ(ups[0][0], (Json{{"bFinsh", false}, {"currNum", 1}, {"bReceive", false}}));
    EXPECT_TRUE(heard.empty());
    // Even an error reply refreshes the screens, because the progress is already in memory.
    sentOf("upload")[0].done(fwtest::errorReply(10));
    ASSERT_EQ(heard.size(), 1u);
    auto chain = heard[0].second.get<fw::LongTasksRef>(0);
    ASSERT_TRUE(chain);
    // Compares addresses: the event refers to the manager's own chain and not to a copy.
    EXPECT_EQ(&**chain, &tasks->getlongTaskCfg());
}

TEST_F(LongTasks, AStoredChainIsAppliedOverTheDefaults) {
    Json stored = Json::array({
        {{"bFinsh", true}, {"currNum", 2}, {"bReceive", true}},
        {{"bFinsh", true}, {"currNum", 1}, {"bReceive", false}},
        {{"bFinsh", true}, {"currNum", 1}, {"bReceive", false}},  // total since raised to 2
        {{"currNum", 1}},
    });
    tasks->initLongTask(fwtest::storedReply(stored));
    EXPECT_TRUE(row(1).bReceive);
    EXPECT_TRUE(row(2).bFinsh);
    // The stored finished flag gives way to the current total: 1 of 2 is not finished, whatever
    // the record says.
    EXPECT_FALSE(row(3).bFinsh);
    EXPECT_EQ(row(3).currNum, 1);
    EXPECT_EQ(row(4).currNum, 1);
    // An entry without a finished flag keeps its progress and stays open.
    EXPECT_FALSE(row(4).bFinsh);
    EXPECT_EQ(row(5).currNum, 0);  // beyond the stored entries
    EXPECT_EQ(tasks->getCurrLongTaskData(), &row(2));
}

TEST_F(LongTasks, AnotherPlayerOrAFailedReadStartsFromTheDefaultsAndUploadsNothingOver) {
    sow(101, 2);
    base->setUid(100002);
    tasks->setLongTask(106);  // read for the first player: not uploaded under the second
    EXPECT_TRUE(uploadsOf("ltask").empty());
    // The advance noticed the new uid and went back to the defaults before counting the corn.
    EXPECT_EQ(row(1).currNum, 0);  // nor shown to the second
    EXPECT_EQ(row(3).currNum, 1);

    // A failed read tells nothing about what the server holds, so the rows start over and uploads
    // stay shut.
    tasks->initLongTask(fwtest::failedReply());
    EXPECT_EQ(row(1).currNum, 0);
    EXPECT_EQ(row(3).currNum, 0);
    sow(101, 1);
    EXPECT_TRUE(uploadsOf("ltask").empty());

    // An absent record means there is nothing to overwrite, so the next advance may be uploaded.
    tasks->initLongTask(fwtest::absentReply());
    sow(101, 1);
    EXPECT_EQ(uploadsOf("ltask").size(), 1u);
}

TEST_F(LongTasks, WithEveryGoalReceivedThereIsNothingToShow) {
    Json all = Json::array();
    for (std::size_t i = 0; i < tasks->getlongTaskCfg().size(); ++i) {
        // 99 is more than the early goals ask for; what matters is that every row is marked
        // received.
        all.push_back({{"bFinsh", true}, {"currNum", 99}, {"bReceive", true}});
    }
    tasks->initLongTask(fwtest::storedReply(all));
    EXPECT_EQ(tasks->getCurrLongTaskData(), nullptr);
}

}  // namespace
