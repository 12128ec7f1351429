/*
 * Checks the calls from the app into the native host by playing the host through a fake bridge. A
 * platform scope selects which branch a tool takes; the test then scripts the Android reply, or
 * fetches the listener that the iOS branch registered and calls it as the host would. Answers come
 * back through callbacks, and the recorded bridge calls show what was asked and how often. The
 * cases with retries move a simulated clock forward, since their next attempt waits for a pause.
 * Values that a tool keeps between calls live in process state that the fixture resets around each
 * test.
 */
#include <gtest/gtest.h>

#include "WebFixture.h"
#include "app/network/WebGlobals.h"
#include "app/tools/ChannelCalls.h"
#include "app/tools/IosDeviceToken.h"
#include "app/tools/MessageBox.h"
#include "app/tools/NativeCalls.h"
#include "app/tools/RiskSession.h"
#include "engine/host/Host.h"

namespace {

using eng::platform::TargetScope;
using fwtest::Json;
namespace tools = fw::tools;

class NativeCallsTest : public fwtest::WebFixture {};

TEST_F(NativeCallsTest, AnIosValueIsAskedOnceAndItsWaitersAnsweredBeforeTheFirstCaller) {
    TargetScope ios(eng::platform::kIPhone);
    std::vector<std::string> order;
    // Three callers ask before the host has answered. The first sends the request and the other
    // two wait for its answer.
    for (const char* who : {"first", "second", "third"}) {
        tools::readIosUA([&order, who](const Json& ua) {
            order.push_back(std::string(who) + ":" + ua.get<std::string>());
        });
    }
    EXPECT_EQ(bridge.count("getDeviceUserAgent"), 1u);
    // Plays the host's answer. It is passed to the waiting callers in their order of asking, then
    // to the caller that sent the request.
    bridge.listenerOf("registerGetDeviceUserAgentHandler")(Json{{"userAgent", "UA/1"}});
    EXPECT_EQ(order, (std::vector<std::string>{"second:UA/1", "third:UA/1", "first:UA/1"}));

    // With the value kept, the callback runs inside the call itself and the bridge is not asked
    // again.
    tools::readIosUA(
        [&order](const Json& ua) { order.push_back("later:" + ua.get<std::string>()); });
    EXPECT_EQ(order.back(), "later:UA/1");
    EXPECT_EQ(bridge.count("getDeviceUserAgent"), 1u);

    // An answer without an advertising identifier keeps nothing: the next call asks again.
    tools::readIosIDFA({});
    bridge.listenerOf("registerAdsPutsHander")(Json(""));
    tools::readIosIDFA({});
    EXPECT_EQ(bridge.count("getIDFAMAC"), 2u);
}

TEST_F(NativeCallsTest, TheClipboardGoesThroughEachPlatformsMethod) {
    int done = 0;
    auto count = [&] { ++done; };
    {
        TargetScope ios(eng::platform::kIPad);
        tools::copyToBoard("1001", count);
        // On iOS the answer comes through a registered listener, so the registration has to go out
        // before the copy request.
        ASSERT_EQ(bridge.calls().size(), 2u);
        EXPECT_EQ(bridge.calls()[0].method, "registerScriptHandler");
        EXPECT_EQ(bridge.calls()[1].method, "copyToPasteboard");
        EXPECT_EQ(bridge.calls()[1].args, Json({{"codeString", "1001"}}));
        // Without this simulated answer the iOS copy would not report back.
        bridge.listenerOf("registerScriptHandler")(Json());
    }
    {
        TargetScope android(eng::platform::kAndroid);
        bridge.onAndroid("copyToPasteboard", [](const auto& args, const auto& reply) {
            EXPECT_EQ(args, std::vector<Json>{"abc"});
            reply("false");
            return Json();
        });
        tools::copyToBoard("abc", count);
    }
    TargetScope desktop(eng::platform::kWindows);
    tools::copyToBoard("xyz", count);
    EXPECT_EQ(bridge.clipboard, "xyz");
    bridge.clipboardWorks = false;
    tools::copyToBoard("no", count);
    // Four copies were requested across the three platforms, and exactly three callbacks are
    // expected in total.
    EXPECT_EQ(done, 3);
}

TEST_F(NativeCallsTest, ShareWebPageAndModelAnswersByPlatform) {
    std::vector<Json> got;
    auto keep = [&](const Json& v) { got.push_back(v); };
    {
        TargetScope android(eng::platform::kAndroid);
        // Android has no such web page call here: the callback gets -1 before the call returns.
        tools::openWKWebView({{"webUrl", "https://x.test"}}, keep);
        EXPECT_EQ(got.back(), -1);
        // Android replies with text codes that are mapped to a result: "0" becomes 1, "4000"
        // passes through as a number, and "1" becomes -1.
        for (auto [reply, result] :
             std::vector<std::pair<std::string, int>>{{"0", 1}, {"4000", 4000}, {"1", -1}}) {
            // Scripted anew in each round with that round's reply. The shared content reaches
            // Android as one argument of JSON text, not as an object.
            bridge.onAndroid("shareToWeixin", [reply](const auto& args, const auto& cb) {
                EXPECT_EQ(args[0], R"({"text":"hi"})");
                cb(reply);
                return Json();
            });
            tools::shareToWeixin({{"text", "hi"}}, keep);
            EXPECT_EQ(got.back(), Json({{"result", result}}));
        }
        bridge.onAndroid("difrenceModel", [](const auto&, const auto& cb) {
            cb("PIXEL");
            return Json();
        });
        // Android supplies just the model name, so the second value is absent; the desktop branch
        // below supplies both.
        tools::difrenceModel([&](const std::string& model, const std::optional<std::string>& v) {
            EXPECT_EQ(model, "PIXEL");
            EXPECT_FALSE(v);
        });
    }
    TargetScope desktop(eng::platform::kWindows);
    tools::shareToWeixin("text", keep);
    EXPECT_EQ(got.back(), Json({{"result", 1}}));
    tools::difrenceModel([&](const std::string& model, const std::optional<std::string>& v) {
        EXPECT_EQ(model, "windows");
        EXPECT_EQ(v, "0");
    });
    // The three are the Android rounds above: the desktop share answered with 1 and did not use
    // the bridge.
    EXPECT_EQ(bridge.count("shareToWeixin"), 3u);
}

TEST_F(NativeCallsTest, OnIosTheWebPageAndTheShareAnswerThroughTheScriptHandler) {
    TargetScope ios(eng::platform::kIPhone);
    std::vector<Json> got;
    tools::openWKWebView({{"webUrl", "https://x.test"}, {"time", 60}},
                         [&](const Json& v) { got.push_back(v); });
    // The listener is registered before the page is opened, so that an answer has somewhere to go.
    ASSERT_EQ(bridge.calls().size(), 2u);
    EXPECT_EQ(bridge.calls()[0].method, "registerScriptHandler");
    EXPECT_EQ(bridge.calls()[1].method, "OpenWKwebView");
    EXPECT_EQ(bridge.calls()[1].args["webUrl"], "https://x.test");
    bridge.listenerOf("registerScriptHandler")(Json{{"errCode", 0}});
    tools::shareToWeixin({{"text", "hi"}}, [&](const Json& v) { got.push_back(v); });
    EXPECT_EQ(bridge.calls().back().method, "shareToWeChat");
    // The share uses the same handler name as the web page, so it has to register its own
    // listener. The result of 1 arriving in the list shows that the new listener took over, and
    // both answers are passed on unchanged.
    bridge.listenerOf("registerScriptHandler")(Json{{"result", 1}});
    EXPECT_EQ(got, (std::vector<Json>{{{"errCode", 0}}, {{"result", 1}}}));
}

TEST_F(NativeCallsTest, EmulatorChecksAnswerFalseOffThePhone) {
    std::vector<bool> answers;
    auto keep = [&](bool e) { answers.push_back(e); };
    // No platform scope is active yet, so these three run as on the fixture's default platform and
    // give the first three false answers.
    tools::isEmulator(keep);
    tools::isPossibleEmulator(keep);
    tools::checkIsBlueStacksEmulator(keep);
    TargetScope android(eng::platform::kAndroid);
    // This method answers through its return value, while the battery status below answers through
    // the reply callback with JSON text.
    bridge.onAndroid("isEmulator", [](const auto&, const auto&) { return Json(true); });
    bridge.onAndroid("GetBatteryStatus", [](const auto&, const auto& cb) {
        // Zero temperature and zero voltage with a full, charging battery is the reading that
        // makes the BlueStacks check answer true.
        cb(R"({"temperature":0,"level":100,"voltage":0,"isCharging":true})");
        return Json();
    });
    tools::isEmulator(keep);
    tools::isPossibleEmulator(keep);
    tools::checkIsBlueStacksEmulator(keep);
    // The last three are the Android answers in call order. The possible-emulator check stays
    // false although isEmulator was scripted to return true.
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false, true, false, true}));
}

