/*
 * Checks by number two helpers that need no window: the triangulation of outlines and colour
 * matrices applied to single pixels. Each outline is a table row that must give both the expected
 * triangle count and the expected summed area. The filter half builds filters by name or from
 * twenty floats and compares the resulting pixel exactly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/desktop/ColorFilter.h"
#include "engine/desktop/Shapes.h"

namespace {

using eng::Color4B;
using eng::Vec2;

// Unsigned areas are added, half the cross product of two edges each, so an overlap makes the sum
// too large instead of cancelling out.
float trianglesArea(const std::vector<Vec2>& p, const std::vector<int>& idx) {
    float area = 0;
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        Vec2 a = p[idx[i]], b = p[idx[i + 1]], c = p[idx[i + 2]];
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
    }
    return area;
}

TEST(Shapes, PolygonsOfEitherWindingAndConcaveOnesAreCoveredExactly) {
    struct Case {
        const char* what;
        std::vector<Vec2> points;
        float area;
        std::size_t triangles;
    };
    // A simple outline of n corners gives n - 2 triangles: the L has 6 corners, so 4, and its area
    // is 400 - 100 = 300.
    const Case cases[] = {
        {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 100, 2},
        {"clockwise square", {{0, 10}, {10, 10}, {10, 0}, {0, 0}}, 100, 2},
        {"L shape", {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}}, 300, 4},
        {"arrow", {{0, 0}, {10, 5}, {20, 0}, {10, 20}}, 150, 2},
        {"two points", {{0, 0}, {1, 1}}, 0, 0},
        {"a line", {{0, 0}, {5, 5}, {10, 10}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto idx = eng::triangulate(c.points);
        EXPECT_EQ(idx.size(), c.triangles * 3);
        EXPECT_NEAR(trianglesArea(c.points, idx), c.area, 1e-3);
    }
    auto box = eng::roundedRect({0, 0, 100, 40}, 10, 4);
    EXPECT_EQ(box.size(), 20u);
    // Rounding takes (4 - π) · 100, about 86, off 4000; the tolerance covers the chords that stand
    // in for the arcs.
    EXPECT_NEAR(trianglesArea(box, eng::triangulate(box)), 100 * 40 - (4 - 3.14159f) * 100, 15);
}

TEST(ColorFilter, MatricesWorkOnPremultipliedColoursAndClamp) {
    const std::vector<float> brighten = {1, 0, 0, 0.5f, 0, 0, 1, 0, 0.5f, 0,
                                         0, 0, 1, 0.5f, 0, 0, 0, 0, 1,    0};
    const std::vector<float> overflow = {4, 0, 0, 0, 0, 0, 1, 0, 0, -1,
                                         0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    auto gray = eng::filterFor("gray", nullptr);
    ASSERT_TRUE(gray);
    EXPECT_EQ(eng::applyColorFilter(*gray, Color4B{255, 0, 0, 255}), (Color4B{54, 54, 54, 255}));
    // Offsets in the alpha column scale with the pixel's alpha: a transparent pixel stays so.
    auto b = eng::filterFor("", &brighten);
    ASSERT_TRUE(b);
    EXPECT_EQ(eng::applyColorFilter(*b, Color4B{0, 0, 0, 0}), (Color4B{0, 0, 0, 0}));
    EXPECT_EQ(eng::applyColorFilter(*b, Color4B{0, 0, 0, 255}), (Color4B{128, 128, 128, 255}));
    EXPECT_EQ(eng::applyColorFilter(*b, Color4B{0, 0, 0, 128}), (Color4B{128, 128, 128, 128}));
    auto o = eng::filterFor("", &overflow);
    // Red 4 · 100 clamps to 255, green 100 - 255 clamps to 0.
    EXPECT_EQ(eng::applyColorFilter(*o, Color4B{100, 100, 100, 255}), (Color4B{255, 0, 100, 255}));
    EXPECT_FALSE(eng::filterFor("", nullptr));
    EXPECT_FALSE(eng::filterFor("colormat", nullptr));
}

}  // namespace
