/*
 * Checks the seven daily tasks: how a stored record is laid over the defaults, how progress and
 * claims change a row, and when the list is uploaded. The manager's links are faked, so a request
 * is only noted in sent and its reply comes when a test calls done. A record must have been read
 * for the current player before anything is uploaded, which is why many tests begin with
 * newPlayer() or initTaskdata. Events for the screens are collected in heard.
 */
#include "TaskFixture.h"
#include "app/manager/TaskDataMgr.h"
#include "app/manager/TaskEvents.h"

namespace {

using eng::Json;
using fw::DailyTasksRef;

class DailyTasks : public fwtest::TaskManagerFixture {
  protected:
    // Task ids count from 1, so row(3) is the element at index 2, and at() throws for an id
    // without a row. Fetch the row again after refreshTaskdata(), which puts a new list in place.
    const fw::DailyTask& row(int id) const { return tasks->getTaskCfg()->at(id - 1); }
    // A stored daily record: {currNum, bReceive} per task, then the time stamp.
    static Json record(std::vector<std::pair<int, bool>> rows, double stamp) {
        Json r = Json::array();
        // The stamp goes last, so its index equals the number of rows: 3 for a record of three
        // tasks, 7 for a full one.
        for (auto [n, got] : rows) r.push_back({{"currNum", n}, {"bReceive", got}});
        r.push_back({{"taskreshtime", stamp}});
        return r;
    }
    // Applies an empty stored record, as a new player's login does.
    void newPlayer() { tasks->initTaskdata(fwtest::absentReply()); }
};

TEST_F(DailyTasks, TheSevenRowsStartAtZero) {
    const auto& list = *tasks->getTaskCfg();
    ASSERT_EQ(list.size(), 7u);
    const int totals[] = {1, 10, 10, 10, 10, 3, 10};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(list[i].id, i + 1);
        EXPECT_EQ(list[i].totalNum, totals[i]);
        EXPECT_EQ(list[i].currNum, 0);
        EXPECT_FALSE(list[i].bReceive);
    }
    EXPECT_EQ(list[1].title, "Fernwhistle福利视频(%d/%d)");
    EXPECT_EQ(list[2].describe, "还需收获%d次");
}

TEST_F(DailyTasks, AFirstLoginUploadsNothingUntilATaskAdvances) {
    newPlayer();
    // The defaults alone are not worth a write; the first upload comes with the first progress.
    EXPECT_TRUE(sentOf("upload").empty());
    tasks->addTaskNum(3);
    auto ups = uploadsOf("task");
    ASSERT_EQ(ups.size(), 1u);
    // Seven task entries and the time stamp behind them.
    ASSERT_EQ(ups[0].size(), 8u);
    EXPECT_EQ(ups[0][2], (Json{{"currNum", 1}, {"bReceive", false}}));
    EXPECT_EQ(ups[0][7], (Json{{"taskreshtime", now}}));
    // The size sent along must be that of the serialized text, in bytes.
    EXPECT_EQ(sentOf("upload")[0].request["stream_size"],
              sentOf("upload")[0].request["stream"].get<std::string>().size());
}

TEST_F(DailyTasks, AStoredRecordIsAppliedOverTheDefaults) {
    // Shorter than the seven tasks on purpose: the rows past its end have to keep their defaults.
    Json stored = record({{1, true}, {4, false}, {10, false}}, 12345);
    stored[1].erase("bReceive");  // a missing field keeps the default
    // An entry that is no object is passed over, so row 3 stays at 0 even though the record was
    // built with 10.
    stored[2] = "not an entry";
    tasks->initTaskdata(fwtest::storedReply(stored));
    EXPECT_EQ(row(1).currNum, 1);
    EXPECT_TRUE(row(1).bReceive);
    EXPECT_EQ(row(2).currNum, 4);
    EXPECT_FALSE(row(2).bReceive);
    EXPECT_EQ(row(3).currNum, 0);
    EXPECT_EQ(row(4).currNum, 0);  // the record's entry 4 is its time stamp
    EXPECT_DOUBLE_EQ(tasks->taskreshtime, 12345);
    EXPECT_TRUE(sentOf("upload").empty());
}

