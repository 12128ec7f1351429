// The advert operations of the tools library. (Least form until the ad manager is built:
// the desktop has no adverts to close or show.)
#pragma once

#include <optional>

namespace fw::tools {

// The advert marks and counters every screen shares; they live for the whole run.
struct AdMarks {
    int SpaceInnerAds = 0;        // interstitial tries since the last interstitial
    bool isHaveInnerAds = false;  // an interstitial started here is on screen
    std::optional<double> nativeAdsTime;
    std::optional<double> bannerAdsTime;
};
inline AdMarks& adMarks() {
    static AdMarks marks;
    return marks;
}

// Closes the half-screen native advert.
inline void closeAds() {
    adMarks().nativeAdsTime.reset();
}
// Closes the banner advert.
inline void closeBannerAds() {
    adMarks().bannerAdsTime.reset();
}
// Asks for the half-screen native advert, shown with the odds in 100. (Least form: the
// desktop has no advert to show.)
inline void playNativeAds(int /*odds*/) {}
// The install channel number: 1 on every platform but Android.
inline int getCSJChannel() {
    return 1;
}
// Tries an interstitial: every 5th try would show one. True when one was started. (Least
// form: the count is kept, no advert exists to start.)
inline bool playInnerAds() {
    constexpr int kInnerSpaceTime = 5;
    if (++adMarks().SpaceInnerAds != kInnerSpaceTime) return false;
    adMarks().SpaceInnerAds = 0;
    return false;
}

}  // namespace fw::tools
