// The socket client's state machine over a fake native layer, under the fake clock.
#include <gtest/gtest.h>

#include <random>

#include "app/network/NetClient.h"
#include "app/network/NetTestSupport.h"
#include "engine/base/Log.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Scene.h"
#include "support/TestEnv.h"

namespace fw {
namespace {

using fwtest::FakeConnection;
using fwtest::loginRecord;
using fwtest::loginReply;
using fwtest::RecordingLinks;

// Drives a real NetClient through its states, from Closed over Connecting and Loginning to
// Logined, while the test plays the server. The fake connection answers nothing by itself: a test
// calls connected, reply, serverError or closed, and the client reacts inside that call. A Close
// by the client is different, because its result waits in the fake until deliver(). Time passes
// only through frames(), which also calls CheckCache, so time-outs and delayed retries need it.
// What the player would see is read from the recording links.
const CmdEntry* entry(const char* group, const char* name) {
    return cmd::get(group, name);
}

// A code that is present but unusable must not look like a missing one, or a failure would pass
// for success. 7.0 is read as 7, the text "0x07" is not parsed, and 1e300 does not fit 64 bits. A
// missing code, or an error that is no object, gives nothing.
TEST(NetReply, AnErrorCodeThatIsNoNumberIsStillAnError) {
    const std::pair<Json, std::optional<std::int64_t>> cases[] = {
        {Json{{"code", 0x0a}}, 0x0a},
        {Json{{"code", 7.0}}, 7},
        {Json{{"code", "0x07"}}, NetReply::kUnreadableCode},
        {Json{{"code", nullptr}}, NetReply::kUnreadableCode},
        {Json{{"code", Json::array({1})}}, NetReply::kUnreadableCode},
        {Json{{"code", 1e300}}, NetReply::kUnreadableCode},
        {Json{{"msg", "no code"}}, std::nullopt},
        {Json("not an object"), std::nullopt},
    };
    for (const auto& [err, code] : cases) {
        NetReply r;
        r.err = err;
        EXPECT_EQ(r.errCode(), code) << err.dump();
    }
    EXPECT_EQ(NetReply{}.errCode(), std::nullopt);
}

class NetClientTest : public fwtest::FakeNetTest {
  protected:
    // Runs frames of the lobby tick or the login screen: each checks the cache.
    void frames(float seconds) {
        // Rounds to the nearest frame at 60 a second, so 1.9 s is 114 frames even if the float
        // product falls just short, and 1/60 s is one frame.
        const int n = static_cast<int>(seconds * 60.f + 0.5f);
        for (int i = 0; i < n; ++i) {
            env.runFrames(1);
            net->CheckCache();
        }
    }

    // The reference points into the fake's vector, so a later send may invalidate it, and
    // something must have been sent before.
    const FakeConnection::Sent& lastSent() { return fake->sent.back(); }

    // Logs in through a connection that the fake accepts.
    void login(NetClient::LoginCallback cb = [](const NetReply&) { return true; }) {
        // The client must be closed at this point. A failed ASSERT leaves only this helper, and
        // the calling test goes on.
        ASSERT_EQ(net->Login(loginRecord(), std::move(cb)), 0);
        ASSERT_EQ(net->getNetState(), NetState::Connecting);
        // Accepting the connection makes the client send its login record within this call, which
        // is why the next lines can already look at the last message.
        fake->connected(0);
        ASSERT_EQ(net->getNetState(), NetState::Loginning);
        ASSERT_EQ(lastSent().msgId, entry("auth", "login")->msg);
        fake->reply(lastSent().msgId, lastSent().tag, loginReply());
        ASSERT_EQ(net->getNetState(), NetState::Logined);
    }
};

TEST_F(NetClientTest, LogsInAndMatchesRepliesToTheirRequests) {
    std::vector<NetReply> got;
    login([&](const NetReply& r) {
        got.push_back(r);
        return true;
    });
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].cmd, entry("auth", "login"));
    EXPECT_EQ((*got[0].data)["updateData"]["uid"], 100001);
    EXPECT_EQ(links->uid, 100001u);
    EXPECT_EQ(FakeConnection::decode(fake->sent[0])["mac"], "dev");

