// The limited-time dividend fruits of the players and the claims paid for them. The server
// keeps them in its own tables: a fruit's worth and times are what the server gave, never
// anything a request or a client record says.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "standin/world/Tx.h"

namespace standin::world::limitfruits {

// The claim (Progress.h) that marks a player as given the starting fruits.
inline constexpr const char* kGiven = "limit_fruit.given";

struct Fruit {
    std::int64_t id = 0;
    int type = 0;
    std::int64_t limitTime = 0;  // seconds it takes to ripen
    std::int64_t getTime = 0;    // server seconds it was given at
    std::int64_t fen = 0;        // what it pays once ripe
};

struct Claim {
    int fruitType = 0;
    std::int64_t limitTime = 0;
    std::int64_t time = 0;  // server seconds of the claim
    std::int64_t fen = 0;
};

// The server time a fruit is ripe at; throws Overflow (Checked.h) past 64 bits.
std::int64_t ripeAt(const Fruit& f);

// The player's fruits, by id.
std::vector<Fruit> of(Tx& tx, std::uint64_t uid);
std::optional<Fruit> find(Tx& tx, std::uint64_t uid, std::int64_t id);
// Gives (or replaces) the fruit of its id.
void give(Tx& tx, std::uint64_t uid, const Fruit& f);
// Takes the fruit and books its claim.
void claim(Tx& tx, std::uint64_t uid, const Fruit& f);
// Claims, newest first, from `offset` (0 or more), at most `limit`.
std::vector<Claim> claims(Tx& tx, std::uint64_t uid, std::int64_t offset, std::int64_t limit);

}  // namespace standin::world::limitfruits
