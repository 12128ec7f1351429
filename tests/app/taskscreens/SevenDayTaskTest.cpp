/*
 * Drives the seven-day task popup with server records built in the tests and checks its rows,
 * claims and prize. A record goes into the base data manager before the popup opens, and requests
 * land in `sent` with their callbacks, so a test decides when and how the server answers. A claim
 * passes through several stages: request, answer, notice, the bar's climb, a request for fresh
 * data, and the new record that unlocks the rows. Toasts and recorded events show which check
 * refused a tap.
 */
#include "TaskScreenFixture.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/popui/newSevenTask.h"
#include "app/manager/PopupRequestEvents.h"
#include "app/manager/TaskEvents.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"

namespace tasktest {
namespace {

using fw::newSevenTask;

class SevenDays : public TaskScreenFixture {
  protected:
    // Replaces the data manager's send link. No request is answered by itself; it stays pending
    // until the test calls its `done`.
    SevenDays() {
        base().links().send = [this](std::string_view group, std::string_view cmd, const Json& req,
                                     fw::links::ReplyFn done) {
            sent.push_back({std::string(group), std::string(cmd), req, std::move(done)});
            return 0;
        };
    }
    // Day 1 asks for 1 sign-in (10 %) and 5 videos (20 %); day 2 for 2 turntables (10 %);
    // every later day for 1 sign-in.
    static Json record(int openDay, Json counts = Json::array({0, 0, 0, 0})) {
        // The four columns of `task_need`, `award_rate`, `newtask_com` and `newtask_get` describe
        // the same task by index: 0 is the sign-in, 2 the turntable and 3 the video. A need of 0
        // means the day has no such task.
        Json conf = Json::array(), got = Json::array();
        conf.push_back({{"task_need", {1, 0, 0, 5}}, {"award_rate", {10, 0, 0, 20}}});
        conf.push_back({{"task_need", {0, 0, 2, 0}}, {"award_rate", {0, 0, 10, 0}}});
        for (int d = 3; d <= 7; ++d) {
            conf.push_back({{"task_need", {1, 0, 0, 0}}, {"award_rate", {5, 0, 0, 0}}});
        }
        for (int d = 1; d <= 7; ++d) got.push_back({0, 0, 0, 0});
        return {{"newtask_day", openDay}, {"newtask_rate", 40}, {"newtask_com", counts},
                {"taskconf_info", conf},  {"newtask_get", got}, {"award_count", {35000}},
                {"need_watch_count", 5},  {"need_level", 8},    {"newtask_haveget", 0}};
    }
    newSevenTask* openWith(const Json& r) {
        base().setNewSevenData(r);
        return open<newSevenTask>(newSevenTask::kPath);
    }
    newSevenTask* popup() { return static_cast<newSevenTask*>(view.get()); }
    // Gives null when the table has no cell at the index, so a test can assert on it before
    // reading texts.
    eng::Node* cell(std::size_t i) {
        auto* c = popup()->table()->cellAtIndex(i);
        return c ? c->getChildByName("item") : nullptr;
    }
    eng::Node* root() { return view->getResourceNode(); }
};

TEST_F(SevenDays, OpeningShowsThePrizeTheProgressAndTheOpenDayClampedToSeven) {
    // Day 9 lies past the last configured day and is shown as 7. The prize of 35000 reads "3.5元",
    // and the claim button is enabled at 40 % because a refusal is given as a toast.
    openWith(record(9, Json::array({3, 0, 0, 7})));
    EXPECT_EQ(popup()->selectedDay(), 7);
    EXPECT_EQ(text(root(), "upBox.Node_2.text"), "3.5元");
    EXPECT_EQ(text(root(), "upBox.perbg.percent"), "40%");
    EXPECT_TRUE(dynamic_cast<eng::Widget*>(root()->getChildByPath("upBox.getBtn"))->isEnabled());

    popup()->selectDay(1);
    // Day 1 has tasks in columns 0 and 3, and the empty columns are left out, so the video task is
    // row 1 and there is no row 2.
    ASSERT_NE(cell(1), nullptr);
    EXPECT_EQ(text(cell(0), "title"), "累计签到");
    // The count is capped at the need: three sign-ins against one show as 1/1.
    EXPECT_EQ(text(cell(0), "num"), "(1/1)");
    EXPECT_EQ(text(cell(1), "title"), "累积观看视频");
    EXPECT_EQ(text(cell(1), "num"), "(5/5)");  // seven videos against five
    EXPECT_EQ(text(cell(1), "num.t1.t2"), "+20%");
    EXPECT_EQ(popup()->table()->cellAtIndex(2), nullptr);
}

TEST_F(SevenDays, LockedDaysAreDimmedOrRefusedAndTheirRowsDoNotReact) {
    // With open day 0 even day 1 is locked, though it is still the one selected. Two turntables
    // finish day 2's task, so its row is locked by the day and not by the progress.
    openWith(record(0, Json::array({0, 0, 2, 0})));
    EXPECT_EQ(popup()->selectedDay(), 1);
    auto* btn = dynamic_cast<eng::Widget*>(cell(0)->getChildByName("btn"));
    EXPECT_EQ(btn->getOpacity(), newSevenTask::kDimmed);
    EXPECT_FALSE(btn->isTouchEnabled());
    hear(fw::kOpenSignIn);
    popup()->onClickItem(0);
    EXPECT_TRUE(heard.empty());

    popup()->selectDay(2);  // finished but not open: the claim image, dimmed
    EXPECT_EQ(popup()->selectedDay(), 2);
    EXPECT_FALSE(dynamic_cast<eng::Widget*>(cell(0)->getChildByName("btn"))->isTouchEnabled());
    popup()->onClickItem(0);
    EXPECT_TRUE(sentOf("rate").empty());
    popup()->selectDay(4);
    // A refused day leaves the selection where it was.
    EXPECT_EQ(popup()->selectedDay(), 2);
    EXPECT_EQ(lastToast(), "完成前面的任务即可查看");
}

TEST_F(SevenDays, ATaskNotDoneJumpsAndAFinishedOneIsClaimedOnceUntilTheRefresh) {
    // One sign-in finishes row 0, while two videos of five leave row 1 open.
    openWith(record(1, Json::array({1, 0, 0, 2})));
    hear(fw::kOpenPopNotice);
    popup()->onClickItem(0);
    popup()->onClickItem(0);  // a claim in flight
    auto rate = sentOf("rate");
    ASSERT_EQ(rate.size(), 1u);
    EXPECT_EQ(rate[0]->request, (Json{{"day", 1}, {"task_type", 0}}));
    // `done` is called in place and the entry stays in `sent`, which is why the second request is
    // found at index 1 further down.
    rate[0]->done(fwtest::errorReply(0x46));
    EXPECT_EQ(lastToast(), fw::cmd::err(0x46));
    // A failed claim releases the lock, so the same row can be claimed again.
    EXPECT_FALSE(popup()->claiming());

    popup()->onClickItem(0);
    sentOf("rate")[1]->done(fwtest::dataReply({{"rate", 50}}));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].second.json(0), "领取成功");
    EXPECT_EQ(heard[0].second.json(1), true);
    // The local entry is marked at once, yet `claiming` stays set until a fresh record arrives.
    // This keeps taps out while the bar and the data are still catching up.
    EXPECT_EQ(base().sevenTaskTab->taskCfg[0].tasks[0].getState, fw::SevenTaskEntry::Claimed);
    EXPECT_TRUE(popup()->claiming());

