// The socket client over real loopback TCP against the stand-in game server, both pumped
// from the test's frame loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "app/network/NetClient.h"
#include "app/network/NetTestSupport.h"
#include "app/network/SystemMessages.h"
#include "engine/base/Log.h"
#include "engine/net/Framing.h"
#include "engine/net/NativeConnection.h"
#include "engine/scene/Scene.h"
#include "standin/game/GameServer.h"
#include "standin/world/Accounts.h"
#include "support/TestEnv.h"

namespace fw {
namespace {

using fwtest::RecordingLinks;
using standin::game::GameServer;
namespace script = standin::game::script;

class StandinLoopback : public ::testing::Test {
  protected:
    // The scene runs before the server attaches, because client and server both advance with the
    // frames of this environment.
    explicit StandinLoopback(GameServer::Options options = {}) : server(std::move(options)) {
        env.director().runWithScene(eng::Scene::create());
        server.attach();
        auto l = std::make_unique<RecordingLinks>();
        // Taken before the move below hands the object to the client. The test only looks at it
        // from then on.
        links = l.get();
        net = std::make_unique<NetClient>(eng::NativeConnection::create(), std::move(l));
    }

    // Frames without moving the clock, each with the socket client's check, until `done`.
    template <class Pred>
    bool pumpUntil(Pred done) {
        // The clock stands still while this waits, so timeouts and delayed retries do not run out.
        // Tests that need time to pass call runFrames themselves.
        return fwtest::pumpUntil(env, *net, done);
    }

    // Port 0 stands for the server's own first choice. The real port is known only once the server
    // is up, so it is filled in here.
    Json record(int port = 0) {
        Json r = fwtest::loginRecord(port ? port : server.port());
        r["host"] = server.host();
        return r;
    }

    // Turns the callback into a return value by running frames until it fires. If it never does,
    // the failure is recorded and the result is empty, so callers check it before reading.
    std::optional<NetReply> login(const Json& rec) {
        std::optional<NetReply> got;
        net->Login(rec, [&](const NetReply& r) {
            got = r;
            return true;
        });
        EXPECT_TRUE(pumpUntil([&] { return got.has_value(); }));
        return got;
    }

    // Sends a command and waits for its callback.
    std::optional<NetReply> request(const char* group, const char* name, const Json& data = {}) {
        // Shared with the callback, so an answer that comes after the wait has given up still has
        // somewhere to go.
        auto got = std::make_shared<std::optional<NetReply>>();
        net->SendData(group, name, data, [got](const NetReply& r) { *got = r; });
        EXPECT_TRUE(pumpUntil([&] { return got->has_value(); }));
        return *got;
    }

