// The task, newcomer and seven-day managers against the stand-in game server over loopback
// TCP: the task records of each player, the piggy bank, clock-in, the newcomer requests
// and the seven-day record.
#include <gtest/gtest.h>

#include "G.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/NewcomerMgr.h"
#include "app/manager/TaskDataMgr.h"
#include "app/manager/TaskEvents.h"
#include "app/network/NetClient.h"
#include "app/network/NetTestSupport.h"
#include "engine/net/NativeConnection.h"
#include "engine/scene/Scene.h"
#include "mvc/AppBase.h"
#include "standin/game/GameServer.h"
#include "standin/world/Wallet.h"
#include "support/BaseDataLinks.h"
#include "support/BusTap.h"

namespace {

using eng::Json;
using fw::NetReply;
using standin::game::GameServer;

// Keeps one server and one set of managers for the whole test, while each login brings a new
// client. Whatever a player finds after logging in again must therefore have been stored by the
// server.
class TasksOverLoopback : public ::testing::Test {
  protected:
    TasksOverLoopback() {
        // G is shared by the whole process, so its state is reset before and after each test. The
        // frame is started before the managers and the event taps are made.
        fw::G::resetProcessForTests();
        fw::G::startFrame(fw::G::FrameStart::WithoutLoginScene);
        env.director().runWithScene(eng::Scene::create());
        server.attach();
        base = std::make_unique<fw::BaseDataMgr>();
        base->links().send = send();
        tasks = std::make_unique<fw::TaskDataMgr>();
        // webGet, webBase and toast are not set here, so tests on this fixture should keep to
        // calls that go over the game connection.
        auto& l = tasks->links();
        l.send = send();
        l.uid = [this] { return base->uid(); };
        l.serverTime = [this] { return base->getServerTime(); };
        l.appStoreReview = [] { return false; };
        l.showServerError = [this](int code) { errorsShown.push_back(code); };
        l.setCardCombo = [this](std::int64_t days) { base->curcardcombo = days; };
        newcomer.links().send = send();
        fwtest::tapEach(
            subs,
            [this](const std::string& name, const fw::EventArgs& a) {
                events.emplace_back(name, a);
            },
            fw::kUpdataClick, fw::kNewcomerInfo, fw::kNowbtnwithdraw, fw::kGetwithdrawdata,
            fw::kRefreshSevenData, fw::kReceiveJubaopenData);
    }
    ~TasksOverLoopback() override {
        // The subscriptions and the client go before the process state is reset. The client's
        // links refer to *base, so it must also be gone before base is destroyed.
        subs.clear();
        net.reset();
        fw::G::resetProcessForTests();
    }

    fw::links::SendFn send() {
        // Captures the fixture and looks up net at the time of the call. The managers thus follow
        // the client that the latest login made, but nothing may be sent before the first login.
        return [this](std::string_view group, std::string_view cmd, const Json& req,
                      fw::links::ReplyFn done) {
            return net->SendData(group, cmd, req, std::move(done));
        };
    }

    // Logs in (as the WeChat user `openid`) on a new connection, then reads the task
    // records as the post-login batch does.
    void login(const std::string& openid) {
        net = std::make_unique<fw::NetClient>(eng::NativeConnection::create(),
                                              std::make_unique<fwtest::BaseDataLinks>(*base));
        Json rec = fwtest::loginRecord(server.port());
        rec["host"] = server.host();
        rec["openid"] = openid;
        std::optional<NetReply> got;
        net->Login(rec, [&](const NetReply& r) {
            got = r;
            return true;
        });
        ASSERT_TRUE(fwtest::pumpUntil(env, *net, [&] { return got.has_value(); }));
        ASSERT_TRUE(got->data);
        // The order matters: reset drops the previous player's data, loginData sets the new uid,
        // and the two downloads need that uid for their keys.
        base->reset();
        base->loginData(*got->data);
        tasks->initTaskdata(download(fw::TaskDataMgr::kDailyRecord));
        tasks->initLongTask(download(fw::TaskDataMgr::kLongRecord));
    }
    // Pumps the connection until the reply is in. If none comes, the expectation fails and the
    // caller gets a default NetReply, which it must be able to handle.
    NetReply request(const char* group, const char* name, const Json& data) {
        std::optional<NetReply> got;
        net->SendData(group, name, data, [&](const NetReply& r) { got = r; });
        EXPECT_TRUE(fwtest::pumpUntil(env, *net, [&] { return got.has_value(); }));
        return got.value_or(NetReply{});
    }
    NetReply download(const std::string& name) {
        return request("data", "download", {{"key", name + std::to_string(base->uid())}});
    }
    // Waits until no request is open. Events and stored values that depend on a reply can be
    // checked only after this.
    void settle() {
        ASSERT_TRUE(fwtest::pumpUntil(env, *net, [&] { return net->waitingCount() == 0; }));
    }
    // Searches from the newest event back. A null pointer means the event never came, while a
    // pointer to JSON null means it came without data. The result points into held, so the next
    // call overwrites it.
    const fw::Json* lastArgs(const std::string& event) {
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (it->first == event) {
                held = it->second.json(0);
                return &held;
            }
        }
        return nullptr;
    }
    // Reads the balance from the server's own world, so a payout is checked independently of what
    // the client was told.
    std::int64_t serverCash() {
        return server.world().transact([&](standin::world::Tx& tx) {
            return standin::world::wallet::balance(tx, static_cast<std::uint64_t>(base->uid()),
                                                   standin::world::Currency::CashCoin);
        });
    }

