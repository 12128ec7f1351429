/*
 * Feeds seven-day records to the model and checks what it derives from them: the award stages, the
 * state of each day's tasks and the answers about red dots and finishing. Most tests hand the
 * record straight to setNewSevenData on a bare model whose send is stubbed. The last one takes the
 * longer path, where a recorded request is answered by hand and the reply fills the base record's
 * model and emits the refresh event. Until a record has been set, sevenTaskTab is empty and must
 * not be dereferenced.
 */
#include "TaskFixture.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/TaskEvents.h"

namespace {

using eng::Json;
using State = fw::SevenTaskEntry::State;

// The model alone, with a recorded send.
class Model : public fw::SevenDayTask {
  public:
    int sendSevenDayInfo(fw::links::ReplyFn done) override {
        pending = std::move(done);
        return 0;
    }
    fw::links::ReplyFn pending;
};

// A seven-day record: each day's needs by kind, with the same rates every day.
Json record(const std::vector<std::vector<int>>& needs, std::vector<int> done, int today) {
    // One entry per day goes into both lists, and zeros in newtask_get mean that nothing is
    // claimed. The counts in newtask_com are a single list shared by all days: its first number
    // counts kind 1, its fourth kind 4.
    Json conf = Json::array();
    Json got = Json::array();
    for (const auto& n : needs) {
        conf.push_back({{"task_need", n}, {"award_rate", {2, 4, 6, 8}}});
        got.push_back({0, 0, 0, 0});
    }
    return {{"taskconf_info", conf}, {"newtask_get", got},        {"newtask_com", done},
            {"newtask_day", today},  {"award_coin_type", {1, 1}}, {"newtask_haveget", 0},
            {"newtask_rate", 10}};
}

std::vector<int> states(const fw::SevenTaskDay& day) {
    std::vector<int> out;
    for (const auto& e : day.tasks) out.push_back(e.getState);
    return out;
}

TEST(SevenDayModel, AwardStagesAndClaimedStages) {
    struct Case {
        Json types;
        int haveget;
        int stages;
        std::array<int, 4> claimed;
        bool finished;
    };
    // The stages are the leading run of positive types, with a minimum of one: {5, 3, 0, 2} stops
    // at the 0 and gives 2. newtask_haveget is read as bits, so 5 marks stages 1 and 3. Stage 2 is
    // then still unclaimed, which keeps the first case unfinished.
    const Case cases[] = {
        {{5, 3, 0, 2}, 5, 2, {1, 0, 1, 0}, false},
        {{0, 4}, 1, 1, {1, 0, 0, 0}, true},
        {{1, 1, 1, 1}, 15, 4, {1, 1, 1, 1}, true},
        {Json::array(), 0, 1, {0, 0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.types.dump());
        Model m;
        m.setNewSevenData({{"award_coin_type", c.types}, {"newtask_haveget", c.haveget}});
        EXPECT_EQ(m.sevenTaskTab->awardNum, c.stages);
        EXPECT_EQ(m.sevenTaskTab->haveState, c.claimed);
        EXPECT_EQ(m.backSevenTaskIsFinish(), c.finished);
    }
}

TEST(SevenDayModel, EachDaysTasksWithTheirStates) {
    Model m;
    Json r = record({{1, 0, 2, 0}, {1, 1, 1, 1}, {0, 0, 0, 3}, {1, 0, 0, 0}, {1, 0, 0, 0}},
                    {1, 0, 1, 0}, 3);
    // Marks kind 1 of the first day as claimed. That has to win over its count of 1 out of 1,
    // which would otherwise read as Claimable.
    r["newtask_get"][0][0] = 1;
    m.setNewSevenData(r);
    const auto& days = m.sevenTaskTab->taskCfg;
    ASSERT_EQ(days.size(), 5u);
    ASSERT_EQ(days[0].tasks.size(), 2u);  // no entry for a kind without a task that day
    EXPECT_EQ(days[0].tasks[1].index, 3);
    EXPECT_EQ(days[0].tasks[1].rate, 6);
    EXPECT_EQ(states(days[0]), (std::vector<int>{State::Claimed, State::NotDone}));
    EXPECT_FALSE(days[0].isHaveGet);
    EXPECT_EQ(states(days[1]), (std::vector<int>{State::Claimable, State::NotDone, State::Claimable,
                                                 State::NotDone}));
    EXPECT_TRUE(days[1].isHaveGet);
    // Day 5 is done but not reached yet: no red dot for it.
    EXPECT_EQ(states(days[4]), std::vector<int>{State::Claimable});
    EXPECT_FALSE(days[4].isHaveGet);
    EXPECT_TRUE(m.backSevenTaskRedTip());
    // The argument is a zero-based index into taskCfg, so 1 asks for the second day. Index 8 lies
    // past the five days and has to answer false instead of reading beyond the list.
    EXPECT_TRUE(m.backSevenTaskOnePoint(1));
    EXPECT_FALSE(m.backSevenTaskOnePoint(4));
    EXPECT_FALSE(m.backSevenTaskOnePoint(0));
    EXPECT_FALSE(m.backSevenTaskOnePoint(8));
    EXPECT_EQ(m.sevenTaskTab->record["newtask_rate"], 10);  // the screens' fields stay
}

TEST(SevenDayModel, CountingReachesTodayAndEarlierDaysOnly) {
    Model m;
    // Counting before a record has come must not create one. With no record the tasks count as
    // finished, so nothing asks for a red dot.
    m.addSevenTaskNum(1);
    EXPECT_FALSE(m.sevenTaskTab);
    EXPECT_TRUE(m.backSevenTaskIsFinish());
    EXPECT_FALSE(m.backSevenTaskRedTip());
    EXPECT_FALSE(m.backSevenTaskOnePoint(1));

    // Today is day 2. One count of kind 3 completes day 1 (1 of 1) and leaves day 2 at 1 of 2. Day
    // 3 would also be complete, but it must stay NotDone.
    m.setNewSevenData(record({{0, 0, 1, 0}, {0, 0, 2, 0}, {0, 0, 1, 0}}, {0, 0, 0, 0}, 2));
    EXPECT_FALSE(m.backSevenTaskRedTip());
    m.addSevenTaskNum(5);  // no such kind
    m.addSevenTaskNum(0);
    m.addSevenTaskNum(fw::SevenDayTask::kTurntableKind);
    const auto& days = m.sevenTaskTab->taskCfg;
    EXPECT_EQ(m.sevenTaskTab->record["newtask_com"], (Json{0, 0, 1, 0}));
    EXPECT_EQ(states(days[0]), std::vector<int>{State::Claimable});
    EXPECT_TRUE(days[0].isHaveGet);
    EXPECT_EQ(states(days[1]), std::vector<int>{State::NotDone});
    EXPECT_EQ(states(days[2]), std::vector<int>{State::NotDone});  // after today: untouched
    EXPECT_FALSE(days[2].isHaveGet);
    EXPECT_TRUE(m.backSevenTaskRedTip());

    m.setNewSevenData({{"newtask_day", 1}});  // a record without counts
    m.addSevenTaskNum(1);
    EXPECT_TRUE(m.sevenTaskTab->taskCfg.empty());
}

class SevenDayOnTheBaseRecord : public fwtest::TaskFixture {};

TEST_F(SevenDayOnTheBaseRecord, TheServersRecordBuildsTheModelAndALoginEmptiesIt) {
    hear(fw::kRefreshSevenData);
    base->requestNewSevenData();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].group, "new_task");
    EXPECT_EQ(sent[0].cmd, "info");
    EXPECT_EQ(sent[0].request, Json::object());
    // A failed reply neither creates a record nor emits. The same recorded callback is then called
    // again with data, so both outcomes are checked on one request.
    sent[0].done(fwtest::failedReply());
    EXPECT_FALSE(base->sevenTaskTab);
    EXPECT_TRUE(heard.empty());

    sent[0].done(fwtest::dataReply(record({{1, 0, 0, 0}}, {1, 0, 0, 0}, 1)));
    ASSERT_TRUE(base->sevenTaskTab);
    EXPECT_EQ(heardNames(), std::vector<std::string>{"refreshSevenData"});
    EXPECT_TRUE(base->backSevenTaskRedTip());
    base->reset();
    EXPECT_FALSE(base->sevenTaskTab);
}

}  // namespace
