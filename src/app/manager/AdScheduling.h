// When the adverts that pay nothing are shown: an interstitial on every n-th try (the view
// base tries one whenever a view closes), half-screen native, full-screen and banner
// adverts by percent odds, and the marks that tell every screen which of them is on
// screen. Each advert itself plays through showAds (AdsTools.h).
#pragma once

#include <functional>
#include <optional>

namespace fw::tools {

// Counts a try and, on every `innerSpaceTime`-th one, starts an interstitial (the small or
// the normal one at even odds). True when one was started; `isHaveInnerAds` is set until
// it answers.
bool playInnerAds();
// True when no native advert, banner or interstitial started here is on screen.
bool backIscanShowAds();
// Tries a half-screen native advert when the roll (default 1 to 100) is not above the
// ratio (default the `NativeAdsRatio` setting).
void playNativeAds(std::optional<int> roll, std::optional<double> ratio);
void playNativeAds();
// The same with a random roll and the given odds in 100 (100: always).
void playNativeAds(int odds);
// A full-screen advert by the odds, or with `interval` on every second call; `done` gets
// the play's success, or nothing when the odds say no.
void playFullAds(std::optional<int> roll = std::nullopt, std::optional<double> ratio = std::nullopt,
                 std::function<void(std::optional<bool>)> done = {}, bool interval = false);
// A banner by the odds.
void playBannerAds(std::optional<int> roll = std::nullopt,
                   std::optional<double> ratio = std::nullopt);
// The interstitial by its odds, else the native advert by its own. Without an interstitial
// ratio (neither given nor set) only the native advert is tried.
void playNotRewardAds(std::optional<double> nativeRatio = std::nullopt,
                      std::optional<double> innerRatio = std::nullopt, bool minimumSize = false);
// Drops every texture that nothing uses.
void clearResouece();

}  // namespace fw::tools
