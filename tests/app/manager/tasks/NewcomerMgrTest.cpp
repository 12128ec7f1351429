/*
 * Checks the newcomer rewards: the fixed task rows of three stages, the requests for progress,
 * withdrawals and their records, and the flag for rewards still open. Each request's callback is
 * kept in sent, and the tests call it several times with different replies to see which event each
 * raises. A reply that failed, one with a server error and one with data are told apart.
 */
#include "TaskFixture.h"
#include "app/manager/NewcomerMgr.h"
#include "app/manager/TaskEvents.h"

namespace {

using eng::Json;

class Newcomer : public fwtest::TaskFixture {
  protected:
    void SetUp() override {
        TaskFixture::SetUp();
        mgr.links().send = fakeSend();
        mgr.links().showServerError = [this](int code) { errorsShown.push_back(code); };
        hear(fw::kNewcomerInfo, fw::kGetwithdraw, fw::kNowbtnwithdraw, fw::kWithdrawdata,
             fw::kGetwithdrawdata);
    }
    fw::NewcomerMgr mgr;
};

TEST_F(Newcomer, TheStagesTasks) {
    for (int stage = 1; stage <= 3; ++stage) {
        const auto& rows = fw::NewcomerMgr::stageTasks(stage);
        ASSERT_EQ(rows.size(), 6u);
        // The names keep their placeholders, to be filled in when shown.
        EXPECT_EQ(rows[0].name, "收获%d次果实");
        EXPECT_EQ(rows[4].pic, "popup/xinrenyouli/xrlq_icon3.png");
        EXPECT_EQ(rows[5].name, stage == 1 ? "邀请%d个有效好友" : "累计邀请%d个有效好友");
        // The invitation goal grows with the stage: one friend in stage 1, three in stage 3.
        EXPECT_EQ(rows[5].top, stage);
        EXPECT_EQ(rows[2].num, "%d/%d");
    }
    // Stages outside 1 to 3 give an empty list.
    EXPECT_TRUE(fw::NewcomerMgr::stageTasks(0).empty());
    EXPECT_TRUE(fw::NewcomerMgr::stageTasks(4).empty());
}

TEST_F(Newcomer, TheProgressGoesToTheCallerAndTheScreen) {
    std::vector<Json> called;
    mgr.getNewcomerdata(Json::object(), [&](const Json& d) { called.push_back(d); });
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].group, "task");
    EXPECT_EQ(sent[0].cmd, "nut_getinfo");
    const Json progress{{"newusertask_phase", 2}, {"this_phase_completed", 0}};
    sent[0].done(fwtest::errorReply(0x0a));
    sent[0].done(fwtest::failedReply());
    EXPECT_TRUE(heard.empty());
    sent[0].done(fwtest::dataReply(progress));
    // Of the three replies only the one with data reaches the caller and the screen. The server
    // error goes to showServerError, and the failed reply is dropped silently.
    EXPECT_EQ(called, std::vector<Json>{progress});
    EXPECT_EQ(heardNames(), std::vector<std::string>{"NewcomerInfo"});
    EXPECT_EQ(errorsShown, std::vector<int>{0x0a});
}

TEST_F(Newcomer, WithdrawalsAndTheirRecords) {
    mgr.getkwithdraw({{"nan", 0}});
    mgr.getwithdraw({{"start_pos", 0}, {"count", 3}, {"type", 4}});
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].cmd, "nut_getredpacket");
    EXPECT_EQ(sent[1].group, "person");
    EXPECT_EQ(sent[1].cmd, "withdraw_record");

    // A withdrawal that got no answer is no success.
    sent[0].done(fwtest::failedReply());
    sent[1].done(fwtest::failedReply());
    EXPECT_TRUE(heard.empty());

    // A server error is an answer, so each request raises an event, but a different one from that
    // of success.
    sent[0].done(fwtest::errorReply(0x47));
    sent[1].done(fwtest::errorReply(0x47));
    EXPECT_EQ(heardNames(), (std::vector<std::string>{"Nowbtnwithdraw", "withdrawdata"}));

    heard.clear();
    fw::NetReply records = fwtest::dataReply({{"info", {{"cash_cal", 30}}}});
    // data holds the first record alone and datas holds both; the event must carry the full list.
    records.datas = Json::array({*records.data, {{"info", {{"cash_cal", 50}}}}});
    sent[0].done(fwtest::dataReply({{"nan", 0}}));
    sent[1].done(records);
    EXPECT_EQ(heardNames(), (std::vector<std::string>{"Getwithdraw", "Getwithdrawdata"}));
    EXPECT_EQ(heard[1].second.json(0), *records.datas);
}

TEST_F(Newcomer, WhetherRewardsAreStillOpen) {
    mgr.onNewcomerNotify(fwtest::dataReply({{"newusertask_phase", 0}}));
    EXPECT_FALSE(mgr.bhave);
    mgr.onNewcomerNotify(fwtest::dataReply({{"newusertask_phase", 3}}));
    EXPECT_TRUE(mgr.bhave);
    // An error says nothing about the phase, so the flag keeps its last value.
    mgr.onNewcomerNotify(fwtest::errorReply(9));
    EXPECT_TRUE(mgr.bhave);

    EXPECT_TRUE(mgr.checkHaveOverMoney());
    // A known phase of 0 decides the answer, although the last notice left bhave true.
    mgr.links().newcomerPhase = [] { return std::optional<int>(0); };
    EXPECT_FALSE(mgr.checkHaveOverMoney());
}

}  // namespace
