// The lucky eggs' pool and the prize of a play. A play is a rewarded video whose report names
// the lucky eggs' reward source; instead of the ordinary video money it pays a share of the
// pool (a god of wealth) or red envelopes, drawn by the world's seeded random source.
#pragma once

#include <cstdint>

#include "engine/base/Json.h"
#include "standin/world/Tx.h"

namespace standin::game::eggs {

// The reward source a lucky-egg video report carries in `extension` (the client's Adv.Laba).
inline constexpr std::int64_t kSource = 2004;
inline constexpr std::int64_t kPlays = 10;
// The day's plays of a player.
inline constexpr const char* kPlaysCounter = "laba.plays";

// The pool in red-envelope vouchers: a base and a share of every player's videos today.
double pool(world::Tx& tx);

struct Prize {
    std::int64_t poolShare = 0;  // the award's `count`
    std::int64_t redpack = 0;    // the award's `count1`
    // The reply's `extension`: the count for the thresholds, the pool multiplier in percent.
    std::int64_t thresholdCount = 0;
    std::int64_t multiplier = 0;
};

// One play's prize from the pool as it stands.
Prize draw(world::Random& random, double pool);

}  // namespace standin::game::eggs
