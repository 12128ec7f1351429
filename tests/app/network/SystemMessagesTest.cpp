// The server's system messages as the socket client handles them.
#include <gtest/gtest.h>

#include "app/network/NetClient.h"
#include "app/network/NetTestSupport.h"
#include "app/network/SystemMessages.h"
#include "engine/scene/Scene.h"
#include "support/TestEnv.h"

namespace fw {
namespace {

using fwtest::FakeConnection;
using fwtest::loginRecord;
using fwtest::loginReply;
using fwtest::RecordingLinks;

TEST(SystemMessageTexts, FreezeDurations) {
    // A part that is zero is left out of the text: 7200 seconds gives hours alone and 59 * 60
    // gives minutes alone. Thirty seconds still counts as one minute, so a running freeze never
    // reads as no time at all.
    struct Case {
        std::int64_t seconds;
        const char* duration;
    } cases[] = {{3660, "1小时1分钟"}, {7200, "2小时"}, {30, "1分钟"}, {59 * 60, "59分钟"}};
    for (const Case& c : cases) {
        EXPECT_EQ(sysmsg::frozenExText({{"frozen_sec", c.seconds}}),
                  std::string("观看广告过程中恶意点击或账号异常，该账号将在") + c.duration +
                      "后解封，若下次再恶意点击或其他违规操作该账号将被永久冻结！")
            << c.seconds;
    }
    // Zero seconds and a missing field mean the same thing: a freeze without an end.
    EXPECT_EQ(sysmsg::frozenExText({{"frozen_sec", 0}}), sysmsg::kPermanentFreezeText);
    EXPECT_EQ(sysmsg::frozenExText(Json::object()), sysmsg::kPermanentFreezeText);
}

TEST(SystemMessageTexts, LoginRefusalsByTheirFirstRule) {
    // The rows follow the order of the rules. A mac_ice other than 0 wins over login_flag, and
    // frozen wins over login_flag 1. Flags 0 and 3 then look at frozen_tm, which counts minutes
    // here: 61 gives 1 hour 1 minute and 90 gives 1 hour 30. Without a time, flag 0 reads as a
    // passing freeze and flag 3 as a permanent one. The unlisted flag 9 falls back to the text of
    // flag 0.
    struct Case {
        Json record;
        std::string text;
    } cases[] = {
        {{{"mac_ice", 1}, {"login_flag", 5}}, "当前设备被冻结"},
        {Json::object(), "当前设备被冻结"},  // an absent mac_ice is not 0
        {{{"mac_ice", 0}, {"frozen", 1}, {"login_flag", 1}}, sysmsg::kPermanentFreezeText},
        {{{"mac_ice", 0}, {"login_flag", 0}, {"frozen_tm", 0}}, "账号暂时处于冻结中"},
        {{{"mac_ice", 0}, {"login_flag", 0}, {"frozen_tm", 61}}, sysmsg::temporaryFreezeText(1, 1)},
        {{{"mac_ice", 0}, {"login_flag", 3}, {"frozen_tm", 90}},
         sysmsg::temporaryFreezeText(1, 30)},
        {{{"mac_ice", 0}, {"login_flag", 3}}, sysmsg::kPermanentFreezeText},
        {{{"mac_ice", 0}, {"login_flag", 1}}, "登录设备已达上限"},
        {{{"mac_ice", 0}, {"login_flag", 2}}, "当前设备异常，账号被冻结"},
        {{{"mac_ice", 0}, {"login_flag", 4}},
         "当前设备异常，请关闭第三方工具后重新登录，或者更换为正常设备！"},
        {{{"mac_ice", 0}, {"login_flag", 5}}, "当前数据异常，请重新登录"},
        {{{"mac_ice", 0}, {"login_flag", 6}}, "当前设备已被注册过账户，请更换设备或登录原账户"},
        {{{"mac_ice", 0}, {"login_flag", 9}}, "账号暂时处于冻结中"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sysmsg::loginDebarText(c.record), c.text) << c.record.dump();
    // Spelled out in full because the rows above build their expected text with this same function
    // and would not notice a change in its wording.
    EXPECT_EQ(sysmsg::temporaryFreezeText(1, 30),
              "观看广告过程中恶意点击或账号异常，该账号将在1小时30分钟后解封，若下次再恶意点击或其"
              "他违规操作该账号将被永久冻结！");
}

// Drives the client through a fake connection: the test plays the server, then looks at what was
// sent, at what the recorded links were told and at the replies collected here.
class SystemMessagesTest : public fwtest::FakeNetTest {
  protected:
    // Leaves the login unanswered, so a test can choose what the server says to it under loginTag.
    void login() {
        net->Login(loginRecord(8001), [this](const NetReply& r) {
            loginReplies.push_back(r);
            return true;
        });
        fake->connected(0);
        // Read after the connection is reported up, when the last message sent is the login
        // itself.
        loginTag = fake->sent.back().tag;
    }
    void loggedIn() {
        login();
        fake->reply(fake->sent.back().msgId, loginTag, loginReply());
        // Drops the answer to the login, so that a later count covers only what the test provokes.
        loginReplies.clear();
    }
    // A request whose reply never comes; its replies land in `replies`.
    std::uint32_t request() {
        net->SendData(cmd::get("auth", "update"), {},
                      [this](const NetReply& r) { replies.push_back(r); });
        // This is the request's tag only if the request went out. When a stop code refuses it,
        // nothing is sent and the last message is an older one.
        return fake->sent.back().tag;
    }

    std::uint32_t loginTag = 0;
    std::vector<NetReply> loginReplies, replies;
};

TEST_F(SystemMessagesTest, MessagesThatEndTheLoginSetTheirStopCodeAndBox) {
    // The box kind, stop code and text vary by message. Only under_age leaves the automatic login
    // untouched, which shows as an empty optional rather than as true.
    struct Case {
        const char* name;
        Json record;
        int stop;
        const char* box;
        std::string text;
        bool autoLoginOff;
    } cases[] = {
        {"remote_login",
         {{"ignore", 0}},
         10054,
         "logout",
         "此账号在其它设备上登录，请注意账号安全",
         true},
        {"system_defend", Json::object(), 10061, "logout", "服务器将进行维护", true},
        {"system_iteration", Json::object(), 10051, "restart", "请重启客户端更新", true},
        {"frozen", Json::object(), 10053, "logout", "当前网络异常，请重新登录", true},
        {"kick", Json::object(), 10053, "logout", "网络连接失败，请重新登录", true},
        {"frozenEx",
         {{"frozen_sec", 7200}},
         10053,
         "logout",
         sysmsg::frozenExText({{"frozen_sec", 7200}}),
         true},
        {"under_age", Json::object(), 10053, "exit", sysmsg::kAntiAddictionText, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The code left by the previous case would refuse the request below, and that request has
        // to be waiting when the message arrives.
        net->isStopServer(0);
        links->boxes.clear();
        links->autoLogin.reset();
        loggedIn();
        const std::uint32_t tag = request();
        // Recognised whatever the tag: here the waiting request's.
        fake->system(c.name, c.record, tag);
        EXPECT_EQ(net->isStopServer(), c.stop);
        ASSERT_EQ(links->boxes.size(), 1u);
        EXPECT_EQ(links->boxes[0].kind, c.box);
        EXPECT_EQ(links->boxes[0].text, c.text);
        EXPECT_EQ(links->autoLogin, c.autoLoginOff ? std::optional<bool>(false) : std::nullopt);
        // The message itself does not close the connection; the box is shown while the client is
        // still logged in.
        EXPECT_EQ(net->getNetState(), NetState::Logined);
        // The request waits on, except under under_age, which ends it as refused.
        const bool ended = std::string(c.name) == "under_age";
        EXPECT_EQ(net->waitingCount(), ended ? 0u : 1u);
        // The close ends a request that is still waiting, and deliver hands over what the close
        // has queued. Either way the request is answered exactly once: with socket 2 if under_age
        // refused it, with 0 if the connection went away.
        net->Close();
        fake->deliver();
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].socket, ended ? 2 : 0);
        replies.clear();
    }
}

TEST_F(SystemMessagesTest, UnderAgeWithTheLoginsTagLeavesTheClientLoggingIn) {
    login();
    // Carrying the login's tag makes the message an answer to the login. The callback is finished,
    // yet the state stays at Loginning because no login reply has come.
    fake->system("under_age", Json::object(), loginTag);
    EXPECT_EQ(net->getNetState(), NetState::Loginning);
    ASSERT_EQ(loginReplies.size(), 1u);  // ended once, as refused by the stop code
    EXPECT_EQ(loginReplies[0].socket, 2);
    EXPECT_EQ(loginReplies[0].code, 10053);
}

TEST_F(SystemMessagesTest, SystemNoticesGoToTheMarqueeAndChangeNothingElse) {
    loggedIn();
    // Sent as an array, since one message may carry several notices. The second leaves out its
    // times and is still delivered in the same batch.
    fake->system(
        "system_notic",
        Json::array({{{"noticId", 1}, {"tm_strart", 10}, {"tm_end", 20}, {"msg", "停服公告"}},
                     {{"noticId", 2}, {"msg", "b"}}}),
        0);
    ASSERT_EQ(links->notices.size(), 1u);
    ASSERT_EQ(links->notices[0].size(), 2u);
    EXPECT_EQ(links->notices[0][0]["msg"], "停服公告");
    EXPECT_EQ(net->isStopServer(), std::nullopt);
    EXPECT_EQ(net->getNetState(), NetState::Logined);
    EXPECT_TRUE(links->boxes.empty());
    // Not whole records: dropped.
    fake->receive(cmd::sys::system_notic, 0, eng::DataBuffer(450));
    // The count is unchanged: a payload of the wrong length is dropped whole, without passing on
    // the records that would fit in it.
    EXPECT_EQ(links->notices.size(), 1u);
}

TEST_F(SystemMessagesTest, ServerErrorsGoToTheirRequestExceptTheFrozenDevice) {
    loggedIn();
    std::uint32_t tag = request();
    // An ordinary error belongs to the request whose tag it carries: the callback gets the code
    // and the command, and no stop code is set.
    fake->serverError(tag, 0x22);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].errCode(), 0x22);
    EXPECT_EQ(replies[0].cmd, cmd::get("auth", "update"));
    EXPECT_EQ(net->isStopServer(), std::nullopt);