    // Members are destroyed in reverse order: the client goes first, then the server, and the
    // environment whose frames both rely on goes last.
    fwtest::TestEnv env;
    GameServer server;
    RecordingLinks* links = nullptr;
    std::unique_ptr<NetClient> net;
};

TEST_F(StandinLoopback, LogsInAndExchangesRequestsAndReplies) {
    auto first = login(record());
    ASSERT_TRUE(first && first->data) << (first ? first->status : "no reply");
    EXPECT_EQ(net->getNetState(), NetState::Logined);
    const std::uint64_t uid = (*first->data)["updateData"]["uid"].get<std::uint64_t>();
    // The world starts empty, so the first login creates the first account and is marked fresh.
    EXPECT_EQ(uid, standin::world::accounts::kFirstUid);
    EXPECT_EQ((*first->data)["fresh_acc"], true);
    EXPECT_EQ(links->uid, uid);

    auto update = request("auth", "update", {{"ignore", 0}});
    ASSERT_TRUE(update && update->data);
    EXPECT_EQ((*update->data)["uid"], uid);
    EXPECT_EQ(update->cmd, cmd::get("auth", "update"));

    // The same player on a second login.
    net->Close();
    // The close takes effect over some frames. The second login waits for it, so that it really
    // starts from a closed client.
    ASSERT_TRUE(pumpUntil([&] { return net->getNetState() == NetState::Closed; }));
    auto again = login(record());
    ASSERT_TRUE(again && again->data);
    EXPECT_EQ((*again->data)["updateData"]["uid"], uid);
    EXPECT_EQ((*again->data)["fresh_acc"], false);
    // The second login found the account of the first; a second row would mean the player was
    // created twice.
    EXPECT_EQ(server.world().transact(standin::world::accounts::count), 1);
}

TEST_F(StandinLoopback, ServerErrorsAndScriptedRepliesReachTheirRequest) {
    ASSERT_TRUE(login(record())->data);
    // A script set with once applies to a single request. The next one would get the server's
    // normal answer, so each case sets its own.
    server.once("auth", "update", script::error(0x0b));
    auto refused = request("auth", "update");
    EXPECT_EQ(refused->errCode(), 0x0b);
    server.once("auth", "update", script::reply({{"uid", 5}, {"redpack", 250}}));
    EXPECT_EQ((*request("auth", "update")->data)["redpack"], 250);
}

TEST_F(StandinLoopback, PushesAreAnnounced) {
    ASSERT_TRUE(login(record())->data);
    server.lastSession()->push("auth", "update", {{"uid", 9}, {"redpack", 3}});
    // A push has no callback to wait for, so the recorded event is what ends the wait.
    ASSERT_TRUE(pumpUntil([&] { return !links->events.empty(); }));
    EXPECT_EQ(links->events[0], "pshmsg");
}

TEST_F(StandinLoopback, EachSystemMessageArrives) {
    struct Case {
        const char* name;
        Json record;
        int stop;
        std::string box;
    } cases[] = {
        {"remote_login", {{"ignore", 0}}, 10054, "此账号在其它设备上登录，请注意账号安全"},
        {"system_defend", Json::object(), 10061, "服务器将进行维护"},
        {"system_iteration", Json::object(), 10051, "请重启客户端更新"},
        {"frozen", Json::object(), 10053, "当前网络异常，请重新登录"},
        {"kick", Json::object(), 10053, "网络连接失败，请重新登录"},
        {"frozenEx", {{"frozen_sec", 3660}}, 10053, sysmsg::frozenExText({{"frozen_sec", 3660}})},
        {"under_age", Json::object(), 10053, sysmsg::kAntiAddictionText},
    };
    // One login serves the whole list, because none of these messages closes the connection.
    ASSERT_TRUE(login(record())->data);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Code and boxes are cleared before sending, so the wait below cannot end on what the
        // previous message left behind.
        net->isStopServer(0);
        links->boxes.clear();
        server.lastSession()->sendSystem(c.name, c.record);
        ASSERT_TRUE(pumpUntil([&] { return !links->boxes.empty(); }));
        EXPECT_EQ(links->boxes[0].text, c.box);
        EXPECT_EQ(net->isStopServer(), c.stop);
    }
    // The notices of the marquee, and the messages that answer a request.
    server.lastSession()->sendSystem(
        "system_notic", Json::array({{{"noticId", 3}, {"msg", "公告"}}, {{"noticId", 4}}}));
    ASSERT_TRUE(pumpUntil([&] { return !links->notices.empty(); }));
    EXPECT_EQ(links->notices[0].size(), 2u);

