/*
 * Drives the task manager's piggy bank, clock-in and cash coin calls against recorded requests,
 * and checks the data it keeps and the events it emits. A test makes a call, then invokes the
 * recorded callback itself with an error, a failure or data, often several times for one request.
 * Subscribing with hear has to come before the answers, since earlier emits are not recorded. An
 * error reply passes its code to showServerError, while a failed reply reports nothing there.
 */
#include "TaskFixture.h"
#include "app/cash/CashEvents.h"
#include "app/manager/AdsEvents.h"
#include "app/manager/AdsManager.h"
#include "app/manager/TaskDataMgr.h"
#include "app/manager/TaskEvents.h"
#include "app/public/Enumerations.h"

namespace {

using eng::Json;

class TaskRewards : public fwtest::TaskManagerFixture {
  protected:
    // Answers the newest request of that command. The entry stays recorded, so calling this again
    // answers the same request once more. A failed ASSERT leaves this helper but not the test that
    // called it.
    void answerLast(const std::string& cmd, const fw::NetReply& reply) {
        auto s = sentOf(cmd);
        ASSERT_FALSE(s.empty()) << cmd;
        s.back().done(reply);
    }
    // Whether the event came without arguments.
    // The event went out with no reply (null).
    bool withoutArgs(std::size_t i) const { return heard.at(i).second.json(0).is_null(); }
};

TEST_F(TaskRewards, WhatThePiggyBankShows) {
    struct Case {
        Json record;
        double amount;
        bool later;
    };
    // A positive last_save_cash is shown and can be had now; otherwise save_cash is shown and
    // marked for later. The number may arrive as text ("1200"), and -3 counts as nothing saved, so
    // the last but one case falls back to 80.
    const Case cases[] = {
        {{{"save_cash", 5000}, {"last_save_cash", 0}}, 5000, true},
        {{{"save_cash", 5000}, {"last_save_cash", 1200}}, 1200, false},
        {{{"save_cash", 80}, {"last_save_cash", "1200"}}, 1200, false},
        {{{"save_cash", 80}, {"last_save_cash", -3}}, 80, true},
        {Json::object(), 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record.dump());
        tasks->setJubaopenDate(c.record);
        EXPECT_EQ(tasks->getJubaopenNowDate(), std::make_pair(c.amount, c.later));
    }
}

TEST_F(TaskRewards, SavingsAddUpLocallyBeforeAnyReply) {
    // The record starts with a save_cash of 0, so savings can be added before the server has sent
    // anything. Fractions are kept: 300 + 0.5 gives 300.5.
    EXPECT_EQ(tasks->jubaopenData["save_cash"], 0);
    tasks->AddJubaopenDate(300);
    tasks->AddJubaopenDate(0.5);
    EXPECT_EQ(tasks->jubaopenData["save_cash"], 300.5);
}

TEST_F(TaskRewards, ThePiggyBankRecordComesFromTheServer) {
    hear(fw::kRefreshPiggyBank, fw::kUpdateJubaopenData);
    const Json pot{{"save_cash", 10}, {"last_save_cash", 20}, {"need_video", 3}};
    tasks->getJubaopenDate();
    EXPECT_EQ(sentOf("saving_pot")[0].group, "piggybank");
    answerLast("saving_pot", fwtest::errorReply(0x30));
    answerLast("saving_pot", fwtest::failedReply());
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(errorsShown, std::vector<int>{0x30});

    answerLast("saving_pot", fwtest::dataReply(pot));
    EXPECT_EQ(tasks->jubaopenData, pot);
    // The order is part of the check: the refresh goes out first, then the update that carries the
    // whole record.
    EXPECT_EQ(heardNames(), (std::vector<std::string>{"refreshPiggyBank", "updateJubaopenData"}));
    EXPECT_EQ(heard[1].second.json(0), pot);
}

TEST_F(TaskRewards, ACollectionsReplyReachesTheScreenAlsoWhenItFails) {
    hear(fw::kReceiveJubaopenData);
    const Json got{{"get_save_cash", 1200}, {"today_save_cash", 40}};
    tasks->sendJubaopenReceive();
    // Unlike reading the record, a collection emits on failure too, with null in place of data, so
    // a waiting screen hears of each outcome.
    answerLast("getsaving_pot", fwtest::errorReply(0x32));
    answerLast("getsaving_pot", fwtest::failedReply());
    answerLast("getsaving_pot", fwtest::dataReply(got));
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_TRUE(withoutArgs(0));
    EXPECT_TRUE(withoutArgs(1));
    EXPECT_EQ(heard[2].second.json(0), got);
    EXPECT_EQ(errorsShown, std::vector<int>{0x32});
}

TEST_F(TaskRewards, ClockInSteps) {
    const Json steps = Json::array({{{"days", 1}, {"status", 2}, {"award", 3000}},
                                    {{"days", 3}, {"status", 0}, {"award", 5000}},
                                    {{"days", 7}, {"status", 0}, {"award", 9000}}});
    tasks->setClockinDate({{"info", steps}});
    // An empty list or a record without "info" must not wipe the steps already held.
    tasks->setClockinDate({{"info", Json::array()}});
    tasks->setClockinDate(Json::object());
    EXPECT_EQ(tasks->ClockinData, steps);

    hear(fw::kUpdataClick);
    tasks->sendClockinReceive(0);
    EXPECT_EQ(sentOf("clock_get")[0].request,
              (Json{{"index", 0}, {"source", fw::EC_Source::clock}}));
    answerLast("clock_get", fwtest::dataReply({{"index", 0}, {"award", 3000}}));
    answerLast("clock_get", fwtest::errorReply(0x46));
    ASSERT_EQ(heard.size(), 2u);
    // The request counts steps from 0 while the event's tag counts from 1, so index 0 comes back
    // as tag 1.
    EXPECT_EQ(heard[0].second.json(0)["tag"], 1);
    EXPECT_EQ(heard[0].second.json(0)["award"], 3000);
    EXPECT_TRUE(withoutArgs(1));
    EXPECT_EQ(errorsShown, std::vector<int>{0x46});

    tasks->sendclockfinish();
    // With succeed at 0 the 9 days are ignored and the combo stays unset. The next reply reports 3
    // days, which turns the 3-day step from status 0 to 2 and leaves the 7-day step alone.
    answerLast("clock_finish", fwtest::dataReply({{"succeed", 0}, {"now_days", 9}}));
    EXPECT_FALSE(cardCombo);
    answerLast("clock_finish", fwtest::dataReply({{"succeed", 1}, {"now_days", 3}}));
    EXPECT_EQ(cardCombo, 3);
    EXPECT_EQ(tasks->ClockinData[1]["status"], 2);
    EXPECT_EQ(tasks->ClockinData[2]["status"], 0);
    EXPECT_EQ(tasks->ClockinData[0]["status"], 2);
}

TEST_F(TaskRewards, CashCoinRequestsGoToTheWebService) {
    hear(fw::kCashRedata, fw::kCashRedWithdrawal);
    tasks->sendCashdata();
    tasks->reqMessageCashRed(7);
    ASSERT_EQ(gets.size(), 2u);
    EXPECT_EQ(gets[0].url,
              "http://web.test/Home/ProcessRequest?action=getmynccashcoin&userid=100001");
    EXPECT_EQ(gets[1].url,
              "http://web.test/Home/ProcessRequest?action=wxpayment&userid=100001&cid=7&cbType=5");

    const Json refused{{"code", 3}, {"msg", "余额不足"}};
    // The answers come in reverse order to show that each callback belongs to its own request. A
    // refusal is passed on whole and its msg is not toasted; a missing answer gives the one toast
    // and a null event.
    gets[1].done(refused);
    gets[0].done(std::nullopt);
    EXPECT_EQ(heardNames(), (std::vector<std::string>{"CashRedWithdrawal", "CashRedata"}));
    EXPECT_EQ(heard[0].second.json(0), refused);  // the listeners read `code` themselves
    EXPECT_TRUE(withoutArgs(1));
    EXPECT_EQ(toasts, std::vector<std::string>{"网络繁忙"});
}

TEST_F(TaskRewards, AWatchedVideoReplyGoesOutUnchanged) {
    hear(fw::kWatchGuangGao);
    fw::NetReply reply;
    reply.code = 7;
    const auto request = fw::makeAdRequest({{"uiType", 42}});
    tasks->AddscienceHardworks(reply, request);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].second.get<fw::NetReply>(0)->code, 7);
    EXPECT_EQ(*heard[0].second.get<fw::AdRequest>(1), request);
}

TEST_F(TaskRewards, RepliesAfterTheManagerIsGoneAreDropped) {
    tasks->getJubaopenDate();
    // The callback is copied out first because it has to outlive the manager. Calling it
    // afterwards must neither touch the destroyed object nor emit.
    auto pending = sentOf("saving_pot")[0].done;
    tasks.reset();
    hear(fw::kRefreshPiggyBank);
    pending(fwtest::dataReply({{"save_cash", 1}}));
    EXPECT_TRUE(heard.empty());
}

}  // namespace
