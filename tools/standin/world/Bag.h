// The bag of each player: how many of each prop, and how much water (in grams), the player
// holds, by item id as mail names them (10 water, other ids the props'). Mail claims put
// items in; gifts to another player take them out. A take that the bag cannot cover changes
// nothing; an addition past 64 bits throws (Checked.h).
#pragma once

#include <cstdint>
#include <map>

#include "standin/world/Tx.h"

namespace standin::world::bag {

std::int64_t count(Tx& tx, std::uint64_t uid, std::int64_t item);
// Adds `amount` (0 or more); returns what the bag then holds of the item.
std::int64_t add(Tx& tx, std::uint64_t uid, std::int64_t item, std::int64_t amount);
// Takes `amount` (0 or more); false, and nothing taken, when the bag holds less.
bool take(Tx& tx, std::uint64_t uid, std::int64_t item, std::int64_t amount);
// Every item the player holds some of.
std::map<std::int64_t, std::int64_t> contents(Tx& tx, std::uint64_t uid);

}  // namespace standin::world::bag