// Neither an absent record nor a stored value of the wrong shape may leave the first player's
// progress or time stamp behind. Without the reset, the second player would start task 3 at 7.
TEST_F(DailyTasks, ASecondPlayerStartsFromTheDefaultsNotFromTheFirstPlayersTasks) {
    tasks->initTaskdata(fwtest::storedReply(record({{1, true}, {10, true}, {7, false}}, 999)));
    ASSERT_EQ(row(3).currNum, 7);
    base->setUid(100002);
    for (const auto& second : {fwtest::absentReply(), fwtest::storedReply(Json::object())}) {
        tasks->initTaskdata(second);
        for (const auto& t : *tasks->getTaskCfg()) {
            EXPECT_EQ(t.currNum, 0) << t.id;
            EXPECT_FALSE(t.bReceive) << t.id;
        }
        EXPECT_DOUBLE_EQ(tasks->taskreshtime, 0);
    }
}

TEST_F(DailyTasks, APlayerWhoseDownloadWasNotHandedOnFindsTheDefaults) {
    tasks->initTaskdata(fwtest::storedReply(record({{1, true}, {10, true}, {7, false}}, 999)));
    base->setUid(100002);
    // No read came for the new uid, so the advance itself has to notice the change of player. Task
    // 3 then shows 1, counted from the default, and not 8 on top of the first player's 7.
    tasks->addTaskNum(3);
    EXPECT_EQ(row(3).currNum, 1);
    EXPECT_EQ(row(1).currNum, 0);
    EXPECT_DOUBLE_EQ(tasks->taskreshtime, 0);
    // Back to the first player without a read: their stored record is not uploaded over.
    base->setUid(100001);
    tasks->addTaskNum(3);
    EXPECT_EQ(row(3).currNum, 1);
    EXPECT_TRUE(sentOf("upload").empty());
}

TEST_F(DailyTasks, ARecordThatWasNotReadForThisPlayerIsNeverUploadedOver) {
    struct Case {
        const char* what;
        std::function<void()> login;
    };
    // The lambdas look up tasks when they run, so each works on the manager made for its own case.
    const std::vector<Case> cases = {
        {"the read failed", [&] { tasks->initTaskdata(fwtest::failedReply()); }},
        {"the read answered a server error", [&] { tasks->initTaskdata(fwtest::errorReply(9)); }},
        {"nothing was read yet", [] {}},
        {"the record read was another player's",
         [&] {
             newPlayer();
             base->setUid(100002);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new manager per case, since a successful read remembered from an earlier case would
        // permit the upload. Its links are new as well and must be faked again.
        tasks = std::make_unique<fw::TaskDataMgr>();
        fake(tasks->links());
        sent.clear();
        c.login();
        tasks->addTaskNum(3);
        // The daily reset is a second way to an upload, so it is held to the same rule as an
        // advance.
        tasks->refreshTaskdata();
        EXPECT_TRUE(sentOf("upload").empty());
        // The last case switches the player; this puts the first uid back.
        base->setUid(100001);
    }
    EXPECT_EQ(row(3).currNum, 0);  // the last case's reset
}

// The steps build on each other: each starts from the rows the one before it left, so their order
// matters. The uploads column holds only what the step itself sent.
TEST_F(DailyTasks, AdvancingAndReceiving) {
    struct Step {
        const char* what;
        std::function<void()> act;
        int task;
        int progress;
        bool received;
        std::size_t uploads;
    };
    auto add = [&](int id, int times) {
        // id and times are copied because they are parameters of the outer lambda and are gone by
        // the time the step runs.
        return [&, id, times] {
            for (int i = 0; i < times; ++i) tasks->addTaskNum(id);
        };
    };
    // Tasks 1 and 2 are received by the advance that reaches their total, while task 3 stops at
    // complete and waits for taskreceive. An advance uploads only if it changed the row, so nine
    // videos give nine uploads and the eleventh gives none.
    const std::vector<Step> steps = {
        {"the sign-in video completes and receives task 1", add(1, 1), 1, 1, true, 1},
        {"a second sign-in video changes nothing", add(1, 1), 1, 1, true, 0},
        {"nine task-2 videos", add(2, 9), 2, 9, false, 9},
        {"the tenth receives task 2", add(2, 1), 2, 10, true, 1},
        {"an eleventh changes nothing", add(2, 1), 2, 10, true, 0},
        {"nine harvests", add(3, 9), 3, 9, false, 9},
        {"a claim of task 3 at 9 of 10 does nothing", [&] { tasks->taskreceive(3); }, 3, 9, false,
         0},
        {"the tenth harvest completes but does not receive", add(3, 1), 3, 10, false, 1},
        {"harvests beyond the total change nothing", add(3, 2), 3, 10, false, 0},
        {"the claim receives", [&] { tasks->taskreceive(3); }, 3, 10, true, 1},
        {"receiving again uploads again", [&] { tasks->taskreceive(3); }, 3, 10, true, 1},
        {"an id without a row is ignored", add(8, 1), 3, 10, true, 0},
        {"and so is its claim", [&] { tasks->taskreceive(0); }, 3, 10, true, 0},
    };
    newPlayer();
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        const auto before = sentOf("upload").size();
        s.act();
        EXPECT_EQ(row(s.task).currNum, s.progress);
        EXPECT_EQ(row(s.task).bReceive, s.received);
        EXPECT_EQ(sentOf("upload").size() - before, s.uploads);
    }
}

TEST_F(DailyTasks, AnUploadsReplyHandsTheListToTheScreens) {
    newPlayer();
    hear(fw::kTaskProgress);
    tasks->addTaskNum(5);
    EXPECT_TRUE(heard.empty());
    // The screens hear nothing until the upload is answered, but a failed answer serves as well as
    // a good one.
    sentOf("upload")[0].done(fwtest::failedReply());  // whatever the reply holds
    ASSERT_EQ(heard.size(), 1u);
    const DailyTasksRef* list = heard[0].second.get<DailyTasksRef>(0);
    ASSERT_TRUE(list);
    // The event carries the same list that getTaskCfg() returns.
    EXPECT_EQ(*list, tasks->getTaskCfg());
    EXPECT_EQ((*list)->at(4).currNum, 1);
}

TEST_F(DailyTasks, TheNewDayResetGivesANewListAndLeavesTheOldOneAsItWas) {
    tasks->initTaskdata(fwtest::storedReply(record({{1, true}, {3, false}}, 5)));
    // Holding the reference keeps the old list alive, so a screen that still shows it sees no rows
    // change underneath it.
    const DailyTasksRef kept = tasks->getTaskCfg();
    hear(fw::kTaskProgress, fw::kUpClickin);
    tasks->refreshTaskdata();

    EXPECT_EQ(sentOf("saving_pot").size(), 1u);
    EXPECT_NE(tasks->getTaskCfg(), kept);
    EXPECT_EQ(kept->at(1).currNum, 3);
    EXPECT_EQ(row(2).currNum, 0);
    EXPECT_FALSE(row(1).bReceive);
    auto ups = uploadsOf("task");
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0][1]["currNum"], 0);
    EXPECT_EQ(ups[0][7]["taskreshtime"], now);
    EXPECT_DOUBLE_EQ(tasks->taskreshtime, 5);  // an upload does not move it
    // Both events come from the reset itself, as the upload's reply was never delivered here.
    EXPECT_EQ(heardNames(), (std::vector<std::string>{"TaskProgress", "upClickin"}));
    EXPECT_EQ(*heard[0].second.get<DailyTasksRef>(0), tasks->getTaskCfg());
}