    std::vector<NetReply> replies;
    ASSERT_EQ(net->SendData("auth", "config", {{"ignore", 1}},
                            [&](const NetReply& r) { replies.push_back(r); }),
              0);
    ASSERT_EQ(net->SendData("piggybank", "saving_pot", {},
                            [&](const NetReply& r) { replies.push_back(r); }),
              0);
    // These are copies, so they stay valid if the fake's vector grows.
    auto config = fake->sent[1];
    auto pot = fake->sent[2];
    EXPECT_EQ(FakeConnection::decode(config)["ignore"], 1);
    // The answers come in the opposite order to the requests. The second is sent under the error
    // message's id, so its tag is the one link to the config request, and the reply must still
    // name that command.
    fake->reply(pot.msgId, pot.tag, {{"save_cash", 7}});
    fake->serverError(config.tag, 0x0a);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].cmd, entry("piggybank", "saving_pot"));
    EXPECT_EQ((*replies[0].data)["save_cash"], 7);
    EXPECT_EQ(replies[0].code, 200);
    EXPECT_EQ(replies[1].cmd, entry("auth", "config"));
    EXPECT_FALSE(replies[1].data);
    EXPECT_EQ(replies[1].errCode(), 0x0a);
    // The fake gives 666 to messages under the server error id and 200 to others; the server's own
    // code, 0x0a, is kept in err.
    EXPECT_EQ(replies[1].code, 666);
    EXPECT_EQ(net->waitingCount(), 0u);
    // A command the catalogue lacks sends nothing and calls nothing.
    int calls = 0;
    EXPECT_EQ(net->SendData("super", "set_value", {}, [&](const NetReply&) { ++calls; }),
              fw::SendResult::NotSent);
    EXPECT_EQ(calls, 0);
}

TEST_F(NetClientTest, AStopCodeRefusesEverySendAtOnce) {
    login();
    // With an argument isStopServer sets the code; without one it reads it.
    net->isStopServer(10053);
    std::optional<NetReply> got;
    const std::size_t sentBefore = fake->sent.size();
    // The callback runs before SendData returns, and both carry the stop code. The login itself is
    // untouched: the state stays Logined and nothing reaches the connection.
    EXPECT_EQ(net->SendData(entry("auth", "update"), {}, [&](const NetReply& r) { got = r; }),
              10053);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->socket, 2);
    EXPECT_EQ(got->code, 10053);
    EXPECT_EQ(got->status, "Send Failed");
    EXPECT_EQ(net->getNetState(), NetState::Logined);
    EXPECT_EQ(fake->sent.size(), sentBefore);
    // The next connection attempt clears it.
    EXPECT_EQ(net->isStopServer(), 10053);
    // The close has to be delivered first, so that the Login below starts a new attempt instead of
    // meeting the old connection.
    net->Close();
    fake->deliver();
    net->Login(loginRecord());
    EXPECT_EQ(net->isStopServer(), std::nullopt);
}

TEST_F(NetClientTest, SendsBeforeTheLoginGoOutRightAfterItBeforeTheLoginCallback) {
    std::optional<std::size_t> sentWhenCalled;
    ASSERT_EQ(net->Login(loginRecord(),
                         [&](const NetReply&) {
                             sentWhenCalled = fake->sent.size();
                             return true;
                         }),
              0);
    EXPECT_EQ(net->SendData(entry("auth", "update"), {}), fw::SendResult::Queued);  // connecting
    fake->connected(0);
    EXPECT_EQ(net->SendData(entry("auth", "config"), {}), fw::SendResult::Queued);  // logging in
    EXPECT_EQ(net->cachedCount(), 2u);
    // Login while logging in sends nothing, but the record replaces the held one.
    EXPECT_EQ(net->Login(loginRecord(9)), 0);
    EXPECT_EQ(net->getLogin()->at("port"), 9);
    ASSERT_EQ(fake->sent.size(), 1u);

    fake->reply(fake->sent[0].msgId, fake->sent[0].tag, loginReply());
    // The three messages are the login and the two cached requests in the order they were made.
    // The callback saw the same count of 3, so the cache was emptied before it ran.
    ASSERT_EQ(fake->sent.size(), 3u);
    EXPECT_EQ(fake->sent[1].msgId, entry("auth", "update")->msg);
    EXPECT_EQ(fake->sent[2].msgId, entry("auth", "config")->msg);
    EXPECT_EQ(sentWhenCalled, 3u);
    EXPECT_EQ(net->cachedCount(), 0u);
}

