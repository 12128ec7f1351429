/*
 * Turns draws from the shared generator into positions and weighted picks, with no state of its
 * own.
 */
#include "app/tools/RandomPos.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/Random.h"

namespace fw::tools {

eng::Vec2 getEllipseRandomPos(int xRadius, int yRadius, int maxOffsetAngle) {
    eng::Random& r = eng::random();
    const double angle = static_cast<double>(r.range(1, maxOffsetAngle)) * std::numbers::pi / 180;
    const auto rx = static_cast<double>(r.range(0, xRadius));
    const auto ry = static_cast<double>(r.range(0, yRadius));
    return {static_cast<float>(std::round(std::cos(angle) * rx)),
            static_cast<float>(std::round(std::sin(angle) * ry))};
}

eng::Vec2 getTriangleRandomPos(eng::Vec2 pa, eng::Vec2 pb, eng::Vec2 pc) {
    eng::Random& r = eng::random();
    // The triangle widens with the distance from pa, and the square root makes up for it; a plain
    // draw would crowd the points near pa.
    const auto r1 = static_cast<float>(std::sqrt(r.unit()));
    const auto r2 = static_cast<float>(r.unit());
    return pa * (1 - r1) + pb * (r1 * (1 - r2)) + pc * (r1 * r2);
}

std::optional<int> randomProbability(const std::vector<std::int64_t>& weights) {
    std::int64_t total = 0;
    for (std::int64_t w : weights) total += std::max<std::int64_t>(w, 0);
    if (total < 1) return std::nullopt;
    // Weights 2, 0, 3 give a draw from 1 to 5. A draw of 3 passes the first, leaving 1, passes the
    // 0 and falls in the third, so the result is 3. Starting at 1 keeps a zero weight from being
    // picked.
    std::int64_t draw = eng::random().range(1, total);
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const std::int64_t w = std::max<std::int64_t>(weights[i], 0);
        if (draw <= w) return static_cast<int>(i) + 1;
        draw -= w;
    }
    return std::nullopt;
}

}  // namespace fw::tools
