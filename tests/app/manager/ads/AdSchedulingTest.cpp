// When the adverts that pay nothing are tried, the marks of those on screen, and their
// closers.
#include "AdsFixture.h"
#include "config/NetConfig.h"

namespace {

using eng::Json;
using eng::platform::TargetScope;
namespace tools = fw::tools;

// Drives the advert helpers in fw::tools and checks when a play is attempted and how the marks in
// adMarks() hold back further adverts until an answer or a closer clears them. The Android cases
// replace the bridge's play with one that parks its callback in pending, so a test can look at the
// marks between the start of a play and its result. The result is then delivered by calling the
// parked callback and running the clock for 0.4 seconds, because the marks are not read before
// that wait.
class AdScheduling : public fwtest::AdsFixture {
  protected:
    // Android plays whose results the test gives.
    void holdAndroidPlays() {
        // An answer of 0 lets the interstitial go ahead; 2 would have it preloaded and refused
        // instead.
        bridge.onAndroid("jdugeInteral", [](auto&, auto&) { return Json(0); });
        bridge.onAndroid("advertisement", [this](const auto&, const auto& cb) {
            pending.push_back(cb);
            return Json();
        });
    }
    std::vector<eng::NativeBridge::TextCallback> pending;
};

TEST_F(AdScheduling, EveryFifthTryStartsAnInterstitialMarkedUntilItAnswers) {
    TargetScope android(eng::platform::kAndroid);
    holdAndroidPlays();
    // The count is kept between calls: i = 0 to 3 are refused and the fifth call plays. Another
    // playInnerAds before this loop would shift which call succeeds.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(tools::playInnerAds()) << i;
    EXPECT_TRUE(tools::playInnerAds());
    EXPECT_TRUE(tools::adMarks().isHaveInnerAds);
    EXPECT_FALSE(tools::backIscanShowAds());
    ASSERT_EQ(pending.size(), 1u);
    // The first field is 1, which a rewarded play would count as not granted. The mark has to go
    // for such an answer too, or no later advert could be shown.
    pending[0]("1:0:P:15:1:S:true");
    env.runFor(0.4f);
    EXPECT_FALSE(tools::adMarks().isHaveInnerAds);
    EXPECT_TRUE(tools::backIscanShowAds());
    EXPECT_FALSE(tools::playInnerAds());  // the count starts again
}

TEST_F(AdScheduling, ANativeAdvertIsTriedWhenTheRollIsNotAboveTheRatio) {
    struct Case {
        std::optional<int> roll;
        std::optional<double> ratio;
        bool tried;
    };
    // The second and third rows pin the ratio used when none is given: a roll of 5 is tried and 6
    // is not. The last row shows that 50 against 49 already loses.
    for (const Case& c : std::vector<Case>{
             {0, 100, true}, {5, std::nullopt, true}, {6, std::nullopt, false}, {50, 49, false}}) {
        // A mark left by the row before would make an untried advert look tried.
        tools::adMarks().nativeAdsTime.reset();
        tools::playNativeAds(c.roll, c.ratio);
        // The desktop shows it at once, and the mark stays until it is closed.
        EXPECT_EQ(tools::adMarks().nativeAdsTime.has_value(), c.tried) << c.roll.value_or(-1);
    }
    tools::closeAds();
    EXPECT_FALSE(tools::adMarks().nativeAdsTime);
    // The odds form rolls for itself: 100 in 100 always tries it.
    tools::playNativeAds(100);
    EXPECT_TRUE(tools::adMarks().nativeAdsTime);
}

TEST_F(AdScheduling, FullScreenAdvertsByOddsOrOnEverySecondCall) {
    std::vector<std::optional<bool>> got;
    auto done = [&](std::optional<bool> ok) { got.push_back(ok); };
    tools::playFullAds(90, 2, done);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0].has_value());  // no argument when the odds say no
    // With no numbers and the last argument true, the calls alternate: the first does not run done
    // at all, so got stays at one entry, and the second plays and passes true.
    tools::playFullAds(std::nullopt, std::nullopt, done, true);
    EXPECT_EQ(got.size(), 1u);
    tools::playFullAds(std::nullopt, std::nullopt, done, true);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1], true);
}

TEST_F(AdScheduling, ABannerKeepsItsMarkUntilItAnswers) {
    TargetScope android(eng::platform::kAndroid);
    holdAndroidPlays();
    tools::playBannerAds(1, 2);
    EXPECT_FALSE(tools::backIscanShowAds());
    ASSERT_EQ(pending.size(), 1u);
    pending[0]("0");
    env.runFor(0.4f);
    EXPECT_TRUE(tools::backIscanShowAds());
}

TEST_F(AdScheduling, TheClosersReachTheirPlatformAndPreloadTheNext) {
    {
        TargetScope android(eng::platform::kAndroid);
        // Set by hand, so the closer is tested without a play before it.
        tools::adMarks().nativeAdsTime = 1;
        tools::closeAds();
        EXPECT_TRUE(bridge.called("closeAds"));
        EXPECT_TRUE(bridge.called("reloadNative"));
        EXPECT_FALSE(tools::adMarks().nativeAdsTime);
    }
    {
        TargetScope iphone(eng::platform::kIPhone);
        tools::adMarks().bannerAdsTime = 1;
        tools::closeBannerAds();
        EXPECT_TRUE(bridge.called("CloseVerdaneBannerAd"));
        EXPECT_TRUE(bridge.called("LoadVerdaneBannerAd"));
        EXPECT_FALSE(tools::adMarks().bannerAdsTime);
    }
}

TEST_F(AdScheduling, TheInstallChannelIsTheThirdFieldPlusOneOnAndroid) {
    EXPECT_EQ(tools::getCSJChannel(), 1);
    TargetScope android(eng::platform::kAndroid);
    std::string text;
    // The lambda reads text by reference, so each row changes the bridge's answer without
    // registering it again.
    bridge.onAndroid("getCSJChannel", [&](auto&, auto&) { return Json(text); });
    // The text is split at the bars: "a|b|7" has 7 as its third field and gives 8. A third field
    // that is absent or not a number counts as 0 and gives 1.
    for (auto [channel, expected] : std::vector<std::pair<std::string, int>>{
             {"a|b|7", 8}, {"a|b|7|x", 8}, {"a|b", 1}, {"a|b|x", 1}, {"", 1}}) {
        text = channel;
        EXPECT_EQ(tools::getCSJChannel(), expected) << channel;
    }
}

}  // namespace