TEST_F(NetClientTest, ASendAfterCloseWaitsForTheNextLogin) {
    login();
    std::vector<NetReply> cached;
    net->SendData(entry("auth", "update"), {});  // waiting when the connection closes
    // Close forgets the login record at once, while the native close is reported later, by
    // deliver(). A send in between has no record to log in with and stays in the cache.
    net->Close();
    EXPECT_EQ(net->getLogin(), nullptr);
    EXPECT_EQ(
        net->SendData(entry("auth", "config"), {}, [&](const NetReply& r) { cached.push_back(r); }),
        -1);
    fake->deliver();
    EXPECT_EQ(net->getNetState(), NetState::Closed);
    EXPECT_EQ(net->cachedCount(), 1u);
    login();
    // The last message is the cached config request. The update that was waiting at the close
    // failed there and is not sent again.
    EXPECT_EQ(fake->sent.back().msgId, entry("auth", "config")->msg);
    EXPECT_TRUE(cached.empty());
}

TEST_F(NetClientTest, LoginWhileLoggedInKeepsTheConnection) {
    login();
    // The new record is kept for a later login, but nothing is sent and no second connection is
    // opened. Connect behaves alike: it returns 0 without reaching the native layer.
    EXPECT_EQ(net->Login(loginRecord(8002)), 0);
    EXPECT_EQ(net->getLogin()->at("port"), 8002);
    EXPECT_EQ(fake->sent.size(), 1u);
    EXPECT_EQ(net->Connect("h", 8001, {}), 0);
    EXPECT_EQ(fake->connects.size(), 1u);
}

TEST_F(NetClientTest, TheLobbyRetriesEveryTwoSecondsAndLogsOutAtTheFifthFailure) {
    links->lobby = true;
    net->Login(loginRecord());
    for (int attempt = 1; attempt <= 4; ++attempt) {
        ASSERT_EQ(fake->connects.size(), static_cast<std::size_t>(attempt));
        fake->connected(10061);
        EXPECT_TRUE(links->boxes.empty()) << attempt;
        // 1.9 s is just short of the two-second delay, and the 0.2 s after it carries the clock
        // past it. Together they fix the delay from both sides.
        frames(1.9f);
        EXPECT_EQ(fake->connects.size(), static_cast<std::size_t>(attempt)) << "retried too soon";
        frames(0.2f);
    }
    // The four retries have opened a fifth connection. Its failure shows the box and sets the stop
    // code instead of planning another attempt.
    fake->connected(10061);
    ASSERT_EQ(links->boxes.size(), 1u);
    EXPECT_EQ(links->boxes[0].kind, "logout");
    EXPECT_EQ(links->boxes[0].text, "连接服务器失败：服务器正在维护中");
    EXPECT_EQ(links->boxes[0].stopCode, 10061);
    EXPECT_EQ(net->isStopServer(), 10061);
    frames(3.f);
    EXPECT_EQ(fake->connects.size(), 5u);  // no more attempts
    EXPECT_GT(links->loadingShown, 0);
}

TEST_F(NetClientTest, AConnectionLostInTheLobbyIsTakenUpAgainAtOnce) {
    links->lobby = true;
    net->Login(loginRecord());
    // 5.1 s is just over the five-second limit. The fake then holds the interrupted result until
    // deliver(), and the two-second delay starts from there.
    frames(5.1f);  // the first attempt times out: the client closes it itself
    fake->deliver();
    frames(2.1f);
    ASSERT_EQ(fake->connects.size(), 2u);
    fake->connected(0);
    fake->reply(lastSent().msgId, lastSent().tag, loginReply());
    ASSERT_EQ(net->getNetState(), NetState::Logined);

    eng::logging::Capture log;
    fake->closed(eng::socketcode::kConnReset);  // nothing waited, nothing cached
    EXPECT_TRUE(log.contains("socket: the connection was lost"));
    ASSERT_EQ(fake->connects.size(), 3u);  // at once, not at the next request
    // The attempts then follow the lobby's rule: again after 2 s, the fifth failure logs out.
    for (int attempt = 1; attempt <= 4; ++attempt) {
        fake->connected(10061);
        frames(2.1f);
    }
    fake->connected(10061);
    ASSERT_EQ(links->boxes.size(), 1u);
    EXPECT_EQ(links->boxes[0].stopCode, 10061);
    // The sum is 2 connections before the loss, 1 at once after it, and 4 delayed retries. The
    // timed-out first attempt is not counted into this row.
    EXPECT_EQ(fake->connects.size(), 7u);
}