    tag = request();
    // This code concerns the device rather than the request. It sets the stop code, shows the box
    // and turns the automatic login off, and the request then ends as refused (socket 2) instead
    // of with a server error.
    fake->serverError(tag, 0x07);
    EXPECT_EQ(net->isStopServer(), 10053);
    ASSERT_EQ(links->boxes.size(), 1u);
    EXPECT_EQ(links->boxes[0].text, "当前设备异常，账号被冻结");
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[1].socket, 2);
    EXPECT_EQ(links->autoLogin, false);
}

TEST_F(SystemMessagesTest, ARedirectToTheSamePortClosesAndTellsTheLogin) {
    login();
    // 8001 is the port this login already uses. Going there again could repeat without end, so the
    // client closes and tells the player instead.
    fake->system("redirect_reply", {{"sid", 1}, {"port", 8001}}, loginTag);
    EXPECT_EQ(links->firstPort, 8001);
    EXPECT_EQ(net->getNetState(), NetState::Closing);
    ASSERT_EQ(loginReplies.size(), 1u);
    // Neither data nor error is set; the message id is what tells the callback that a redirect
    // ended the login.
    EXPECT_FALSE(loginReplies[0].data);
    EXPECT_FALSE(loginReplies[0].err);
    EXPECT_EQ(loginReplies[0].msgId, cmd::sys::redirect_reply);
    EXPECT_EQ(links->toasts, std::vector<std::string>{"服务器推送重复端口：8001"});
}

