// The ads manager: placements, the Android result text, loads and the first preload.
#include "AdsFixture.h"
#include "config/NetConfig.h"

namespace {

using eng::Json;
using eng::platform::TargetScope;
namespace Ads = fw::AdsManager;

// Checks how the ads manager picks placements, decodes the colon-separated result text from
// Android, and decides which loads go out over the scripted bridge. The tests choose the platform
// with a TargetScope and steer the loads by scripted readiness answers and by the hide flags in
// NetConfig. Readiness questions and loads travel over the same bridge, so loads() filters out the
// questions to leave the order of the loads themselves.
class AdsManagerTest : public fwtest::AdsFixture {
  protected:
    // The bridge methods called, in order, without the readiness questions.
    std::vector<std::string> loads() const {
        std::vector<std::string> out;
        for (const auto& c : bridge.calls()) {
            // A search from position 0 backwards can match only at the start, so this is a prefix
            // test. The spelling is the one the bridge methods use; changing it here would let the
            // questions into the list.
            if (c.method.rfind("jduge", 0) != 0) out.push_back(c.method);
        }
        return out;
    }
};

TEST_F(AdsManagerTest, TheMinimumSizeInterstitialIsTheInterstitialInBothSets) {
    for (int target : {eng::platform::kAndroid, eng::platform::kIPhone, eng::platform::kWindows}) {
        TargetScope t(target);
        EXPECT_EQ(Ads::getInnerAdsInfo(true).placement, Ads::getInnerAdsInfo(false).placement);
        EXPECT_EQ(Ads::getInnerAdsInfo(true).channel, "0");
        EXPECT_EQ(Ads::getAdsInfo().placement.size(), 14u);
    }
    TargetScope android(eng::platform::kAndroid);
    // Copied while Android is the target, because the next scope changes what getAdsInfo()
    // returns.
    const std::string androidReward = Ads::getAdsInfo().placement;
    TargetScope iphone(eng::platform::kIPhone);
    EXPECT_NE(Ads::getAdsInfo().placement, androidReward);
}

TEST_F(AdsManagerTest, TheAndroidResultTextFillsTheRequest) {
    struct Case {
        const char* text;
        Json rewarded, sign2, nativeCode, adsTypes, ecpm, showId, isPlay;
    };
    // The fields go by position. Network 15 becomes "8" and 28 becomes "13", while the unknown 99
    // becomes the number 0. The text "1" has just the first field, so the rest take their
    // defaults, such as "0" for the show id. In the last row x is no number, so rewarded falls
    // back to 2 as for an empty text, but the show id is present and empty and therefore stays
    // empty.
    for (const Case& c : std::vector<Case>{
             {"0:1:P:15:12.5:S:true", 0, 1, "P", "8", 12.5, "S", "true"},
             {"0:1:P:99:12.5:S:true", 0, 1, "P", 0, 12.5, "S", "true"},
             {"1", 1, 0, "", 0, 0, "0", "true"},
             {"", 2, 0, "", 0, 0, "0", "true"},
             {"x:y::28:z::false", 2, 0, "", "13", 0, "", "false"},
         }) {
        auto req = fw::makeAdRequest({{"types", 1}});
        Ads::rewardDataChange(req, c.text);
        const Json& r = *req;
        EXPECT_EQ(r["rewarded"], c.rewarded) << c.text;
        EXPECT_EQ(r["sign2"], c.sign2) << c.text;
        EXPECT_EQ(r["NativeCode"], c.nativeCode) << c.text;
        EXPECT_EQ(r["adsTypes"], c.adsTypes) << c.text;
        EXPECT_EQ(r["ecpmRmb"], c.ecpm) << c.text;
        EXPECT_EQ(r["showID"], c.showId) << c.text;
        EXPECT_EQ(r["isPlay"], c.isPlay) << c.text;
    }
}

TEST_F(AdsManagerTest, TheFirstPreloadRunsOncePerRunOfTheApp) {
    TargetScope android(eng::platform::kAndroid);
    bridge.onAndroid("jdugeFull", [](auto&, auto&) { return Json(2); });
    bridge.onAndroid("jdugeInteral", [](auto&, auto&) { return Json(2); });
    Ads::firstPreloadAds();
    EXPECT_EQ(loads(),
              (std::vector<std::string>{"reloadNative", "preLoadFullAds", "preLoadInteralAds",
                                        "preLoadRewardAds", "preLoadBannerAds"}));
    const auto before = bridge.calls().size();
    Ads::firstPreloadAds();
    // The client is rebuilt inside the same process, so the record that the preload has run must
    // survive a new frame.
    fw::G::startFrame(fw::G::FrameStart::WithoutLoginScene);  // a restart of the client
    Ads::firstPreloadAds();
    // The raw number of calls is compared, not loads(), so even a readiness question would fail
    // here.
    EXPECT_EQ(bridge.calls().size(), before);
}

TEST_F(AdsManagerTest, HiddenAdvertsLoadNothing) {
    TargetScope android(eng::platform::kAndroid);
    bridge.onAndroid("jdugeFull", [](auto&, auto&) { return Json(2); });
    // This flag alone stops the full-screen kind, although a readiness of 2 would otherwise call
    // for a load. HideAds below covers the other kinds as well.
    fw::G::NetConfig().HideFullScreenAds = true;
    Ads::preLoadFullScreenAds();
    Ads::loadFullAd();
    EXPECT_TRUE(bridge.calls().empty());
    fw::G::NetConfig().HideAds = true;
    Ads::firstPreloadAds();
    Ads::preloadNextAds();
    Ads::preLoadBannerAds();
    EXPECT_TRUE(bridge.calls().empty());
}

TEST_F(AdsManagerTest, AnIosLoadIsSkippedWhileTheKindIsLoaded) {
    TargetScope iphone(eng::platform::kIPhone);
    bool loaded = true;
    bridge.onIos("GetVerdaneBannerAdLoadState",
                 [&](const Json&, const auto&) { return Json(loaded); });
    Ads::loadBannerAd();
    EXPECT_FALSE(bridge.called("LoadVerdaneBannerAd"));
    loaded = false;
    Ads::loadBannerAd("b0000000000002");
    ASSERT_TRUE(bridge.called("LoadVerdaneBannerAd"));
    // The load must be the last call on the bridge, which means its handler is registered before
    // it.
    EXPECT_EQ(bridge.calls().back().args["placementID"], "b0000000000002");
    EXPECT_TRUE(bridge.called("registerLoadBannerAdHandler"));
}

TEST_F(AdsManagerTest, LoadIdsOfOneSecondDiffer) {
    const std::string a = Ads::makeLoadId();
    const std::string b = Ads::makeLoadId();
    EXPECT_EQ(a.size(), 16u);
    EXPECT_NE(a, b);
    // The clock is not moved between the two calls, so a count has to tell the ids apart. It
    // stands at 21 after exactly two of them.
    EXPECT_EQ(fw::G::AdsGlobals().LoadingCount, 21);
    const std::string user = Ads::rewardUserData();
    // The uid comes from prepare() in the fixture. Just the start is compared, since the rest is
    // not fixed by this test.
    EXPECT_EQ(user.rfind("100001*nil*", 0), 0u);
}

}  // namespace