TEST_F(NetClientTest, ClosesTheClientAskedForOrAStopCodeStartNoReconnection) {
    links->lobby = true;
    login();
    // The stop code is set while logged in, so the loss that follows is the kind the lobby would
    // otherwise take up again at once.
    net->isStopServer(10053);
    fake->closed(eng::socketcode::kConnReset);
    EXPECT_EQ(fake->connects.size(), 1u);

    net->isStopServer(0);
    net->Login(loginRecord());
    fake->connected(0);
    fake->reply(lastSent().msgId, lastSent().tag, loginReply());
    net->Close();  // the logout
    // Without this the close would still be pending and the count below would prove nothing.
    fake->deliver();
    EXPECT_EQ(fake->connects.size(), 2u);

    // Off the lobby a lost connection waits for the next request, as before.
    links->lobby = false;
    net->Login(loginRecord());
    fake->connected(0);
    fake->reply(lastSent().msgId, lastSent().tag, loginReply());
    fake->closed(eng::socketcode::kConnReset);
    EXPECT_EQ(fake->connects.size(), 3u);
}

TEST_F(NetClientTest, OnIosTheNetworkCheckIsTheRootViewControllers) {
    eng::platform::TargetScope ios(eng::platform::kIPhone);
    eng::FakeBridge bridge;
    eng::BridgeScope scope(bridge);
    for (const auto& [answer, up] : std::vector<std::pair<Json, bool>>{
             {Json("true"), true}, {Json(true), true}, {Json("false"), false}, {Json(), false}}) {
        // The answer is copied into the lambda by an init-capture, since C++17 does not let a
        // lambda capture a structured binding directly. The text "true" and the JSON value true
        // both count as connected; null counts as not connected.
        bridge.onIos(
            "checkNetworkConnected",
            [answer = answer](const Json&, const eng::NativeBridge::Listener&) { return answer; });
        EXPECT_EQ(net->checkIsInternet(), up) << answer.dump();
    }
    // Four checks make four bridge calls, so an earlier answer is not reused.
    EXPECT_EQ(bridge.count("checkNetworkConnected"), 4u);
}

TEST_F(NetClientTest, AWaitingSendBringsThePendingReconnectionForward) {
    links->lobby = true;
    int calls = 0;
    net->Login(loginRecord(), [&](const NetReply& r) {
        ++calls;
        EXPECT_TRUE(r.data);
        return true;
    });
    fake->connected(10060);                      // a retry is due in 2 s
    net->SendData(entry("auth", "update"), {});  // at once, with the login's own callback
    ASSERT_EQ(fake->connects.size(), 2u);
    fake->connected(0);
    // The first connection was refused before anything could be sent, so sent[0] is the login of
    // the second one.
    fake->reply(fake->sent[0].msgId, fake->sent[0].tag, loginReply());
    // Three seconds go past the moment when the first retry was due. If it had not been cancelled,
    // a third connection or a second callback would show here.
    frames(3.f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(fake->connects.size(), 2u);  // the delayed retry does not run as well
    EXPECT_EQ(fake->sent.back().msgId, entry("auth", "update")->msg);
}

TEST_F(NetClientTest, ASuccessBetweenLobbyFailuresStartsTheCountAgain) {
    links->lobby = true;
    net->Login(loginRecord());
    for (int i = 0; i < 4; ++i) {
        fake->connected(10060);
        frames(2.1f);
    }
    // The last retry of the loop left a fifth attempt open, which is accepted here. No login reply
    // follows: the accepted connection alone is enough to start the count again, so eight refusals
    // in this test never make five in a row.
    fake->connected(0);
    fake->closed(10054);
    // The close after a success: a cached send brings the next login, which fails four times.
    net->SendData(entry("auth", "update"), {});
    for (int i = 0; i < 4; ++i) {
        fake->connected(10060);
        frames(2.1f);
    }
    EXPECT_TRUE(links->boxes.empty());
}

// A server that accepts every connection and every login, then drops the connection.
class DropAfterLoginTest : public NetClientTest {
  protected:
    // Counts messages under the login's id over everything sent so far, so it holds only while the
    // fake's list is not cleared.
    int logins() const {
        int n = 0;
        for (const auto& s : fake->sent) n += s.msgId == entry("auth", "login")->msg;
        return n;
    }
    // One frame of the lobby, then what the server does with what came.
    void frame() {
        // The client's timers run first. Accepting a connection makes it send its login at once,
        // so one call can connect, log in and drop the connection, and the next reconnection is
        // seen by the following call.
        frames(1.f / 60.f);
        if (fake->state == FakeConnection::State::Connecting) fake->connected(0);
        if (logins() > answered_) {
            ++answered_;
            fake->reply(lastSent().msgId, lastSent().tag, loginReply());
            fake->closed(eng::socketcode::kConnReset);
        }
    }
    void play(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.f); ++i) frame();
    }

    // How many logins the fake has answered. A test that answers one by hand must raise this too,
    // or frame() answers it again and drops the connection.
    int answered_ = 0;
};

