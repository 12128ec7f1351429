// Plane shapes the renderer fills: polygons cut into triangles, rounded boxes.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"

namespace eng {

// Index triples covering a simple polygon (either winding, convex or not); empty for
// fewer than three points or a polygon with no area.
std::vector<int> triangulate(const std::vector<Vec2>& polygon);

// The outline of a rectangle with rounded corners, counter-clockwise.
std::vector<Vec2> roundedRect(const Rect& rect, float radius, int segmentsPerCorner = 6);

}  // namespace eng
