/*
 * Starts the rewarded-video wait state afresh; construction uses the same path as a reload.
 */
#include "app/manager/AdsGlobals.h"

#include <cmath>

#include "G.h"
#include "config/NetConfig.h"
#include "engine/base/Random.h"

namespace fw {

AdsGlobals::AdsGlobals() {
    reloadModules();
}

void AdsGlobals::reloadModules() {
    drawCoolDown();
    coolDownStamp.reset();
    LoadingCount = 1;
}

void AdsGlobals::drawCoolDown() {
    const auto& cfg = G::NetConfig();
    // Rounding inwards keeps the whole-second draw within the settings: 10.2 to 15.8 draws from 11
    // to 15.
    const auto lo = static_cast<std::int64_t>(std::ceil(cfg.MinTime));
    const auto hi = static_cast<std::int64_t>(std::floor(cfg.MaxTime));
    coolDownLength = static_cast<double>(eng::random().range(lo, hi));
}

}  // namespace fw
