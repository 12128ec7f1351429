#include "standin/game/LuckyEggs.h"

#include <cmath>

#include "standin/world/Keys.h"

namespace standin::game::eggs {

namespace {

constexpr double kPoolBase = 1'000'000;
constexpr double kPoolPerVideo = 100;

// Per-mille odds of the gods of wealth by their multiplier, then of the red-envelope bands
// (large, middling, small); what is left of a thousand wins nothing.
struct Band {
    int odds;
    std::int64_t multiplier;  // 0 for a red-envelope band
    std::int64_t low, high;   // red envelopes of the band
};
constexpr Band kBands[] = {{5, 5, 0, 0},       {10, 3, 0, 0},      {25, 2, 0, 0},
                           {100, 0, 300, 800}, {300, 0, 100, 299}, {500, 0, 1, 99}};

}  // namespace

double pool(world::Tx& tx) {
    const double videosToday =
        static_cast<double>(tx.number("SELECT COALESCE(SUM(value), 0) FROM counters WHERE name = ? "
                                      "AND daily = 1 AND day = ? AND owner LIKE 'u%'",
                                      world::keys::kVideos, tx.day())
                                .value_or(0));
    return kPoolBase + videosToday * kPoolPerVideo;
}

Prize draw(world::Random& random, double poolNow) {
    std::int64_t roll = random.between(1, 1000);
    for (const Band& b : kBands) {
        if (roll > b.odds) {
            roll -= b.odds;
            continue;
        }
        Prize p;
        p.multiplier = b.multiplier;
        if (b.multiplier > 0) {
            p.poolShare = static_cast<std::int64_t>(std::floor(poolNow * b.multiplier / 100));
        } else {
            p.redpack = random.between(b.low, b.high);
            p.thresholdCount = p.redpack;
        }
        return p;
    }
    return {};
}

}  // namespace standin::game::eggs
