/*
 * Cuts polygons into triangles by clipping ears, and builds outlines of rounded boxes, with no
 * state kept between calls. The triangulation takes the winding from the signed area and turns the
 * ring counter-clockwise, because the corner and containment tests hold for that order alone. It
 * then removes one corner at a time from a ring of indices; the points stay where they are, so the
 * result indexes the caller's own array.
 */
#include "engine/desktop/Shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {

namespace {

// Twice the signed area of triangle o, a, b: positive for a counter-clockwise turn with y up.
// (0,0), (1,0), (0,1) gives 1.
float cross(Vec2 o, Vec2 a, Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Shoelace sum; j starts at the last point so that the closing edge counts too. Positive means
// counter-clockwise.
float signedArea(const std::vector<Vec2>& p) {
    float area = 0.f;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        area += p[j].x * p[i].y - p[i].x * p[j].y;
    }
    return area / 2;
}

// Points on an edge count as inside; a, b, c must be counter-clockwise.
bool inTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

// Whether the corner at ring position i of a counter-clockwise ring is an ear.
bool isEar(const std::vector<Vec2>& p, const std::vector<int>& ring, std::size_t i) {
    std::size_t n = ring.size();
    Vec2 a = p[ring[(i + n - 1) % n]], b = p[ring[i]], c = p[ring[(i + 1) % n]];
    if (cross(a, b, c) <= 0) return false;
    for (std::size_t k = 0; k < n; ++k) {
        if (k == i || k == (i + 1) % n || k == (i + n - 1) % n) continue;
        Vec2 q = p[ring[k]];
        // A point repeated at a corner's place would count as inside and block a good ear.
        if (q == a || q == b || q == c) continue;
        if (inTriangle(q, a, b, c)) return false;
    }
    return true;
}

}  // namespace

std::vector<int> triangulate(const std::vector<Vec2>& polygon) {
    std::vector<int> out;
    if (polygon.size() < 3) return out;
    float area = signedArea(polygon);
    if (std::fabs(area) < 1e-6f) return out;
    std::vector<int> ring(polygon.size());
    for (std::size_t i = 0; i < ring.size(); ++i) ring[i] = static_cast<int>(i);
    if (area < 0) std::reverse(ring.begin(), ring.end());

    while (ring.size() > 3) {
        std::size_t n = ring.size();
        std::size_t ear = n;
        for (std::size_t i = 0; i < n && ear == n; ++i) {
            if (isEar(polygon, ring, i)) ear = i;
        }
        // A self-touching or degenerate rest: cut where we stand rather than loop forever.
        if (ear == n) ear = 0;
        // A square's ring 0 1 2 3 gives 3 0 1 here, and the last three, 1 2 3, close it.
        out.insert(out.end(), {ring[(ear + n - 1) % n], ring[ear], ring[(ear + 1) % n]});
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(ear));
    }
    out.insert(out.end(), ring.begin(), ring.end());
    return out;
}

std::vector<Vec2> roundedRect(const Rect& rect, float radius, int segmentsPerCorner) {
    float r = std::clamp(radius, 0.f, std::min(rect.size.width, rect.size.height) / 2);
    if (r <= 0.f || segmentsPerCorner < 1) {
        return {{rect.getMinX(), rect.getMinY()},
                {rect.getMaxX(), rect.getMinY()},
                {rect.getMaxX(), rect.getMaxY()},
                {rect.getMinX(), rect.getMaxY()}};
    }
    const Vec2 centres[4] = {{rect.getMaxX() - r, rect.getMinY() + r},
                             {rect.getMaxX() - r, rect.getMaxY() - r},
                             {rect.getMinX() + r, rect.getMaxY() - r},
                             {rect.getMinX() + r, rect.getMinY() + r}};
    std::vector<Vec2> out;
    out.reserve(static_cast<std::size_t>(4 * (segmentsPerCorner + 1)));
    for (int corner = 0; corner < 4; ++corner) {
        // Each arc turns a quarter from here, in the order of the centres: corner 0 runs from -90
        // to 0 degrees. Both ends are included, so six segments make seven points.
        float start = -std::numbers::pi_v<float> / 2 + corner * std::numbers::pi_v<float> / 2;
        for (int s = 0; s <= segmentsPerCorner; ++s) {
            float t = start + (std::numbers::pi_v<float> / 2) * s / segmentsPerCorner;
            out.push_back(centres[corner] + Vec2(std::cos(t), std::sin(t)) * r);
        }
    }
    return out;
}

}  // namespace eng