TEST_F(DailyTasks, TheStoreReviewModeAdvancesInMemoryAndUploadsNothing) {
    review = true;
    tasks->addTaskNum(3);
    tasks->addTaskNum(1);
    tasks->refreshTaskdata();
    // Comes after the refresh to show that tasks still advance in memory once the reset has run.
    tasks->addTaskNum(7);
    EXPECT_EQ(row(7).currNum, 1);
    EXPECT_TRUE(sentOf("upload").empty());
}

TEST_F(DailyTasks, TheCountdownBetweenTwoVideos) {
    hear(fw::kTaskTimer);
    // A tick without a started countdown is silent.
    tasks->taskWatchTimer();
    EXPECT_TRUE(heard.empty());

    tasks->taskSetTimer(2);
    ASSERT_TRUE(tasks->bStartTimer);
    // Two ticks more than needed: the first ten report 9 down to 0, the tenth stops the timer, and
    // the last two raise nothing.
    for (int i = 0; i < 12; ++i) tasks->taskWatchTimer();
    ASSERT_EQ(heard.size(), 10u);
    EXPECT_EQ(heard.front().second.json(0), 9);
    EXPECT_EQ(heard.back().second.json(0), 0);
    EXPECT_FALSE(tasks->bStartTimer);

    newPlayer();
    // Ten videos complete and receive task 2, and after that its countdown no longer starts.
    for (int i = 0; i < 10; ++i) tasks->addTaskNum(2);
    tasks->taskSetTimer(2);
    EXPECT_FALSE(tasks->bStartTimer);
}

}  // namespace
