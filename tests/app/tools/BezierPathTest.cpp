#include <gtest/gtest.h>

#include <cmath>

#include "app/tools/BezierPath.h"
#include "engine/base/Random.h"

namespace {

using namespace fw::tools;

TEST(BezierPath, AngleOfTheCompassPoints) {
    const std::pair<eng::Vec2, double> cases[] = {
        {{10, 0}, 0},     {{-10, 0}, 180},   {{0, 10}, 90},    {{0, -10}, 270}, {{10, 10}, 45},
        {{-10, 10}, 135}, {{-10, -10}, 225}, {{10, -10}, 315}, {{0, 0}, 0},
    };
    for (auto [to, angle] : cases) {
        EXPECT_NEAR(calculateAngle({0, 0}, to), angle, 1e-9) << to.x << "," << to.y;
    }
}

TEST(BezierPath, UprightLineGivesAnSLevelLineAnArch) {
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        eng::random().seed(seed);
        auto up = getBezierInfoForS({0, 0}, {0, 500});
        EXPECT_EQ(up.end, (eng::Vec2{0, 500}));
        // Both control points stand R off the line, on opposite sides, at the midpoints'
        // heights; the crossing point lies between 40% and 60% of the way.
        float r = std::fabs(up.control1.x);
        EXPECT_GE(r, 30.f);
        EXPECT_LE(r, 150.f);
        EXPECT_FLOAT_EQ(up.control2.x, -up.control1.x);
        float crossing = up.control1.y * 2;  // M1 is half way to the crossing point
        EXPECT_GE(crossing, 0.4f * 500 - 1e-3f);
        EXPECT_LE(crossing, 0.6f * 500 + 1e-3f);
        EXPECT_FLOAT_EQ(up.control2.y, (crossing + 500) / 2);

        auto level = getBezierInfoForS({0, 0}, {500, 0});
        EXPECT_NEAR(level.control1.y, level.control2.y, 1e-3);  // same side
        EXPECT_GE(std::fabs(level.control1.y), 30.f - 1e-3f);
        EXPECT_NEAR(level.control1.x * 2, level.control2.x * 2 - 500, 1e-3);
    }
}

}  // namespace
