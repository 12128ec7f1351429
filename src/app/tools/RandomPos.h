// Small random operations: a point in an ellipse or a triangle, and a pick of a list
// position by whole-number weights. All draw from the process's random generator.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/base/Geometry.h"

namespace fw::tools {

// A point with whole-number coordinates inside the ellipse of half-axes xRadius and yRadius
// around the origin, at an angle of 1 to maxOffsetAngle degrees. The two radii are drawn
// apart, so the points crowd towards the centre.
eng::Vec2 getEllipseRandomPos(int xRadius, int yRadius, int maxOffsetAngle = 360);

// A point spread evenly over the triangle pa, pb, pc.
eng::Vec2 getTriangleRandomPos(eng::Vec2 pa, eng::Vec2 pb, eng::Vec2 pc);

// The position (from 1) that a draw falls in, each with the chance of its weight; nothing
// when the weights add up to less than 1. A negative weight counts as 0.
std::optional<int> randomProbability(const std::vector<std::int64_t>& weights);

}  // namespace fw::tools