// ---- the device-risk session

class RiskSessionTest : public fwtest::WebFixture {
  protected:
    // The session service answers the scripted replies in turn.
    void script(std::vector<std::string> replies) {
        // Held by shared_ptr because the handler outlives this method and may be copied; all
        // copies then use up the same queue.
        auto queue = std::make_shared<std::vector<std::string>>(std::move(replies));
        bridge.onAndroid("ALYAccesssion", [queue](const auto&, const auto& cb) {
            // Once the script is used up, each further call gets a failing reply, so an unexpected
            // extra attempt shows in the counts instead of reading from an empty vector.
            std::string next = queue->empty() ? "10001:" : queue->front();
            if (!queue->empty()) queue->erase(queue->begin());
            cb(next);
            return Json();
        });
    }
    // Puts each test of this fixture on Android; a scope opened inside a test overrides it until
    // that scope ends.
    TargetScope android{eng::platform::kAndroid};
    std::vector<std::string> sessions;
    tools::SessionCallback keep = [this](const std::string& s) { sessions.push_back(s); };
};

TEST_F(RiskSessionTest, FailuresAreRetriedASecondApartAndTheTriesComeBackWithASuccess) {
    // Three ways to fail, then a success. Code 10000 with a blank session still counts as a
    // failure, and a reply without a colon is taken whole as the error code. In the last reply the
    // session ends at the second colon, giving "ses".
    script({"10000: \t", "10001:abc", "oops", "10000:ses:x"});
    tools::ALYWindControl(keep);
    EXPECT_EQ(bridge.count("ALYAccesssion"), 1u);
    env.runFor(0.9f);
    EXPECT_EQ(bridge.count("ALYAccesssion"), 1u);
    // Brings the clock to 4.1 seconds, past the retries due at about 1, 2 and 3 seconds. The
    // fourth attempt succeeds, so no fifth follows.
    env.runFor(3.2f);
    EXPECT_EQ(bridge.count("ALYAccesssion"), 4u);
    EXPECT_EQ(sessions, std::vector<std::string>{"ses"});
    // The success restores the full three retries, although the failures before it had used them
    // up.
    EXPECT_EQ(fw::G::WebGlobals().riskTriesLeft, 3);
    EXPECT_TRUE(logs.contains("ALYAccesssion 获取seccession失败 错误码：oops"));
    EXPECT_TRUE(logs.contains("错误码：10000"));
}

