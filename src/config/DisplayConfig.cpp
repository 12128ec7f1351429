/*
 * Picks a resolution policy from the director's frame size and hands it over with the design size.
 */
#include "config/DisplayConfig.h"

namespace fw {

eng::ResolutionPolicy DisplayConfig::policyFor(eng::Size frame) {
    // 1080 x 2340 gives 2.17 against 1.78: fixed width. Zero width skips the division.
    if (frame.width > 0 && frame.height / frame.width > kDesignHeight / kDesignWidth) {
        return eng::ResolutionPolicy::FixedWidth;
    }
    return eng::ResolutionPolicy::FixedHeight;
}

void DisplayConfig::apply(eng::Director& director) {
    director.setDisplayStats(kShowFrameStats);
    director.setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                     policyFor(director.getFrameSize()));
}

}  // namespace fw
