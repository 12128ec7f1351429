// The display configuration: debug level, frame statistics and the design resolution of
// 750 x 1334, scaled to the screen's height, or to its width on screens taller than that.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Director.h"

namespace fw {

struct DisplayConfig {
    static constexpr int DEBUG = 0;
    static constexpr bool kShowFrameStats = true;
    static constexpr float kDesignWidth = 750.f;
    static constexpr float kDesignHeight = 1334.f;

    // Fixed width when the frame is taller than the design's proportions, else fixed height.
    static eng::ResolutionPolicy policyFor(eng::Size frame);
    // Applies the design resolution to the director for its current frame size.
    static void apply(eng::Director& director);
};

}  // namespace fw