TEST_F(SystemMessagesTest, ARedirectToANewPortLogsInThereWithTheSameCallback) {
    login();
    fake->system("redirect_reply", {{"sid", 1}, {"port", 9100}}, loginTag);
    EXPECT_EQ(links->firstPort, 9100);
    // The callback is held back and not told of the redirect, because it will get the answer from
    // the new port.
    EXPECT_TRUE(loginReplies.empty());
    fake->deliver();  // the close: the login starts again on the new port
    ASSERT_EQ(fake->connects.size(), 2u);
    EXPECT_EQ(fake->connects[1], std::make_pair(std::string("h"), 9100));
    fake->connected(0);
    // The tag is taken from the last message sent, since loginTag still belongs to the login on
    // the old port.
    fake->reply(fake->sent.back().msgId, fake->sent.back().tag, loginReply());
    ASSERT_EQ(loginReplies.size(), 1u);
    EXPECT_TRUE(loginReplies[0].data);
    // The stored login carries the new port, so a later reconnect that uses it goes to the new
    // place.
    EXPECT_EQ(net->getLogin()->at("port"), 9100);
}

// The real_name value chooses the way out: 1 announces the form on the bus and shows no box, while
// 0 shows the box that exits. The login is answered in the first case as well, so its caller is
// not left waiting.
TEST_F(SystemMessagesTest, RealNameChecksOpenTheFormOrTheExitBox) {
    login();
    fake->system("need_check", {{"uid", 777}, {"real_name", 1}}, loginTag);
    EXPECT_EQ(links->uid, 777u);
    EXPECT_EQ(links->events, std::vector<std::string>{"openRealNameCheck"});
    EXPECT_EQ(net->isStopServer(), 10053);
    EXPECT_TRUE(links->boxes.empty());
    EXPECT_EQ(links->autoLogin, std::nullopt);
    EXPECT_EQ(loginReplies.size(), 1u);

    net->isStopServer(0);
    const std::uint32_t tag = request();  // refused by the stop code: answered at once
    (void)tag;
    fake->system("need_check", {{"uid", 777}, {"real_name", 0}}, loginTag);
    ASSERT_EQ(links->boxes.size(), 1u);
    EXPECT_EQ(links->boxes[0].kind, "exit");
}