TEST_F(DropAfterLoginTest, LossesBackOffAndTheFifthInARowLogsOut) {
    links->lobby = true;
    net->Login(loginRecord());
    // With losses at about 0, 0, 2 and 6 s there are four logins in these ten seconds. The bounds
    // of 3 and 5 leave room for waits that are not exact.
    play(10.f);
    // At once, then after about 2 s and 4 s: no storm of logins.
    EXPECT_GE(logins(), 3);
    EXPECT_LE(logins(), 5);
    EXPECT_TRUE(links->boxes.empty());
    // The scene that carried the wait goes; the reconnection still comes when it is due.
    env.director().replaceScene(eng::Scene::create());
    play(30.f);
    EXPECT_EQ(logins(), NetClient::kLobbyAttempts);
    ASSERT_EQ(links->boxes.size(), 1u);
    EXPECT_EQ(links->boxes[0].kind, "logout");
    EXPECT_EQ(links->boxes[0].text, "连接服务器失败：服务器关闭了连接");
    EXPECT_EQ(links->boxes[0].stopCode, eng::socketcode::kConnReset);
    // Sends after the box are refused; nothing connects again.
    EXPECT_EQ(net->SendData(entry("auth", "update"), {}), eng::socketcode::kConnReset);
    play(60.f);
    EXPECT_EQ(logins(), NetClient::kLobbyAttempts);
}

TEST_F(DropAfterLoginTest, WaitingSendsKeepTheWaitAndAConnectionThatHeldStartsTheRowAgain) {
    links->lobby = true;
    net->Login(loginRecord());
    frame();  // logged in and dropped: taken up again at once
    frame();  // and dropped again: now the client waits
    ASSERT_EQ(logins(), 2);
    EXPECT_EQ(net->SendData(entry("auth", "update"), {}), -1);
    // The cached request must not shorten the wait here, unlike the single refused connection in
    // the test above, or a server that drops each login would be flooded.
    play(1.9f);
    EXPECT_EQ(logins(), 2) << "a waiting send brought the reconnection forward";
    // This brings the time to 9.9 s, which covers the waits of about 2 s and 4 s and adds two
    // logins to the two at the start.
    play(8.f);
    ASSERT_EQ(logins(), 4);  // the wait of about 4 s has passed as well

    // The fifth connection holds for a minute: its loss is the first of a new row.
    for (int i = 0; i < 15 * 60 && fake->state != FakeConnection::State::Connecting; ++i) {
        frames(1.f / 60.f);
    }
    ASSERT_EQ(fake->state, FakeConnection::State::Connecting);
    fake->connected(0);
    fake->reply(lastSent().msgId, lastSent().tag, loginReply());
    answered_ = logins();
    ASSERT_EQ(net->getNetState(), NetState::Logined);
    frames(static_cast<float>(NetClient::kStableSeconds));
    // Taken just before the loss, so the comparison shows a connection made inside closed() and
    // not by a later frame.
    const std::size_t connects = fake->connects.size();
    fake->closed(eng::socketcode::kConnReset);
    EXPECT_EQ(fake->connects.size(), connects + 1);  // at once, and no box
    // The row now stands at one loss. Dropped logins at about 0, 2 and 6 s bring it to four, and
    // the fifth would come after these ten seconds. Had the old row gone on, the loss above would
    // have been its fifth and shown the box.
    play(10.f);
    EXPECT_TRUE(links->boxes.empty());
}

TEST_F(NetClientTest, TheLoginScreenTriesEachOtherPortOnce) {
    Json rec = loginRecord(8001);
    rec["ports"] = {{"8001", 1}, {"8002", 2}};
    std::optional<NetReply> got;
    // Returning false says that the player has not been told, so the client shows its own toast.
    // The callbacks below that return true suppress it.
    net->Login(rec, [&](const NetReply& r) {
        got = r;
        return false;
    });
    // The refusal of 8001 moves straight on to 8002, without a delay and without calling the
    // callback. Off the lobby there is no timed retry, so the second refusal ends the login.
    fake->connected(10061);
    ASSERT_EQ(fake->connects.size(), 2u);
    EXPECT_EQ(fake->connects[1].second, 8002);
    EXPECT_FALSE(got);
    fake->connected(10061);  // the only port left fails: reported at once
    ASSERT_EQ(fake->connects.size(), 2u);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->socket, 1);
    EXPECT_EQ(got->status, "Connect Failed");
    EXPECT_EQ(got->code, 10061);
    EXPECT_EQ(links->toasts, std::vector<std::string>{"连接服务器失败：服务器正在维护中"});
}

