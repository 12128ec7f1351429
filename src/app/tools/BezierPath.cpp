/*
 * Finds the direction between two points and, from it, randomised control points that bend a cubic
 * curve off the straight line.
 */
#include "app/tools/BezierPath.h"

#include <cmath>
#include <numbers>

#include "engine/base/Random.h"

namespace fw::tools {

namespace {
double degrees(double radians) {
    return radians * 180.0 / std::numbers::pi;
}
double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}
}  // namespace

// The level and upright cases go first, which also avoids dividing by zero. atan only covers -90
// to 90, so the rest is moved to its quadrant: (-1, 1) gives -45 + 180 = 135 and (1, -1) gives -45
// + 360 = 315.
double calculateAngle(eng::Vec2 s, eng::Vec2 e) {
    double dx = static_cast<double>(e.x) - s.x;
    double dy = static_cast<double>(e.y) - s.y;
    if (dy == 0) return dx >= 0 ? 0 : 180;
    if (dx == 0) return dy > 0 ? 90 : 270;
    double a = degrees(std::atan(dy / dx));
    if (dx < 0) return a + 180;
    if (dy < 0) return a + 360;
    return a;
}

eng::BezierConfig getBezierInfoForS(eng::Vec2 s, eng::Vec2 e) {
    auto& rnd = eng::random();
    double theta = calculateAngle(s, e);
    // With m = 0.5 the unshifted control points lie at a quarter and three quarters of the line.
    auto m = static_cast<float>(rnd.range(40, 60)) / 100.f;
    eng::Vec2 c = s + (e - s) * m;
    auto r = static_cast<double>(rnd.range(30, 150));
    double dX = rnd.range(1, 2) == 1 ? 1 : -1;
    eng::Vec2 m1 = (s + c) / 2.f;
    eng::Vec2 m2 = (c + e) / 2.f;
    double phi = 0;
    double dY = 1;
    if (theta < 90 || (theta >= 180 && theta < 270)) {
        phi = (std::floor(theta / 90) + 1) * 90 - theta;
        dY = -dX;
    } else {
        phi = std::fmod(theta, 90);
    }
    double rx = r * std::fabs(std::cos(radians(phi)));
    double ry = r * std::fabs(std::sin(radians(phi)));
    // Both points share the y shift and take opposite x shifts. For theta 0, phi is 90, so the x
    // part vanishes and both move r to the same side; for theta 90, phi is 0 and they move r to
    // opposite sides.
    auto offset = [&](double sx) {
        return eng::Vec2{static_cast<float>(rx * sx), static_cast<float>(ry * dY)};
    };
    eng::Vec2 p1 = m1 + offset(dX);
    eng::Vec2 p2 = m2 + offset(-dX);
    return {p1, p2, e};
}

}  // namespace fw::tools