    // OK on the notice: the bar climbs to the new total, then the record is asked anew.
    (*heard[0].second.get<std::function<void()>>(2))();
    env.runFor(2.5f);
    auto* bar = dynamic_cast<eng::LoadingBar*>(root()->getChildByPath("upBox.perbg.per"));
    EXPECT_FLOAT_EQ(bar->getPercent(), 50);
    EXPECT_EQ(text(root(), "upBox.perbg.percent"), "50%");
    ASSERT_EQ(sentOf("info").size(), 1u);
    // The answer to the refresh carries the claimed state and the total of 50, so the new record
    // agrees with what the popup already shows.
    Json next = record(1, Json::array({1, 0, 0, 2}));
    next["newtask_get"][0] = Json::array({1, 0, 0, 0});
    next["newtask_rate"] = 50;
    sentOf("info")[0]->done(fwtest::dataReply(next));
    EXPECT_FALSE(popup()->claiming());

    popup()->onClickItem(1);  // videos not done: the hint, and the popup closes
    EXPECT_EQ(lastToast(), "观看任意视频即可");
    env.runFor(0.5f);
    EXPECT_EQ(view->getParent(), nullptr);
}

TEST_F(SevenDays, ThePrizeChecksRunInOrderAndAPaidPrizeStaysDisabled) {
    // All three conditions fail at first, and each step below repairs one: the rate goes from 40
    // to 100, the videos from 3 to 5 (hence "2 more"), then the level to 8. Each toast therefore
    // names the first condition still unmet.
    Json r = record(7, Json::array({1, 0, 0, 3}));
    openWith(r);
    popup()->onClickGetPhoneBill();
    EXPECT_EQ(lastToast(), "进度满100%即可领奖");
    r["newtask_rate"] = 100;
    // The record is replaced while the popup is open, so the checks must read the manager's
    // current data at the tap.
    base().setNewSevenData(r);
    popup()->onClickGetPhoneBill();
    EXPECT_EQ(lastToast(), "再看2个视频可领奖");
    r["newtask_com"] = Json::array({1, 0, 0, 5});
    base().setNewSevenData(r);
    popup()->onClickGetPhoneBill();
    EXPECT_EQ(lastToast(), "等级达到8级即可领奖");
    base().level = 8;
    popup()->onClickGetPhoneBill();
    popup()->onClickGetPhoneBill();  // one request at a time
    ASSERT_EQ(sentOf("award").size(), 1u);
    EXPECT_EQ(sentOf("award")[0]->request, (Json{{"stage", 1}}));
    hear(fw::kOpenCongratulationsView);
    sentOf("award")[0]->done(fwtest::dataReply({{"get_value", 35000}}));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].second.json(0), Json::array({{{"category", 500}, {"value", 35000}}}));
    EXPECT_FALSE(dynamic_cast<eng::Widget*>(root()->getChildByPath("upBox.getBtn"))->isEnabled());
    // The record given by the test still has `newtask_haveget` 0, so the repaint must keep the
    // paid state learned from the answer.
    fw::G::app().notify(fw::kRefreshSevenData);
    EXPECT_FALSE(dynamic_cast<eng::Widget*>(root()->getChildByPath("upBox.getBtn"))->isEnabled());
    env.runFor(3.6f);
    // Calling the handler directly gets past the disabled button and reaches the check for a paid
    // prize.
    popup()->onClickGetPhoneBill();
    EXPECT_EQ(lastToast(), "奖励已领取");
}

}  // namespace
}  // namespace tasktest
