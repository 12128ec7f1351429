/*
 * Decides by counters and percent draws whether an advert that pays nothing is shown, then passes
 * its placement to showAds. The state lives in the shared adMarks: a mark is set before the advert
 * starts and its answer callback may clear it, and backIscanShowAds reads those marks.
 * playNotRewardAds sits on top and picks between the interstitial and the native advert.
 */
#include "app/manager/AdScheduling.h"

#include "G.h"
#include "Log.h"
#include "app/manager/AdsTools.h"
#include "config/NetConfig.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/ui/Texture.h"

namespace fw::tools {

namespace {

namespace kind = AdsManager::AdsType;

int rollOf(std::optional<int> roll) {
    // Both ends are included, so a test of roll against ratio passes in exactly ratio cases of
    // 100: a ratio of 30 lets 1 to 30 through, 0 none and 100 all.
    return roll ? *roll : static_cast<int>(eng::random().range(1, 100));
}

// The request of a placement query's answer, marked with the advert kind.
AdRequest requestOf(const AdsManager::Placement& p, int adKind) {
    return makeAdRequest({{"adsTypes", p.channel}, {"placement", p.placement}, {"types", adKind}});
}

}  // namespace

bool playInnerAds() {
    const bool small = eng::random().range(1, 2) == 1;
    const AdsManager::Placement placement = AdsManager::getInnerAdsInfo(small);
    AdMarks& marks = adMarks();
    // With a setting of 3, the first two tries only count and the third plays and starts the count
    // again.
    if (++marks.SpaceInnerAds != static_cast<int>(G::NetConfig().innerSpaceTime)) return false;
    marks.SpaceInnerAds = 0;
    // Set before showAds, so that an answer arriving during the call clears it and is not
    // overwritten afterwards.
    marks.isHaveInnerAds = true;
    showAds(requestOf(placement, kind::e_InnerVideo),
            [](const AdAnswer&) { adMarks().isHaveInnerAds = false; });
    return true;
}

bool backIscanShowAds() {
    const AdMarks& m = adMarks();
    return !m.nativeAdsTime && !m.bannerAdsTime && !m.isHaveInnerAds;
}

void playNativeAds(std::optional<int> roll, std::optional<double> ratio) {
    if (rollOf(roll) > ratio.value_or(G::NetConfig().NativeAdsRatio)) return;
    adMarks().nativeAdsTime = eng::clock().wall();
    showAds(requestOf(AdsManager::getHalfScreenAds(), kind::e_halfVideo), [](const AdAnswer& a) {
        // Only a failed play clears the mark here; after a success it stays set and
        // backIscanShowAds keeps answering false until it is reset elsewhere.
        if (!a.ok) adMarks().nativeAdsTime.reset();
    });
}

void playNativeAds() {
    playNativeAds(std::nullopt, std::nullopt);
}

void playNativeAds(int odds) {
    playNativeAds(std::nullopt, odds);
}

void playFullAds(std::optional<int> roll, std::optional<double> ratio,
                 std::function<void(std::optional<bool>)> done, bool interval) {
    if (!interval) {
        if (rollOf(roll) > ratio.value_or(G::NetConfig().FullAdsRatio)) {
            if (done) done(std::nullopt);
            return;
        }
    } else if (++adMarks().spaceFullTime % 2 == 1) {
        return;
    }
    showAds(requestOf(AdsManager::getFullScreenAds(), kind::e_FullVideo),
            [done](const AdAnswer& a) {
                if (done) done(a.ok);
            });
}

void playBannerAds(std::optional<int> roll, std::optional<double> ratio) {
    if (rollOf(roll) > ratio.value_or(G::NetConfig().BannerAdsRatio)) return;
    adMarks().bannerAdsTime = eng::clock().wall();
    showAds(requestOf(AdsManager::getBannerAdsInfo(), kind::e_BannerVideo),
            [](const AdAnswer&) { adMarks().bannerAdsTime.reset(); });
}

void playNotRewardAds(std::optional<double> nativeRatio, std::optional<double> innerRatio,
                      bool /*minimumSize*/) {
    const auto& cfg = G::NetConfig();
    // The two draws are independent: with an interstitial ratio of 20 and a native one of 50, 20
    // in 100 calls go to the interstitial and half of the other 80, so 40, to the native advert.
    if (const auto inner = innerRatio ? innerRatio : cfg.InnerAdsRatio) {
        const auto draw = eng::random().range(1, 100);
        log("interstitial roll", draw);
        if (draw <= *inner) {
            // This may only count a try; the native advert is not tried in its place.
            playInnerAds();
            return;
        }
    }
    const double native = nativeRatio.value_or(cfg.NativeAdsRatio);
    const auto draw = eng::random().range(1, 100);
    log("native advert roll", draw);
    // The odds were drawn just above, so a roll of 0 against 100 makes the second test pass every
    // time.
    if (draw <= native) playNativeAds(0, 100);
}

void clearResouece() {
    eng::TextureRegistry::getInstance().removeUnusedTextures();
}

}  // namespace fw::tools
