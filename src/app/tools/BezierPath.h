// One icon of the reward flight: it pops out of its start to a random spread point below
// it, waits its turn and sweeps along a randomised S-shaped cubic curve to the counter.
// Positions are in the space of the node the icon flies in, y pointing up.
#pragma once

#include <functional>
#include <optional>

#include "engine/base/Geometry.h"
#include "engine/scene/Actions.h"

namespace eng {
class Node;
}

namespace fw::tools {

// The direction from s to e in degrees, 0 up to but not including 360, anticlockwise from
// the direction of growing x; 0 for coinciding points.
double calculateAngle(eng::Vec2 s, eng::Vec2 e);

// The control points and end of a cubic curve from s to e that stands a random distance
// off the straight line, on both sides (an S) or on one side for a level line.
eng::BezierConfig getBezierInfoForS(eng::Vec2 s, eng::Vec2 e);

// Timings of one icon's flight, in seconds.
inline constexpr float kSpreadSeconds = 0.45f;
inline constexpr float kCurveSeconds = 1.1f;
inline constexpr float kEndScaleSeconds = 0.1f;

}  // namespace fw::tools
