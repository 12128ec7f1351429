// The native overlays and notifications of the platform tips, as the scriptable bridge
// receives them on each platform, and the splash advert on a return.
#include "LoginFixture.h"
#include "app/tools/PlatformTips.h"
#include "config/NetConfig.h"
#include "engine/platform/Platform.h"

namespace logintest {
namespace {

namespace tips = fw::PlatformTips;
using eng::platform::TargetScope;

// Whether the splash was already started is remembered outside the fixture, so it is reset on both
// sides of a test.
class Tips : public LoginFixture {
  protected:
    Tips() { fw::tools::resetSplashForTests(); }
    ~Tips() override { fw::tools::resetSplashForTests(); }
    // The layout handed over by the last overlay call of the side.
    Json lastLayout(const std::string& side) {
        // Searches from the newest call backwards and skips those of the other side. Android
        // receives the layout text as its first argument, iOS under the key "json". Without a
        // matching call, or if the text does not parse, the result is null.
        for (auto it = bridge.calls().rbegin(); it != bridge.calls().rend(); ++it) {
            if (it->side != side) continue;
            const Json text = side == "android" ? it->args[0] : it->args["json"];
            return eng::json::parse(text.get<std::string>()).value_or(Json());
        }
        return Json();
    }
};

TEST_F(Tips, MoneyIsRoundedThenCutToTheFen) {
    // 10000 units make one yuan. 9999 units are 0.9999 yuan and are cut to 0.99, not rounded up to
    // 1.00. Rounding to whole units comes first: 99.6 becomes 100 and shows 0.01, where cutting
    // alone would give 0.00.
    for (auto [units, shown] :
         {std::pair{9999.0, "0.99"}, {10000.0, "1.00"}, {99.6, "0.01"}, {0.0, "0.00"}}) {
        EXPECT_EQ(tips::moneyText(units), shown) << units;
    }
}

TEST_F(Tips, TheOverlayGoesToEachPhoneInItsOwnWayAndNowhereOnTheDesktop) {
    tips::showPlatformTips0(5000);
    EXPECT_TRUE(bridge.calls().empty());
    {
        // The inner block ends the Android target before the iPhone one is set further down.
        TargetScope android(eng::platform::kAndroid);
        tips::showPlatformTips1(9999, 3);
        ASSERT_EQ(bridge.count("showJavaTips"), 1u);
    }
    const Json layout = lastLayout("android");
    EXPECT_EQ(layout["base"], (Json{{"bg", "res/public/d1.png"}, {"offsetY", 5}}));
    // Colours are compared as unsigned numbers, since this value does not fit a signed 32-bit
    // integer.
    EXPECT_EQ(layout["title"]["color"], 4294967295u);
    EXPECT_EQ(layout["title"]["fontSize"], 30);
    const Json& rows = layout["content"];
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(
        rows[0][1],
        (Json{{"txt", "0.99元"}, {"color", 4294957056u}, {"fontSize", 30}, {"specialText", true}}));
    EXPECT_EQ(rows[0][2]["txt"], "提现");
    EXPECT_EQ(rows[1][1]["txt"], "3题");
    // Ordinary pieces leave the key out altogether instead of carrying it as false.
    EXPECT_FALSE(rows[1][0].contains("specialText"));

    TargetScope ios(eng::platform::kIPhone);
    // Whatever their arguments, all four variants hand the iPhone the same title layout without
    // content rows.
    for (auto show : std::vector<std::function<void()>>{
             [] { tips::showPlatformTips0(1); }, [] { tips::showPlatformTips2(1, 2); },
             [] { tips::showPlatformTips3("x"); }, [] { tips::showPlatformTips4(); }}) {
        show();
        const Json title = lastLayout("ios");
        EXPECT_EQ(title, tips::titleLayout());
        EXPECT_FALSE(title.contains("content"));
    }
    EXPECT_EQ(bridge.count("PopPlatformTips"), 4u);
}

TEST_F(Tips, NotificationsAreForTheirOwnPhoneOnlyAfterTheConfiguredDelay) {
    tips::popNotify(9999, 3);
    tips::popIosNotify();
    EXPECT_TRUE(bridge.calls().empty());
    {
        TargetScope android(eng::platform::kAndroid);
        // Sends nothing on Android, so the single call counted below comes from popNotify().
        tips::popIosNotify();
        tips::popNotify(9999, 3);
        ASSERT_EQ(bridge.calls().size(), 1u);
        EXPECT_EQ(bridge.calls()[0].method, "PopNotify");
        EXPECT_EQ(bridge.calls()[0].args[1], 25);
        const std::string html = bridge.calls()[0].args[0].get<std::string>();
        EXPECT_EQ(html, tips::notifyHtml(9999, 3));
        EXPECT_NE(html.find(">0.99元</span>"), std::string::npos);
        EXPECT_NE(html.find("<br/>"), std::string::npos);
    }
    TargetScope ios(eng::platform::kIPhone);
    // Changed after the frame has started and still respected, so the delay is read when the
    // notification is sent.
    fw::G::NetConfig().NotifyTime = 60;
    tips::popIosNotify();
    const auto& call = bridge.calls().back();
    EXPECT_EQ(call.method, "AddLocalNotification");
    EXPECT_TRUE(call.args.contains("sbutitle"));
    EXPECT_FALSE(call.args.contains("subtitle"));
    EXPECT_EQ(call.args["delay"], 60.0);
}

TEST_F(Tips, TheSplashOnIosLoadsTheNextOneWhenItEnds) {
    TargetScope ios(eng::platform::kIPhone);
    fw::G::NetConfig().VerdaneSplashPlacementID = "ios-splash";
    fw::tools::startSplash();  // the first call of the run shows nothing
    EXPECT_TRUE(bridge.calls().empty());
    fw::tools::startSplash();
    ASSERT_EQ(bridge.count("playVerdaneSplashAd"), 1u);
    EXPECT_EQ(bridge.calls().back().args, (Json{{"placementID", "ios-splash"}}));
    // Playing does not load the next advert; that has to wait for the end of this one.
    EXPECT_FALSE(bridge.called("LoadVerdaneSplashAd"));
    // The scene's side registered this listener with the bridge; calling it plays the part of the
    // native report that the advert has ended.
    auto ended = bridge.listenerOf("registerScriptHandler");
    ASSERT_TRUE(ended);
    ended(Json());
    ASSERT_EQ(bridge.count("LoadVerdaneSplashAd"), 1u);
    EXPECT_EQ(bridge.calls().back().args, (Json{{"placementID", "ios-splash"}}));
}

}  // namespace
}  // namespace logintest