TEST_F(RiskSessionTest, TheFourthFailureInARowShowsTheBoxWhoseOkEndsTheApp) {
    script({"10001:a", "10001:b", "10001:c", "10001:d"});
    tools::ALYWindControl(keep);
    // The first attempt and its three retries all fail within this time. The box then appears with
    // the code of the last failure, and the session callback is not called.
    env.runFor(4);
    EXPECT_EQ(bridge.count("ALYAccesssion"), 4u);
    auto* box = fw::MessageBox::current();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "登录异常(阿里云风控获取会话失败 错误码：10001)");
    EXPECT_TRUE(sessions.empty());

    eng::HeadlessHost host(env.director());
    // A press without a choice leaves the same box open and the app running; the press with true
    // below is what quits.
    box->press(std::nullopt);
    EXPECT_EQ(fw::MessageBox::current(), box);
    EXPECT_FALSE(host.isQuitting());
    box->press(true);
    EXPECT_TRUE(host.isQuitting());
}

TEST_F(RiskSessionTest, AfterTheBoxALaterFailureShowsItAgainAtOnce) {
    script({"1", "2", "3", "4", "5"});
    tools::ALYWindControl(keep);
    env.runFor(4);
    fw::MessageBox::current()->closeView();
    // The retries are not restored by closing the box. This attempt takes the fifth reply, fails,
    // and shows a new box in the same call without waiting.
    tools::ALYWindControl(keep);
    EXPECT_EQ(bridge.count("ALYAccesssion"), 5u);
    ASSERT_NE(fw::MessageBox::current(), nullptr);
    EXPECT_EQ(fw::MessageBox::current()->text(), "登录异常(阿里云风控获取会话失败 错误码：5)");
}