TEST_F(NetClientTest, AnAttemptOverFiveSecondsIsReportedAsTimedOut) {
    std::optional<NetReply> got;
    net->Login(loginRecord(), [&](const NetReply& r) {
        got = r;
        return true;
    });
    frames(4.9f);
    EXPECT_EQ(fake->closes, 0);
    frames(0.2f);
    EXPECT_EQ(fake->closes, 1);
    fake->deliver();  // the native layer reports 10004 for the closed attempt
    ASSERT_TRUE(got);
    // The client closed the attempt itself, and reports its own reason, 10060, in place of the
    // code that the native layer gives.
    EXPECT_EQ(got->code, 10060);
    EXPECT_EQ(got->socket, 1);
    EXPECT_TRUE(links->toasts.empty());  // the callback told the player
}

TEST_F(NetClientTest, AnUnansweredRequestTimesOutWhateverElseIsSent) {
    login();
    std::optional<NetReply> lost;
    net->SendData(entry("auth", "update"), {}, [&](const NetReply& r) { lost = r; });
    // Steady traffic every 4 seconds, each answered.
    for (int i = 0; i < 3 && !lost; ++i) {
        frames(4.f);
        // The update request is sent at 0 s and stays unanswered, while these requests go out at
        // 4, 8 and 12 s at most. If traffic restarted the request's timer, it would outlive the
        // loop.
        net->SendData(entry("auth", "config"), {});
        fake->reply(lastSent().msgId, lastSent().tag, Json::object());
        // Brings in any close that the client made during the last four seconds; until then the
        // waiting request would not be failed.
        fake->deliver();
    }
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->socket, 0);
    EXPECT_EQ(lost->code, 10060);
    EXPECT_EQ(lost->status, "Socket Closed");
    EXPECT_EQ(links->toasts, std::vector<std::string>{"当前网络状态异常，请稍后再试！"});
}

// An error in the login's reply does not close the connection. After 0x01 the client counts as
// logged in; after 0x0b it is connected but must log in again.
TEST_F(NetClientTest, TheLoginsErrorCodeDecidesTheStateAfterIt) {
    struct Case {
        std::uint32_t code;
        int state;
    } cases[] = {{0x01, NetState::Logined}, {0x0b, NetState::Connected}};
    for (const Case& c : cases) {
        // Gives each case a fresh start. In the first pass there is no connection yet and the
        // close has nothing to end.
        net->Close();
        fake->deliver();
        std::optional<NetReply> got;
        net->Login(loginRecord(), [&](const NetReply& r) {
            got = r;
            return true;
        });
        fake->connected(0);
        fake->serverError(lastSent().tag, c.code);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->errCode(), c.code);
        EXPECT_EQ(net->getNetState(), c.state);
    }
    // Connected with a send waiting: the next frame logs in again.
    const std::size_t logins = fake->sent.size();
    // Login at once from Connected; the send itself is queued whatever the login answers.
    EXPECT_EQ(net->SendData(entry("auth", "update"), {}), fw::SendResult::Queued);
    // The connection is still open, so the login goes out within SendData, and it is the one new
    // message. The update stays cached until that login is answered.
    EXPECT_EQ(fake->sent.size(), logins + 1);
    EXPECT_EQ(lastSent().msgId, entry("auth", "login")->msg);
}

TEST_F(NetClientTest, AfterTheExitHookNothingIsSentOrStarted) {
    login();
    std::optional<NetReply> waiting;
    net->SendData(entry("auth", "update"), {}, [&](const NetReply& r) { waiting = r; });
    // From here new requests are refused without a callback, but the one already waiting is still
    // owed its end.
    net->onExit();
    int calls = 0;
    EXPECT_EQ(net->SendData(entry("auth", "config"), {}, [&](const NetReply&) { ++calls; }),
              fw::SendResult::NotSent);
    EXPECT_EQ(net->Login(loginRecord()), -1);
    EXPECT_EQ(net->Connect("h", 1, {}), -1);
    // The loss fails the waiting request as usual, yet shows no toast and starts no reconnection.
    // The second of frames below gives a delayed retry the time to appear.
    fake->closed(10054);
    ASSERT_TRUE(waiting);  // still failed
    EXPECT_EQ(waiting->socket, 0);
    EXPECT_TRUE(links->toasts.empty());
    frames(1.f);
    EXPECT_EQ(fake->connects.size(), 1u);
    EXPECT_EQ(calls, 0);
}