    fwtest::TestEnv env;
    GameServer server;
    std::unique_ptr<fw::BaseDataMgr> base;
    std::unique_ptr<fw::TaskDataMgr> tasks;
    fw::NewcomerMgr newcomer;
    std::unique_ptr<fw::NetClient> net;
    std::vector<int> errorsShown;
    std::vector<std::pair<std::string, fw::EventArgs>> events;
    std::vector<fw::ScopedSubscription> subs;
    Json held;
};

TEST_F(TasksOverLoopback, EachPlayerFindsTheirOwnTasksAtTheNextLogin) {
    login("first");
    const auto first = base->uid();
    // Kind 3 sits at index 2 of the list, so two counts must be found there as currNum 2 after the
    // next login.
    tasks->addTaskNum(3);
    tasks->addTaskNum(3);
    tasks->setLongTask(101);
    tasks->setLongTask(101);
    // The saves have to be answered before the next login replaces the client that carries them.
    settle();

    login("second");
    ASSERT_NE(base->uid(), first);
    EXPECT_EQ(tasks->getTaskCfg()->at(2).currNum, 0);
    EXPECT_FALSE(tasks->getlongTaskCfg().at(0).bFinsh);
    // The second player counts kind 7, which must not show at index 6 of the first player's list
    // later on.
    tasks->addTaskNum(7);
    settle();

    login("first");
    EXPECT_EQ(base->uid(), first);
    EXPECT_EQ(tasks->getTaskCfg()->at(2).currNum, 2);
    EXPECT_EQ(tasks->getTaskCfg()->at(6).currNum, 0);
    EXPECT_GT(tasks->taskreshtime, 0);
    EXPECT_TRUE(tasks->getlongTaskCfg().at(0).bFinsh);
    // Compares addresses: the current long task has to be the entry in the list itself, not a
    // copy.
    EXPECT_EQ(tasks->getCurrLongTaskData(), &tasks->getlongTaskCfg().at(0));
}

TEST_F(TasksOverLoopback, ThePiggyBankAndTheClockInStreak) {
    login("saver");
    tasks->getJubaopenDate();
    settle();
    EXPECT_EQ(tasks->jubaopenData["need_video"], 3);
    tasks->sendJubaopenReceive();  // nothing saved yet
    settle();
    EXPECT_EQ(errorsShown, std::vector<int>{0x31});
    ASSERT_TRUE(lastArgs("ReceiveJubaopenData"));
    EXPECT_TRUE(lastArgs("ReceiveJubaopenData")->is_null());

    tasks->sendclockfinish();
    settle();
    EXPECT_EQ(base->curcardcombo, 1);
    // The steps are asked for after the clock-in, so status 2 on the first one is the server's own
    // record of the day. value() throws if the reply has no data.
    tasks->setClockinDate(request("eTask_msg", "clock_cfg", Json::object()).data.value());
    ASSERT_GE(tasks->ClockinData.size(), 2u);
    EXPECT_EQ(tasks->ClockinData[0]["status"], 2);
    EXPECT_EQ(tasks->ClockinData[1]["status"], 0);

    tasks->sendClockinReceive(0);
    settle();
    ASSERT_TRUE(lastArgs("updataClick"));
    EXPECT_EQ((*lastArgs("updataClick"))["tag"], 1);
    // The balance equals the award only because this player had no cash coins before.
    EXPECT_EQ(serverCash(), (*lastArgs("updataClick"))["award"]);
    tasks->sendClockinReceive(0);  // collected already
    settle();
    EXPECT_EQ(errorsShown.back(), 0x46);
}

TEST_F(TasksOverLoopback, NewcomerAndSevenDayRecords) {
    login("newcomer");
    newcomer.getNewcomerdata(Json::object());
    newcomer.getkwithdraw({{"nan", 0}});
    newcomer.getwithdraw({{"start_pos", 0}, {"count", 3}, {"type", 4}});
    base->requestNewSevenData();
    // One wait covers all four requests, since it lasts until none is open.
    settle();
    ASSERT_TRUE(lastArgs("NewcomerInfo"));
    EXPECT_EQ((*lastArgs("NewcomerInfo"))["newusertask_phase"], 1);
    EXPECT_EQ((*lastArgs("NewcomerInfo"))["newusertask_need"].size(), 6u);
    EXPECT_TRUE(lastArgs("Nowbtnwithdraw"));
    ASSERT_TRUE(lastArgs("Getwithdrawdata"));
    EXPECT_TRUE(lastArgs("Getwithdrawdata")->empty());

    ASSERT_TRUE(lastArgs("refreshSevenData"));
    ASSERT_TRUE(base->sevenTaskTab);
    const auto& days = base->sevenTaskTab->taskCfg;
    ASSERT_EQ(days.size(), 7u);
    ASSERT_EQ(days[0].tasks.size(), 3u);
    // The third task has index 4, so the index names the kind and not the place in the day: one of
    // the kinds 1 to 3 has no task that day.
    EXPECT_EQ(days[0].tasks[2].index, 4);
    EXPECT_FALSE(base->backSevenTaskRedTip());
    // There is no settle after the count, so the red dot comes from the record held locally.
    base->addSevenTaskNum(fw::SevenDayTask::kSignInKind);
    EXPECT_TRUE(base->backSevenTaskRedTip());
    EXPECT_FALSE(base->backSevenTaskIsFinish());
}

}  // namespace