TEST_F(RiskSessionTest, ARetryLeavesWithItsScene) {
    script({"10001:a", "10000:s"});
    tools::ALYWindControl(keep);
    // The pending retry belongs to the scene that was running at the call. Replacing the scene
    // before the second is over drops it, so the successful second reply is never requested.
    env.director().replaceScene(eng::Scene::create());
    env.runFor(2);
    EXPECT_EQ(bridge.count("ALYAccesssion"), 1u);
    EXPECT_TRUE(sessions.empty());
}

TEST_F(RiskSessionTest, TheDesktopAnswersItsPlaceholderAndIosNothing) {
    {
        TargetScope desktop(eng::platform::kWindows);
        // The desktop answers with the session text from the settings without using the bridge,
        // while iOS below does not call back at all.
        tools::ALYWindControl(keep);
        tools::GDTAcceptPut(1);
    }
    {
        TargetScope ios(eng::platform::kIPhone);
        tools::ALYWindControl(keep);
        tools::GDTAcceptPut(1);
    }
    EXPECT_EQ(sessions, std::vector<std::string>{fw::G::NetConfig().settings.desktopRiskSession});
    EXPECT_EQ(sessions[0].size(), 5u);
    EXPECT_TRUE(bridge.calls().empty());
    // Both inner scopes have ended, so the fixture's Android scope applies again and these two
    // calls do reach the bridge.
    tools::GDTAcceptPut(2);
    tools::CSJAccept(3);
    ASSERT_EQ(bridge.calls().size(), 2u);
    EXPECT_EQ(bridge.calls()[0].args, Json::array({2}));
    EXPECT_EQ(bridge.calls()[1].method, "CSJAccept");
}

// ---- the iOS device token and the rating prompt

