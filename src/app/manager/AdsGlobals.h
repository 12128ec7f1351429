// The advertising state every screen shares. Two lifetimes, as the rest of the client:
//  - the run of the process: the marks of the adverts on screen, the try counters of the
//    advert schedule and the first-preload flag survive a logout and a restart;
//  - one load of the advertising modules: the cool-down of rewarded videos and the load
//    counter of the ads manager start afresh each time the frame is loaded.
#pragma once

#include <optional>

#include "app/manager/ActivityLinks.h"

namespace fw {

// The marks and counters of the adverts that pay nothing.
struct AdMarks {
    int SpaceInnerAds = 0;        // interstitial tries since the last interstitial
    int spaceFullTime = 0;        // full-screen tries in interval mode
    bool isHaveInnerAds = false;  // an interstitial started here is on screen
    // The device clock when the native or banner advert went on screen; none while off.
    std::optional<double> nativeAdsTime;
    std::optional<double> bannerAdsTime;
};

struct AdsGlobals {
    AdsGlobals();

    AdMarks marks;
    // Set once the first preload after a login has run; kept for the whole run.
    bool isPreloadAds = false;
    // How the watched-video report reaches the game server.
    ActivityLinks links = ActivityLinks::ofFrame();

    // ---- state of one load of the modules
    // The wait after a granted rewarded video, in whole seconds; 0 right after a play
    // passed its checks, so that a failed play leaves no wait.
    double coolDownLength = 0;
    // The monotonic clock when the last rewarded video was granted; none before the first
    // (a wall clock set back must not hold videos back).
    std::optional<double> coolDownStamp;
    // Raised by 10 with each load id the ads manager makes.
    long long LoadingCount = 1;

    // The modules were loaded afresh: a new cool-down length, no stamp, counter 1.
    void reloadModules();
    // A new cool-down length between the MinTime and MaxTime settings, both included.
    void drawCoolDown();
};

}  // namespace fw
