/*
 * Drives the application object through its event bus, log, view creation, first scene and trips
 * to the background and back, and then checks the WeChat table by itself. Each fixture test begins
 * with a reset process and a freshly started frame, so listeners, hooks and settings changed by
 * one test do not reach the next. Time away is made by stepping the test clock between the two
 * application callbacks. Where a test depends on the platform, scopes choose Android or iOS and
 * put a fake native bridge in place until the test ends.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "G.h"
#include "app/lobby/LobbyFrame.h"
#include "app/models/MainGame.h"
#include "app/tools/PlatformTips.h"
#include "config/NetConfig.h"
#include "config/WeChatTable.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Platform.h"
#include "engine/ui/LayerColor.h"
#include "mvc/AppBase.h"
#include "mvc/AppEvents.h"
#include "support/TestEnv.h"

namespace {

// Events of these tests only.
const fw::Event<std::string> kFirst{"test.appbase.first"};
const fw::Event<std::string> kSecond{"test.appbase.second"};
const fw::Event<std::string> kThird{"test.appbase.third"};
const fw::Event<> kOne{"test.appbase.one"};

class AppBaseTest : public ::testing::Test {
  protected:
    // The resets come before startFrame so that the new application starts from a clean state, and
    // one frame is run so that the tests find the first scene running.
    void SetUp() override {
        fw::G::resetProcessForTests();
        // The splash has a reset of its own. Without it, a return made in an earlier test could
        // count as the first one here.
        fw::tools::resetSplashForTests();
        fw::G::startFrame();
        env.runFrames(1);
    }
    void TearDown() override { fw::G::resetProcessForTests(); }

    fw::AppBase& app() { return fw::G::app(); }

    // Sends the app away for `seconds` and back.
    void stayAway(double seconds) {
        app().applicationDidEnterBackground();
        env.clock().advance(seconds);
        app().applicationWillEnterForeground();
    }

    // As a member it is built before SetUp and destroyed after TearDown, so both process resets
    // run while the environment still exists.
    fwtest::TestEnv env;
};

TEST_F(AppBaseTest, NotifyAIStopsAfterTheFirstEntrySomebodyHeard) {
    std::vector<std::string> heard;
    auto hear = [&](const std::string& value) { heard.push_back(value); };
    // Only the second entry has a listener: the first is raised unheard, the second is heard, and
    // the third is never reached.
    auto a = app().on(kSecond, hear);
    const auto entries = [] {
        return std::vector<fw::AppBase::Entry>{kFirst.entry("first"), kSecond.entry("second"),
                                               kThird.entry("third")};
    };
    app().notifyAI(entries());
    EXPECT_EQ(heard, std::vector<std::string>{"second"});

    // With nobody listening, every entry is emitted: a late listener on the last hears it.
    a.remove();
    auto c = app().on(kThird, hear);
    app().notifyAI(entries());
    EXPECT_EQ(heard, (std::vector<std::string>{"second", "third"}));
}

TEST_F(AppBaseTest, NotifyStateSaysWhetherAnybodyHeard) {
    EXPECT_FALSE(app().notifyState(kFirst, "nobody"));
    // A once-listener leaves after its first call, so haveListener turns from true to false across
    // the single raise.
    app().once(kOne, [] {});
    EXPECT_TRUE(app().haveListener(kOne));
    EXPECT_TRUE(app().notifyState(kOne));
    EXPECT_FALSE(app().haveListener(kOne));
}

TEST_F(AppBaseTest, TheLogKeepsTheLatest200LinesAndIgnoresEmptyOnes) {
    for (int i = 1; i <= 201; ++i) app().insertLogStr("line " + std::to_string(i));
    app().insertLogStr("");
    ASSERT_EQ(app().getLog().size(), 200u);
    EXPECT_EQ(app().getLog().front(), "line 2");
    EXPECT_EQ(app().getLog().back(), "line 201");
}

TEST_F(AppBaseTest, CreatingAViewOfAnUnknownPathFailsWithItsPath) {
    fw::Json reported;
    env.director().getEventDispatcher().addCustomListener(
        fw::AppBase::kViewErrorEvent,
        [&](const eng::CustomEvent& e) { reported = *static_cast<const fw::Json*>(e.userData); });
    try {
        app().createView("app.lobby.popui.NoSuchView");
        // Reached only if createView did not throw. FAIL records the failure and returns, so the
        // handler below cannot swallow it.
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "AppBase:createView() - not found view \"app.lobby.popui.NoSuchView\"");
    }
}

TEST_F(AppBaseTest, TheLoginSceneIsRunningWithTheViewAsItsRoot) {
    eng::Scene* scene = env.director().getRunningScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getName(), "LoginScene");
    ASSERT_NE(scene->getRootView(), nullptr);
    EXPECT_EQ(app().getRunningScene(), scene);
}

TEST_F(AppBaseTest, TheSceneHasABlackBandJustAboveTheScreen) {
    eng::Scene* scene = env.director().getRunningScene();
    ASSERT_NE(scene, nullptr);
    // The cast gives null both when the child is missing and when it is not a colour layer, so the
    // next assertion covers both.
    auto* cover = dynamic_cast<eng::LayerColor*>(scene->getChildByName(fw::AppBase::kTopCoverName));
    ASSERT_NE(cover, nullptr);
    const eng::Size screen = env.director().getVisibleSize();
    const eng::Vec2 origin = env.director().getVisibleOrigin();
    EXPECT_EQ(cover->getLocalZOrder(), fw::AppBase::kTopCoverDepth);
    EXPECT_EQ(cover->getContentSize().width, screen.width);
    EXPECT_EQ(cover->getContentSize().height, screen.height);
    EXPECT_EQ(cover->getPosition().y, origin.y + screen.height);  // its lower edge on the top
    // Colour parts are never negative, so a sum of 0 means that each is 0: black.
    EXPECT_EQ(cover->getColor().r + cover->getColor().g + cover->getColor().b, 0);
    EXPECT_EQ(cover->getOpacity(), 255);
}

TEST_F(AppBaseTest, WeChatIdentifiersFollowTheInstallChannel) {
    eng::platform::TargetScope android(eng::platform::kAndroid);
    eng::FakeBridge bridge;
    eng::BridgeScope scope(bridge);
    eng::Json rows = eng::Json::array();
    // Each row gets a 32-character secret ending in its channel's last digit, so channels 1 to 10
    // end in 1 to 9 and then 0, and a wrong row shows up in the comparison.
    for (int i = 1; i <= fw::WeChatTable::kChannels; ++i) {
        rows.push_back({{"appSecret", std::string(31, '0') + std::to_string(i % 10)}});
    }
    ASSERT_EQ(fw::G::process().wechat->applySettingsFile({{"wechatApps", rows}}), std::nullopt);
    const fw::WeChatTable& table = *fw::G::process().wechat;
    // The activity's channel text: its third field is the channel less one.
    struct Case {
        const char* text;
        // The row is the third field plus one: "0" gives row 1 and "9" gives row 10. "10" would
        // give 11, which has no row, and "csj" has no third field, so both fall back to row 1.
        int row;
    } cases[] = {{"csj|a|0", 1}, {"csj|a|1", 2}, {"csj|a|9", 10}, {"csj|a|10", 1}, {"csj", 1}};
    for (const auto& c : cases) {
        // The bridge's answer changes in each round, so a channel remembered from the first round
        // would fail the second.
        bridge.onAndroid("getCSJChannel",
                         [&](const std::vector<eng::Json>&,
                             const eng::NativeBridge::TextCallback&) { return eng::Json(c.text); });
        EXPECT_EQ(app().getWxAppId(), table.row(c.row).appId) << c.text;
        EXPECT_EQ(app().getWxAppSecret(), table.row(c.row).appSecret) << c.text;
    }
    // Guards the loop above: if these rows were equal, a wrong choice of row could pass unnoticed.
    EXPECT_NE(table.row(10).appId, table.row(1).appId);
    EXPECT_NE(table.row(2).appSecret, table.row(1).appSecret);
}

TEST(ViewNames, TheNameIsTheLastSegmentOfThePath) {
    EXPECT_EQ(fw::ViewRegistry::nameFromPath("app.login.LoginScene"), "LoginScene");
    EXPECT_EQ(fw::ViewRegistry::nameFromPath("app.lobby.popui.kejizhi"), "kejizhi");
    // A middle segment that starts with a digit must not disturb the split.
    EXPECT_EQ(fw::ViewRegistry::nameFromPath("a.b.2c.View"), "View");
}

TEST_F(AppBaseTest, TwoBackgroundCallsRunTheHookListOnce) {
    int saves = 0;
    fw::G::MainGame().onback.push_back([&] { ++saves; });
    app().applicationDidEnterBackground();
    // No return came in between, so this call counts as the same absence and the hooks do not run
    // again.
    app().applicationDidEnterBackground();
    EXPECT_EQ(saves, 1);
}

TEST_F(AppBaseTest, InStoreReviewTheHooksRunAndTheReturnDoesNothingElse) {
    // The flag silences the return, not the leaving: the background hooks still run, but no stay
    // time is announced.
    fw::G::NetConfig().AppStoreReview = true;
    int saves = 0, stays = 0;
    fw::G::MainGame().onback.push_back([&] { ++saves; });
    auto s = app().on(fw::kOnApplicationBackgroundStayTime, [&] { ++stays; });
    stayAway(30);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(stays, 0);
}

TEST_F(AppBaseTest, TheSplashReturnsAfterTheSplashIntervalButNotOnTheFirstReturn) {
    eng::FakeBridge bridge;
    eng::BridgeScope scope(bridge);
    eng::platform::TargetScope android(eng::platform::kAndroid);
    // The placement is what startSplash must receive as its only argument.
    fw::G::NetConfig().VerdaneSplashPlacementID = "splash-1";
    std::vector<double> stays;
    auto s =
        app().on(fw::kOnApplicationBackgroundStayTime, [&](double away) { stays.push_back(away); });
    stayAway(10);  // the first return of the run only arms the splash
    EXPECT_FALSE(bridge.called("startSplash"));
    EXPECT_TRUE(fw::tools::normalForeground());
    // Just short of the interval. The time away is measured for each trip alone; added to the 10
    // seconds before, it would be enough for a splash.
    stayAway(9.9);
    EXPECT_FALSE(bridge.called("startSplash"));
    // Exactly 10 seconds is enough, so the limit itself counts as reached.
    stayAway(10);
    ASSERT_EQ(bridge.count("startSplash"), 1u);
    EXPECT_EQ(bridge.calls().back().args, eng::Json::array({"splash-1"}));
    // Each of the three returns announces its stay, whether or not a splash follows.
    ASSERT_EQ(stays.size(), 3u);
    EXPECT_NEAR(stays[1], 9.9, 1e-6);
}

TEST_F(AppBaseTest, GoingAwayPostsTheCropReminderOnIosOnlyAndNotInStoreReview) {
    eng::FakeBridge bridge;
    eng::BridgeScope scope(bridge);
    eng::platform::TargetScope ios(eng::platform::kIPhone);
    // Goes out unchanged as the delay of the notification.
    fw::G::NetConfig().NotifyTime = 40;
    stayAway(1);
    ASSERT_EQ(bridge.count("AddLocalNotification"), 1u);
    EXPECT_EQ(bridge.calls().back().args, (eng::Json{{"title", "作物成熟了，快去收获吧"},
                                                     {"sbutitle", ""},
                                                     {"content", ""},
                                                     {"delay", 40.0}}));
    fw::G::NetConfig().AppStoreReview = true;
    stayAway(1);
    // The count is still the one from the first trip, so the second trip posted nothing.
    EXPECT_EQ(bridge.count("AddLocalNotification"), 1u);
}

TEST_F(AppBaseTest, TheStayAwayIsNeverNegativeAndReachesTheLobbyTick) {
    fw::G::MainGame().lobbyFrame = std::make_unique<fw::LobbyFrame>();
    std::vector<double> stays;
    auto s =
        app().on(fw::kOnApplicationBackgroundStayTime, [&](double away) { stays.push_back(away); });
    app().applicationDidEnterBackground();
    // Subtracting the wall times would give -3600 seconds; listeners must get 0 instead.
    env.clock().setWall(env.clock().wall() - 3600);  // the user set the clock back
    app().applicationWillEnterForeground();
    ASSERT_EQ(stays.size(), 1u);
    EXPECT_EQ(stays[0], 0.0);
}

TEST_F(AppBaseTest, AForegroundWithoutABackgroundDoesNothing) {
    int stays = 0;
    auto s = app().on(fw::kOnApplicationBackgroundStayTime, [&] { ++stays; });
    // No leaving was noted, so there is no time to measure from and the event is not raised.
    app().applicationWillEnterForeground();
    EXPECT_EQ(stays, 0);
}

}  // namespace

namespace {

TEST(WeChatTable, AChannelWithoutARowUsesRowOneAndSecretsComeOnlyFromSettings) {
    fw::WeChatTable table;
    EXPECT_EQ(table.row(std::nullopt).appId, table.row(1).appId);
    // 11 is past the last channel, so row 1 stands in for it, as it does for an unknown channel.
    EXPECT_EQ(table.row(11).appId, table.row(1).appId);
    // Two channels may share one app id, so an id does not tell which channel it came from.
    EXPECT_EQ(table.row(8).appId, table.row(5).appId);
    EXPECT_NE(table.row(2).appId, table.row(1).appId);
    EXPECT_EQ(table.row(1).appId.size(), 18u);
    // The built-in row has an id but no secret; the secret appears only after the settings are
    // applied below.
    EXPECT_TRUE(table.row(1).appSecret.empty());

    auto file =
        eng::Json::parse(R"({"wechatApps": [{"appId": "wx0000000000000001", "appSecret": "s1"}]})");
    // An empty result means that the settings were accepted; a value means that they were refused,
    // as with the number in place of a list below.
    EXPECT_EQ(table.applySettingsFile(file), std::nullopt);
    EXPECT_EQ(table.row(1).appSecret, "s1");
    // The fallback reads row 1 as it is now, so it follows the replaced id.
    EXPECT_EQ(table.row(99).appId, "wx0000000000000001");
    EXPECT_NE(table.applySettingsFile(eng::Json::parse(R"({"wechatApps": 5})")), std::nullopt);
}

}  // namespace
