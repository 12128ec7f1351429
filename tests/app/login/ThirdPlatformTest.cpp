/*
 * Runs the WeChat sign-in, sharing, photo saving and vibration calls as desktop, Android or iOS
 * within one process. A TargetScope selects the platform for the rest of its scope, a fake bridge
 * plays the native side and a fake HTTP layer the web side. The Android sign-in takes a code from
 * the bridge, trades it for a token, refreshes once if told to, then asks for the user. Its
 * callback gets 0 with the user, the native error code unchanged, or -1 when a web step fails.
 */
#include "LoginFixture.h"
#include "app/data/Device.h"
#include "app/manager/LocalSettings.h"
#include "app/platform/ThirdPlatform.h"
#include "config/WeChatTable.h"
#include "engine/base/UserDefault.h"

namespace logintest {
namespace {

namespace tools = fw::tools;

// Holds the last answer of a sign-in. The code is empty until the callback runs, which tells "no
// answer yet" from 0. Tests pass it with std::ref, since a copy inside the std::function would
// receive the answer instead.
struct SignIn {
    std::optional<int> code;
    Json user;
    void operator()(int c, const Json& u) {
        code = c;
        user = u;
    }
};

class Bridge : public LoginFixture {
  protected:
    Bridge() {
        // The list holds one app, whose id and secret must turn up in the token request.
        Json file = {{"wechatApps", {{{"appId", "wxapp1"}, {"appSecret", "s3cr3t"}}}}};
        EXPECT_FALSE(fw::G::process().wechat->applySettingsFile(file));
    }
    // The Android sign-in answers with this record.
    void nativeAnswers(const Json& answer) {
        // The answer is captured by value because the bridge keeps this handler after the function
        // has returned. The callback gets it as JSON text, still inside the native call.
        bridge.onAndroid("LoginToWeixin", [answer](const std::vector<Json>&,
                                                   const eng::NativeBridge::TextCallback& cb) {
            cb(eng::json::dump(answer));
            return Json();
        });
    }
    // Requests are matched by the start of their URL, so these leave out the query.
    static constexpr const char* kToken = "http://oauth.test/sns/oauth2/access_token";
    static constexpr const char* kRefresh = "http://oauth.test/sns/oauth2/refresh_token";
    static constexpr const char* kUser = "http://oauth.test/sns/userinfo";
};

TEST_F(Bridge, TheDesktopSignsInAtOnceAsTheTestUserWithAStoredSuffix) {
    SignIn first;
    tools::LoginToWeixin(Json::object(), std::ref(first));
    // No frame has run since the call, so the callback must have been called from within it.
    ASSERT_EQ(first.code, 0);  // before the call returned
    std::string suffix = eng::UserDefault::getStringForKey(tools::kTestNameKey);
    ASSERT_FALSE(suffix.empty());
    int n = std::stoi(suffix);
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 1000000);
    // The three ids share one text: with a stored suffix of 512 they would all end in 512. The
    // device's imei has its own prefix but the same suffix.
    EXPECT_EQ(first.user["openid"], "907w21716pqp0273711w98" + suffix);
    EXPECT_EQ(first.user["openid"], first.user["unionid"]);
    EXPECT_EQ(first.user["openid"], first.user["nickname"]);
    EXPECT_EQ(first.user["sex"], 1);
    EXPECT_EQ(fw::Device::get().imei, "7290qmv36t85" + suffix);
    EXPECT_TRUE(fake.requests().empty());