TEST_F(SystemMessagesTest, TheLoginAfterACertificationIsSentAndAnswered) {
    login();
    fake->system("need_check", {{"uid", 777}, {"real_name", 1}}, loginTag);
    // The demand answered the login; the connection stays open for the next one.
    EXPECT_EQ(net->getNetState(), NetState::Connected);
    const std::size_t sent = fake->sent.size();
    request();  // refused while the demand holds
    EXPECT_EQ(fake->sent.size(), sent);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].code, 10053);

    loginReplies.clear();
    // The stop code is still set at this point. It holds back ordinary requests but must not hold
    // back a login, or the player could never get past the check.
    net->Login(loginRecord(8001), [this](const NetReply& r) {
        loginReplies.push_back(r);
        return true;
    });
    // Still one connect: the second login uses the connection that was left open.
    ASSERT_EQ(fake->connects.size(), 1u);
    ASSERT_EQ(fake->sent.back().msgId, cmd::get("auth", "login")->msg);
    fake->reply(fake->sent.back().msgId, fake->sent.back().tag, loginReply());
    ASSERT_EQ(loginReplies.size(), 1u);
    EXPECT_TRUE(loginReplies[0].data);
    EXPECT_EQ(net->getNetState(), NetState::Logined);
    // The successful login lifted the stop code by itself, which is why the request below is sent
    // again.
    EXPECT_EQ(net->isStopServer(), std::nullopt);
    request();
    EXPECT_EQ(fake->sent.back().msgId, cmd::get("auth", "update")->msg);
}