TEST_F(NetClientTest, AFailedDeviceIdentityStepStopsTheLogin) {
    // The step answers inside Login, before any connection is opened. The failure is reported like
    // a failed connection, with socket 1, and sets a stop code, so later sends are refused until a
    // new attempt.
    net->setDeviceIdentityStep(
        [](NetClient::DeviceIdentityDone done) { done(false, std::nullopt); });
    std::optional<NetReply> got;
    net->Login(loginRecord(), [&](const NetReply& r) {
        got = r;
        return true;
    });
    EXPECT_TRUE(fake->connects.empty());
    ASSERT_TRUE(got);
    EXPECT_EQ(got->code, 10051);
    EXPECT_EQ(got->socket, 1);
    ASSERT_EQ(links->boxes.size(), 1u);
    EXPECT_EQ(links->boxes[0].text, "服务器连接失败：请检查网络后再试");
    EXPECT_EQ(net->isStopServer(), 10051);
    EXPECT_EQ(net->getNetState(), NetState::Closed);
}

TEST_F(NetClientTest, TheDeviceIdentityStepGivesTheLoginItsDeviceId) {
    NetClient::DeviceIdentityDone later;
    // The step's answer is held back. Login returns with the state Connecting although the native
    // layer has not been asked yet; the connection starts when the answer comes.
    net->setDeviceIdentityStep(
        [&](NetClient::DeviceIdentityDone done) { later = std::move(done); });
    net->Login(loginRecord());
    EXPECT_EQ(net->getNetState(), NetState::Connecting);
    later(true, std::string("RISK-ID"));
    fake->connected(0);
    // The id from the step replaces the "dev" that the login record held.
    EXPECT_EQ(FakeConnection::decode(lastSent())["mac"], "RISK-ID");
}

TEST_F(NetClientTest, CloseDuringTheDeviceIdentityStepEndsTheAttempt) {
    NetClient::DeviceIdentityDone later;
    net->setDeviceIdentityStep(
        [&](NetClient::DeviceIdentityDone done) { later = std::move(done); });
    int calls = 0;
    net->Login(loginRecord(), [&](const NetReply& r) {
        ++calls;
        EXPECT_EQ(r.socket, 1);
        return true;
    });
    // No native connection exists, so none will report the close. The client must end the login
    // itself: the callback runs inside Close, without deliver().
    net->Close();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(net->getNetState(), NetState::Closed);
    later(true, std::nullopt);  // too late: nothing starts
    EXPECT_TRUE(fake->connects.empty());
    EXPECT_EQ(calls, 1);
}

TEST_F(NetClientTest, ARequestSentFromAFailedCallbackWaitsForTheNextLogin) {
    login();
    int failed = 0;
    net->SendData(entry("auth", "update"), {}, [&](const NetReply& r) {
        ++failed;
        EXPECT_EQ(r.socket, 0);
        // Queued, though the login it starts is under way.
        EXPECT_EQ(net->SendData(entry("auth", "config"), {}), fw::SendResult::Queued);
    });
    // The callback sends while the client is still handling the loss. That request must go to the
    // cache and not join the requests being failed, or it would be failed along with them.
    fake->closed(10054);
    EXPECT_EQ(failed, 1);
    // The deferred send started a login, which is under way.
    EXPECT_EQ(fake->connects.size(), 2u);
    EXPECT_EQ(net->cachedCount(), 1u);
}

TEST_F(NetClientTest, AnUndecodableReplyStillEndsItsRequest) {
    login();
    std::optional<NetReply> got;
    net->SendData(entry("piggybank", "saving_pot"), {}, [&](const NetReply& r) { got = r; });
    // The payload does not fit the reply's schema. The tag still finds the request, which ends
    // with socket 2 and code 10041, while the connection and the login stay as they are.
    fake->receive(lastSent().msgId, lastSent().tag, eng::DataBuffer(5));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->socket, 2);
    EXPECT_EQ(got->code, 10041);
    EXPECT_EQ(net->getNetState(), NetState::Logined);
    // A reply under an id the catalogue lacks, likewise.
    got.reset();
    net->SendData(entry("auth", "update"), {}, [&](const NetReply& r) { got = r; });
    // The id gives no schema to decode with, so the tag alone leads back to the waiting request.
    fake->receive(cmd::msgId(6, 1), lastSent().tag, eng::DataBuffer());
    ASSERT_TRUE(got);
    EXPECT_EQ(got->socket, 2);
}