    SignIn second;
    tools::LoginToWeixin(Json::object(), std::ref(second));
    // The second sign-in finds the stored suffix and uses it again, so the same player comes back.
    EXPECT_EQ(second.user, first.user);
}

TEST_F(Bridge, AnExpiredCodeIsRefreshedOnceAndTheUserIsAskedWithTheNewToken) {
    eng::platform::TargetScope android(eng::platform::kAndroid);
    nativeAnswers({{"errCode", 0}, {"code", "c0de"}});
    // This errcode leads to the refresh step rather than to -1, and the refresh_token beside it is
    // what that step sends.
    answer(kToken, json({{"errcode", 40029}, {"refresh_token", "rt1"}}));
    answer(kRefresh, json({{"access_token", "at2"}, {"openid", "o2"}}));
    answer(kUser, json({{"openid", "o2"}, {"unionid", "u2"}, {"nickname", "小明"}}));
    SignIn s;
    tools::LoginToWeixin(Json::object(), std::ref(s));
    // Token, refresh and user are asked one after the other, so the answers need several frames.
    run(5);
    ASSERT_EQ(s.code, 0);
    EXPECT_EQ(s.user["unionid"], "u2");
    ASSERT_EQ(urlsStartingWith(kToken).size(), 1u);
    EXPECT_EQ(urlsStartingWith(kToken)[0],
              std::string(kToken) +
                  "?appid=wxapp1&secret=s3cr3t&code=c0de&grant_type=authorization_code");
    ASSERT_EQ(urlsStartingWith(kRefresh).size(), 1u);
    EXPECT_NE(urlsStartingWith(kRefresh)[0].find(
                  "appid=wxapp1&grant_type=refresh_token&refresh_token=rt1"),
              std::string::npos);
    ASSERT_EQ(urlsStartingWith(kUser).size(), 1u);
    // Both values can come from the refresh answer alone, as the token answer carried neither an
    // access token nor an openid.
    EXPECT_EQ(urlsStartingWith(kUser)[0], std::string(kUser) + "?access_token=at2&openid=o2");
    // The secret is part of the token URL, so logging that URL in full would break this.
    EXPECT_FALSE(logs.contains("s3cr3t"));
}

TEST_F(Bridge, ANativeRefusalEndsTheSignInWithItsCodeAndNoWebCall) {
    eng::platform::TargetScope android(eng::platform::kAndroid);
    // Both codes must reach the caller as they are, not folded into the -1 of the web steps.
    for (int code : {-2, -4}) {
        nativeAnswers({{"errCode", code}});
        SignIn s;
        tools::LoginToWeixin(Json::object(), std::ref(s));
        run();
        EXPECT_EQ(s.code, code);
    }
    EXPECT_TRUE(fake.requests().empty());
}

TEST_F(Bridge, EveryFailedWebStepAnswersMinusOne) {
    eng::platform::TargetScope android(eng::platform::kAndroid);
    nativeAnswers({{"errCode", 0}, {"code", "c"}});
    // Complete enough for the token step. Where it fills the user column, the row fails before the
    // user is asked.
    FakeHttp::Reply good = json({{"access_token", "a"}, {"openid", "o"}});
    FakeHttp::Reply down{500, "", ""};
    FakeHttp::Reply notJson{200, "<html>", ""};
    // One row breaks one step. The refresh column matters just in the row whose token answer has
    // errcode 40029.
    struct Case {
        const char* what;
        FakeHttp::Reply token, refresh, user;
    } cases[] = {
        {"token down", down, good, good},
        {"token not JSON", notJson, good, good},
        {"no access token", json({{"openid", "o"}}), good, good},
        {"refresh down", json({{"errcode", 40029}}), down, good},
        {"user down", good, good, down},
        {"user not JSON", good, good, notJson},
    };
    for (const auto& c : cases) {
        answer(kToken, c.token);
        answer(kRefresh, c.refresh);
        answer(kUser, c.user);
        // A new SignIn per row keeps the -1 of the row before from passing for this one.
        SignIn s;
        tools::LoginToWeixin(Json::object(), std::ref(s));
        run(6);
        EXPECT_EQ(s.code, -1) << c.what;
    }
}

TEST_F(Bridge, TheIosSignInAnswersThroughTheScriptHandler) {
    eng::platform::TargetScope ios(eng::platform::kIPhone);
    SignIn s;
    tools::LoginToWeixin(Json::object(), std::ref(s));
    ASSERT_TRUE(bridge.called("LoginToWeChat"));
    // On iOS the answer comes through the handler registered beforehand, not through the sign-in
    // call. The test calls that handler itself and passes an object, where the Android callback
    // takes text.
    bridge.listenerOf("registerScriptHandler")(Json{{"errCode", -2}});
    EXPECT_EQ(s.code, -2);
}

TEST_F(Bridge, TheAndroidShareAnswerArrivesHalfASecondLater) {
    eng::platform::TargetScope android(eng::platform::kAndroid);
    // The native text becomes a result number: "0" turns into 1, "4000" stays 4000 and "-3" turns
    // into -1.
    for (auto [native, result] :
         std::vector<std::pair<std::string, int>>{{"0", 1}, {"4000", 4000}, {"-3", -1}}) {
        bridge.onAndroid("shareImageToWeixin", [native](const std::vector<Json>&,
                                                        const eng::NativeBridge::TextCallback& cb) {
            cb(native);
            return Json();
        });
        std::optional<Json> got;
        tools::shareImageToWeixin({{"imgPath", "a.jpg"}, {"nType", "WXSceneSession"}, {"sType", 2}},
                                  [&got](const Json& a) { got = a; });
        // The bridge answers at once, so the wait lies in the code under test: nothing after 0.4
        // seconds, an answer by 0.6.
        env.runFor(0.4f);
        EXPECT_FALSE(got) << native;
        env.runFor(0.2f);
        ASSERT_TRUE(got) << native;
        EXPECT_EQ((*got)["result"], result);
    }
}

TEST_F(Bridge, DesktopAnswersAndRefusedPaths) {
    std::vector<Json> got;
    tools::openWeChat([&got](const Json& a) { got.push_back(a); });
    tools::openQQ([&got](const Json& a) { got.push_back(a); });
    tools::shareImageToWeixin(Json::object(), [&got](const Json& a) { got.push_back(a); });
    tools::saveImageToPhoto("x.jpg", [&got](int r) { got.push_back(r); });
    tools::shareImageToQQ(Json::object(), [&got](int r) { got.push_back(r); });
    // In call order: openWeChat and openQQ give -1, the WeChat share gives result 1, saving gives
    // 0 and the QQ share -1. No frame runs in between, so the answers come within the calls.
    EXPECT_EQ(got, (std::vector<Json>{-1, -1, Json{{"result", 1}}, 0, -1}));

    eng::platform::TargetScope android(eng::platform::kAndroid);
    // Starts at 7, a value no answer uses, so the -1 proves that the callback ran. The argument 42
    // is a number, not a path, and is refused before the bridge is reached.
    int saved = 7;
    tools::saveImageToPhoto(42, [&saved](int r) { saved = r; });
    EXPECT_EQ(saved, -1);
    EXPECT_FALSE(bridge.called("saveImageToPhoto"));
}

TEST_F(Bridge, VibrationFollowsThePlayersSwitch) {
    eng::platform::TargetScope android(eng::platform::kAndroid);
    tools::ShakeDevice();  // unset counts as on
    EXPECT_EQ(bridge.count("phoneVibration"), 1u);
    fw::G::LocalData().setShock(false);
    tools::ShakeDevice();
    EXPECT_EQ(bridge.count("phoneVibration"), 1u);
}

}  // namespace
}  // namespace logintest

namespace logintest {
namespace {

TEST_F(Bridge, TheReviewTickCallsTheIosMethodEverySecondOnlyInReviewModeOncePerRun) {
    eng::platform::TargetScope ios(eng::platform::kIPhone);
    fw::tools::FernwhistleFunc();
    // Twelve frames of 0.25 seconds make three seconds, enough for three calls if the tick ran
    // without the flag.
    env.runFrames(12, 0.25f);
    EXPECT_FALSE(bridge.called("FernwhistleFunc"));
    fw::G::NetConfig().AppStoreReview = true;
    fw::tools::FernwhistleFunc();
    env.runFrames(12, 0.25f);
    EXPECT_EQ(bridge.count("FernwhistleFunc"), 3u);
    fw::tools::FernwhistleFunc();  // a second login scene finds the tick running
    env.runFrames(4, 0.25f);
    // Four more frames are one second and add one call, 3 to 4. A second tick running beside the
    // first would have made it 5.
    EXPECT_EQ(bridge.count("FernwhistleFunc"), 4u);
}

}  // namespace
}  // namespace logintest