TEST_F(SystemMessagesTest, EmptyOrShortSystemMessagesAreIgnored) {
    const char* names[] = {"frozenEx", "need_check", "login_debar", "ac_hint", "redirect_reply"};
    for (const char* name : names) {
        // No bytes and a single byte are both too short for the records named above, so nothing
        // may be read from them: no box, no stop code and no close.
        for (std::size_t bytes : {0u, 1u}) {
            SCOPED_TRACE(std::string(name) + " of " + std::to_string(bytes) + " bytes");
            loggedIn();
            // Remembered because the fake counts closes across all rounds, and each earlier round
            // ended with one.
            const int closes = fake->closes;
            const std::uint32_t tag = request();
            // Under a tag the client never used, and under the waiting request's.
            fake->receive(cmd::get("sysmsg", name)->msg, 9999, eng::DataBuffer(bytes));
            fake->receive(cmd::get("sysmsg", name)->msg, tag, eng::DataBuffer(bytes));
            EXPECT_TRUE(links->boxes.empty());
            EXPECT_TRUE(links->events.empty());
            EXPECT_EQ(net->isStopServer(), std::nullopt);
            EXPECT_EQ(links->autoLogin, std::nullopt);
            EXPECT_EQ(net->getNetState(), NetState::Logined);
            EXPECT_EQ(fake->closes, closes);
            // The waiting request hears once that its answer could not be read (frozenEx
            // is no answer: it waits on).
            const bool answers = std::string(name) != "frozenEx";
            // Two messages came in but there is at most one answer: the one under tag 9999 matches
            // no request.
            ASSERT_EQ(replies.size(), answers ? 1u : 0u);
            if (answers) {
                EXPECT_EQ(replies[0].socket, 2);
            }
            // Ends the round cleanly. A frozenEx round still has its request waiting, and the
            // close answers it before the replies are cleared.
            net->Close();
            fake->deliver();
            replies.clear();
            fake->connects.clear();
        }
    }
}

// Unlike under_age and need_check, these two messages also close the connection. An empty hint
// still opens a box, with empty text, so the player is not dropped without a sign.
TEST_F(SystemMessagesTest, RefusedLoginsAndHintsCloseTheConnection) {
    struct Case {
        const char* name;
        Json record;
        std::string text;
    } cases[] = {
        {"login_debar",
         {{"mac_ice", 0}, {"login_flag", 3}, {"frozen_tm", 90}},
         sysmsg::temporaryFreezeText(1, 30)},
        {"login_debar", {{"mac_ice", 1}}, "当前设备被冻结"},
        {"ac_hint", {{"hint", "请更新"}}, "请更新"},
        {"ac_hint", {{"hint", ""}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        net->isStopServer(0);
        links->boxes.clear();
        loginReplies.clear();
        login();
        fake->system(c.name, c.record, loginTag);
        EXPECT_EQ(net->getNetState(), NetState::Closing);
        EXPECT_EQ(net->isStopServer(), 10053);
        ASSERT_EQ(links->boxes.size(), 1u);
        EXPECT_EQ(links->boxes[0].text, c.text);
        EXPECT_EQ(links->autoLogin, false);
        EXPECT_EQ(loginReplies.size(), 1u);
        // Completes the close begun above; until then the client is still Closing, and the next
        // case needs to connect afresh.
        fake->deliver();
    }
}

TEST_F(SystemMessagesTest, PushesAreAnnouncedOnTheBus) {
    loggedIn();
    // Tag 0 marks a message that answers no request, so it is announced as a push although its id
    // is that of an ordinary reply.
    fake->reply(cmd::get("auth", "update")->msg, 0, {{"uid", 5}, {"redpack", 9}});
    ASSERT_EQ(links->events, std::vector<std::string>{"pshmsg"});
    // The payload is asked for by its exact type, a tuple of one NetReply, and gives null if the
    // event carried anything else. The check comes before the pointer is used.
    const auto* values = links->lastPayload.get<std::tuple<NetReply>>();
    ASSERT_NE(values, nullptr);
    const NetReply& push = std::get<0>(*values);
    EXPECT_EQ(push.tag, 0u);
    EXPECT_EQ((*push.data)["redpack"], 9);
    // An id the catalogue lacks is dropped.
    fake->receive(cmd::msgId(6, 1), 0, eng::DataBuffer());
    EXPECT_EQ(links->events.size(), 1u);
}

}  // namespace
}  // namespace fw