TEST_F(NativeCallsTest, TheIosTokenIsAskedAgainAfterAPauseUntilAnAnswerCarriesOne) {
    std::vector<std::string> tokens;
    // Away from iOS this neither asks the host nor calls back, as the final list with its single
    // token confirms.
    tools::getIosAliyunDeviceToken([&](const std::string& t) { tokens.push_back(t); });
    tools::gotoAppStoreScore();
    EXPECT_TRUE(bridge.calls().empty());

    TargetScope ios(eng::platform::kIPhone);
    tools::getIosAliyunDeviceToken([&](const std::string& t) { tokens.push_back(t); });
    // An answer without a token starts a pause of about a second. After it the listener is
    // registered again and the token is requested a second time.
    bridge.listenerOf("registerGetDeviceTokenHandler")(Json::object());
    EXPECT_EQ(bridge.count("getSecurityDeviceToken"), 1u);  // not again at once
    env.runFor(1.1f);
    EXPECT_EQ(bridge.count("registerGetDeviceTokenHandler"), 2u);
    bridge.listenerOf("registerGetDeviceTokenHandler")(Json{{"token", "tk"}});
    bridge.listenerOf("registerGetDeviceTokenHandler")(Json{{"token", "again"}});  // ignored
    EXPECT_EQ(bridge.count("getSecurityDeviceToken"), 2u);
    EXPECT_EQ(tokens, std::vector<std::string>{"tk"});

    tools::gotoAppStoreScore();
    // The rating prompt is not limited to one showing: two calls reach the host twice.
    tools::gotoAppStoreScore();
    EXPECT_EQ(bridge.count("PopAppraise"), 2u);
}

TEST_F(NativeCallsTest, AHostThatNeverGivesATokenIsAskedFiveTimesThenTheCallerHearsOfIt) {
    TargetScope ios(eng::platform::kIPhone);
    // A host answering at once without a token must not be asked without end.
    bridge.onIos("getSecurityDeviceToken", [this](const Json&, const auto&) {
        // The host answers while the request is still running. This works because the listener is
        // registered before the token is requested.
        bridge.listenerOf("registerGetDeviceTokenHandler")(Json::object());
        return Json();
    });
    std::vector<std::string> tokens;
    int failures = 0;
    tools::getIosAliyunDeviceToken([&](const std::string& t) { tokens.push_back(t); },
                                   [&] { ++failures; });
    // Long enough for all attempts and their pauses. The count stops at five, and the failure
    // callback then runs one time.
    env.runFor(20.f);
    EXPECT_EQ(bridge.count("getSecurityDeviceToken"), 5u);
    EXPECT_TRUE(tokens.empty());  // never an empty token
    EXPECT_EQ(failures, 1);
}

// ---- install channel and device identifiers

TEST_F(NativeCallsTest, ChannelAndIdentifiersByPlatform) {
    std::vector<int> channels;
    std::vector<std::vector<std::string>> ids;
    auto keepIds = [&](const std::vector<std::string>& v) { ids.push_back(v); };
    // Before the Android scope begins, the channel is 100 and the device list holds just the
    // identifier that the fixture set on the bridge.
    tools::readChannelID([&](int c) { channels.push_back(c); });
    tools::readDeviceInfo(keepIds);
    EXPECT_EQ(ids.back(), std::vector<std::string>{"imei-0042"});

    TargetScope android(eng::platform::kAndroid);
    bridge.onAndroid("AdsPuts", [](const auto&, const auto& cb) {
        cb("3");
        return Json();
    });
    bridge.onAndroid("getImeiAndAnroidID", [](const auto&, const auto& cb) {
        // Eight parts separated by bars. The tool passes them on with the last two exchanged, so
        // mac comes before sysua in the expected list.
        cb("imei|aid|oaid|ua|name|9|sysua|mac");
        return Json();
    });
    tools::readChannelID([&](int c) { channels.push_back(c); });
    tools::readDeviceInfo(keepIds);
    // Answered from the kept list, hence a single bridge call. The identifier read earlier on the
    // desktop did not stop Android from being asked.
    tools::readDeviceInfo(keepIds);
    // The Android reply "3" is added to 100 and gives channel 103.
    EXPECT_EQ(channels, (std::vector<int>{100, 103}));
    EXPECT_EQ(ids.back(),
              (std::vector<std::string>{"imei", "aid", "oaid", "ua", "name", "9", "mac", "sysua"}));
    EXPECT_EQ(bridge.count("getImeiAndAnroidID"), 1u);
}

}  // namespace