    struct Reply {
        const char* name;
        Json record;
        std::string box;
    } replies[] = {
        {"need_check", {{"uid", 1}, {"real_name", 0}}, sysmsg::kAntiAddictionText},
        {"login_debar", {{"mac_ice", 0}, {"login_flag", 1}}, "登录设备已达上限"},
        {"ac_hint", {{"hint", "版本过旧"}}, "版本过旧"},
    };
    for (const Reply& r : replies) {
        SCOPED_TRACE(r.name);
        // These messages answer a login, so each round needs a new one and first gives up the old
        // connection.
        net->Close();
        ASSERT_TRUE(pumpUntil([&] { return net->getNetState() == NetState::Closed; }));
        links->boxes.clear();
        // The message takes the place of the login's normal reply and goes out under its tag.
        server.once("auth", "login", script::system(r.name, r.record));
        auto ended = login(record());
        ASSERT_TRUE(ended);
        EXPECT_EQ(ended->socket, 2);  // refused by the stop code the message set
        ASSERT_EQ(links->boxes.size(), 1u);
        EXPECT_EQ(links->boxes[0].text, r.box);
    }
}

TEST_F(StandinLoopback, ALostConnectionFailsItsRequestsAndTheNextSendReconnects) {
    ASSERT_TRUE(login(record())->data);
    server.once("auth", "update", script::closeConnection());
    auto lost = request("auth", "update");
    ASSERT_TRUE(lost);
    // Socket 0 with the reset code tells a lost connection from a refusal, which has socket 2.
    EXPECT_EQ(lost->socket, 0);
    EXPECT_EQ(lost->code, eng::socketcode::kConnReset);
    EXPECT_EQ(links->toasts, std::vector<std::string>{"当前网络状态异常，请稍后再试！"});
    // The next send waits for a new login on a new connection, then goes out.
    auto back = request("auth", "update");
    ASSERT_TRUE(back && back->data);
    // Two connections in all: the first login's and the one the request opened for itself, without
    // the test calling login again.
    EXPECT_EQ(server.accepted(), 2u);
    EXPECT_EQ(net->getNetState(), NetState::Logined);
}

TEST_F(StandinLoopback, ALateReplyTimesOutAndAGarbledStreamCloses) {
    ASSERT_TRUE(login(record())->data);
    server.once("auth", "update", script::delay(server, 30));
    std::optional<NetReply> late;
    net->SendData("auth", "update", {}, [&](const NetReply& r) { late = r; });
    // 400 frames are about 6.7 seconds of clock, so the timeout has to fire within that span. The
    // loop stops as soon as it does.
    for (int i = 0; i < 400 && !late; ++i) {
        env.runFrames(1);  // the clock moves 1/60 s a frame
        // Called by hand because this loop does not go through pumpUntil, which makes this check
        // itself. Here it is what finds the request overdue.
        net->CheckCache();
    }
    ASSERT_TRUE(late);
    EXPECT_EQ(late->socket, 0);
    EXPECT_EQ(late->code, 10060);

    ASSERT_TRUE(request("auth", "update")->data);  // logged in again
    server.once("auth", "update", script::garbage());
    auto broken = request("auth", "update");
    EXPECT_EQ(broken->socket, 0);
    // Bytes that make no sense end the connection as a protocol error, and the waiting request is
    // told so at once rather than left to time out.
    EXPECT_EQ(broken->code, eng::socketcode::kProtocol);
}

// ---- a server that misbehaves

TEST_F(StandinLoopback, AnEmptySystemMessageUnderAStrangeTagIsIgnored) {
    ASSERT_TRUE(login(record())->data);
    for (const char* name : {"login_debar", "ac_hint", "need_check", "frozenEx"}) {
        SCOPED_TRACE(name);
        // Sent raw to get past the server's own encoding, which starts from a record. No request
        // of the client has the tag 4242.
        server.lastSession()->sendRaw(cmd::get("sysmsg", name)->msg, 4242, eng::DataBuffer());
        // Answered after the message: when it comes, the message was read and dropped.
        auto after = request("auth", "update");
        ASSERT_TRUE(after && after->data);
        EXPECT_TRUE(links->boxes.empty());
        EXPECT_EQ(net->isStopServer(), std::nullopt);
        EXPECT_EQ(links->autoLogin, std::nullopt);
        EXPECT_EQ(net->getNetState(), NetState::Logined);
    }
    EXPECT_EQ(server.accepted(), 1u);
}

TEST_F(StandinLoopback, AFrameCutShortByACloseIsLoggedAndTheLobbyReconnectsAtOnce) {
    ASSERT_TRUE(login(record())->data);
    // In the lobby a lost connection is taken up again at once; elsewhere it waits for the next
    // send, as in the test of the lost connection.
    links->lobby = true;
    // Has to exist before the connection breaks, since the lines checked below are written while
    // the frames run.
    eng::logging::Capture log;
    // A header announcing 100 bytes, 10 of them, and the end of the connection.
    std::vector<std::uint8_t> cut(eng::kFrameHeaderSize + 10, 0);
    // The header promises 100 bytes but only 10 follow. With the 12 of the header itself, the
    // client has read 22 when the stream ends, which is the number in the log line.
    eng::writeFrameHeader(cut.data(), {100, cmd::get("auth", "update")->msg, 0});
    server.lastSession()->sendBytes(cut);
    server.lastSession()->close();
    // No request waits and none is made: the lobby takes the connection up by itself.
    ASSERT_TRUE(pumpUntil([&] { return links->baseData.size() == 1; }));
    EXPECT_TRUE(log.contains("the connection ended inside a message, after 22 of its bytes"));
    EXPECT_TRUE(log.contains("socket: the connection was lost"));
    EXPECT_EQ(server.accepted(), 2u);
    EXPECT_EQ(net->getNetState(), NetState::Logined);
    EXPECT_TRUE(links->boxes.empty());
}

TEST_F(StandinLoopback, AServerThatClosesEveryLoginSeesAFewLoginsAndThePlayerTheBox) {
    ASSERT_TRUE(login(record())->data);
    links->lobby = true;
    // Unlike once, this holds for every login that follows, so no reconnect can succeed.
    server.inject("auth.login", script::closeConnection());
    const std::uint32_t loginId = cmd::get("auth", "login")->msg;
    auto logins = [&] {
        const auto& seen = server.requestLog();
        // Takes off the first login, which succeeded, and leaves only the attempts made after the
        // loss.
        return std::count(seen.begin(), seen.end(), loginId) - 1;
    };
    server.lastSession()->close();
    // Ten seconds of the lobby, the clock moving 1/60 s a frame.
    for (int i = 0; i < 600; ++i) {
        env.runFrames(1);
        net->CheckCache();
        // The loop runs faster than real time, so it gives way to let the loopback traffic move
        // between frames.
        std::this_thread::yield();
    }
    // At least two shows that the client keeps trying; at most five over 600 frames shows that it
    // spaces its attempts instead of connecting on every frame.
    EXPECT_GE(logins(), 2);
    EXPECT_LE(logins(), 5);
    // The row of losses ends in the box that logs out, and nothing connects after it.
    ASSERT_TRUE(pumpUntil([&] {
        // The clock is moved inside the condition because pumpUntil does not move it, and the
        // remaining attempts wait for time to pass.
        env.runFrames(1);
        return !links->boxes.empty();
    }));
    EXPECT_EQ(links->boxes[0].kind, "logout");
    // The text is built from the code in the box itself, so the test does not depend on which
    // socket error the system reported.
    EXPECT_EQ(links->boxes[0].text, "连接服务器失败：" + cmd::socket(*links->boxes[0].stopCode));
    const std::size_t accepted = server.accepted();
    // Another ten seconds of clock: an attempt still scheduled would show up as a further accepted
    // connection.
    for (int i = 0; i < 600; ++i) env.runFrames(1);
    EXPECT_EQ(server.accepted(), accepted);
}

TEST_F(StandinLoopback, TheLoginAfterARealNameCertificationIsSentAndAnswered) {
    server.once("auth", "login", script::system("need_check", {{"uid", 77}, {"real_name", 1}}));
    auto demanded = login(record());
    ASSERT_TRUE(demanded);
    // The demand ends the login as refused, yet the connection stays up, and the second login
    // below relies on that.
    EXPECT_EQ(demanded->socket, 2);
    EXPECT_EQ(links->events, std::vector<std::string>{"openRealNameCheck"});
    EXPECT_EQ(net->getNetState(), NetState::Connected);
    // The certification succeeded: the login road logs in again.
    auto after = login(record());
    ASSERT_TRUE(after && after->data) << (after ? after->status : "no reply");
    EXPECT_EQ(net->getNetState(), NetState::Logined);
    EXPECT_EQ(server.accepted(), 1u);  // on the connection that stayed open
    ASSERT_TRUE(request("auth", "update")->data);
}

class StandinRedirect : public StandinLoopback {
  protected:
    // The fixture is built without arguments, so a server with two ports needs a class of its own.
    // Each port is given as 0 and the real numbers are asked for later.
    StandinRedirect() : StandinLoopback(GameServer::Options{{0, 0}, true}) {}
};

TEST_F(StandinRedirect, ARedirectMovesTheLoginToTheOtherPort) {
    const int second = server.port(1);
    server.once("auth", "login", script::redirect(second));
    // The login names the first port, and its callback fires once the move is done, so the reply
    // is already the second port's.
    auto got = login(record(server.port(0)));
    ASSERT_TRUE(got && got->data);
    EXPECT_EQ(links->firstPort, second);
    EXPECT_EQ(net->getLogin()->at("port"), second);
    // Checked on the server's side as well: the session that answered was accepted on the second
    // port.
    EXPECT_EQ(server.lastSession()->localPort(), second);
}

}  // namespace
}  // namespace fw