TEST_F(NetClientTest, AFailedDeviceTokenConfirmationUndoesTheLogin) {
    net->setDeviceTokenStep([](std::function<void(bool)> done) { done(false); });
    std::optional<NetReply> got;
    net->Login(loginRecord(), [&](const NetReply& r) {
        got = r;
        return true;
    });
    fake->connected(0);
    // The server accepted the login, but the token step then refuses. The callback gets error 701
    // and no data, so the caller can't take the login as done.
    fake->reply(lastSent().msgId, lastSent().tag, loginReply());
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->data);
    EXPECT_EQ(got->errCode(), 701);
    // The client has asked for the close, but the fake has not delivered it, so the state is
    // Closing and not yet Closed.
    EXPECT_EQ(net->getNetState(), NetState::Closing);
    EXPECT_EQ(links->toasts, std::vector<std::string>{"验证失败：请检查网络重启应用"});
}

TEST_F(NetClientTest, ALoginWithoutCallbackHandsTheBaseRecordOn) {
    login();
    fake->closed(10054);
    net->SendData(entry("auth", "update"), {});  // brings a login without callback
    fake->connected(0);
    fake->reply(fake->sent.back().msgId, fake->sent.back().tag, loginReply(42));
    // The first login had a callback and left this list alone. The one record is from the second
    // login, as its uid 42 shows.
    ASSERT_EQ(links->baseData.size(), 1u);
    EXPECT_EQ(links->baseData[0].uid, 42u);
}

// Every request ends exactly once, whatever mix of replies, errors, closes, time-outs,
// deferrals and logouts happens.
TEST_F(NetClientTest, EveryCallbackRunsExactlyOnceOverRandomRuns) {
    // The seed is fixed and the generator's sequence is set by the standard, so a failing run can
    // be repeated.
    std::mt19937 rng(20240601);
    for (int run = 0; run < 60; ++run) {
        links->lobby = run % 2 == 1;  // the lobby reconnects, the login screen does not
        std::map<int, int> calls;
        int issued = 0;
        auto send = [&] {
            const int id = issued++;
            // Set before the send, since the callback may run inside SendData. It also keeps a
            // request whose callback never runs in the map, with a count of 0, so the final check
            // finds it.
            calls[id] = 0;
            const CmdEntry* e =
                rng() % 2 ? entry("auth", "update") : entry("piggybank", "saving_pot");
            net->SendData(e, {}, [&calls, id](const NetReply&) { ++calls[id]; });
        };
        for (int step = 0; step < 60; ++step) {
            switch (rng() % 10) {
                case 0:
                case 1:
                    send();
                    break;
                case 2:
                    if (fake->state == FakeConnection::State::Connecting)
                        fake->connected(rng() % 3 ? 0 : 10061);
                    break;
                case 3:
                case 4:
                    if (!fake->sent.empty()) {
                        // The pick may be a request that was answered already or belongs to an
                        // earlier connection. Such a late or repeated answer must not run a
                        // callback again.
                        const auto& s = fake->sent[rng() % fake->sent.size()];
                        if (s.msgId == entry("auth", "login")->msg) {
                            fake->reply(s.msgId, s.tag, loginReply());
                        } else if (rng() % 3 == 0) {
                            fake->serverError(s.tag, 0x09);
                        } else {
                            fake->reply(s.msgId, s.tag, Json::object());
                        }
                    }
                    break;
                case 5:
                    if (fake->state == FakeConnection::State::Open && rng() % 3 == 0)
                        fake->closed(10054);
                    break;
                case 6:
                    // Zero to three seconds at a time; several such steps together can pass the
                    // two-second retry and the five-second limit.
                    frames(static_cast<float>(rng() % 4));
                    break;
                case 7:
                    if (rng() % 4 == 0) net->Close();
                    break;
                case 8:
                    // Close forgets the login record, so this logs in at the start of a run and
                    // after a logout, but leaves a login in progress alone.
                    if (!net->getLogin()) net->Login(loginRecord());
                    break;
                default:
                    fake->deliver();
                    break;
            }
        }
        // Bring everything to an end: a logout, then the native close.
        net->Close();
        fake->deliver();
        // A callback or a cached request may have started a new connection during the delivery
        // above. It is refused or closed here, so that no request is left waiting on it.
        if (fake->state == FakeConnection::State::Connecting) fake->connected(10061);
        if (fake->state == FakeConnection::State::Open) fake->closed(0);
        fake->deliver();
        // The callbacks hold a reference to this run's map, so they must have run before it goes
        // out of scope. The check covers 0 calls as well as 2.
        for (const auto& [id, n] : calls) {
            ASSERT_EQ(n, 1) << "run " << run << " request " << id;
        }
        // The client and the fake serve all 60 runs. Without this, a later run could answer a
        // request from an earlier one.
        fake->sent.clear();
    }
}

}  // namespace
}  // namespace fw
