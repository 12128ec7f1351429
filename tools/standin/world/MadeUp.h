// Made-up players for the displays that show other players by design: winners of the
// lucky eggs, marquee lines, ranking rows. Names come from the client's own robot name
// table; which one, from the world's seeded random source.
#pragma once

#include <cstdint>
#include <string>

#include "standin/world/Tx.h"

namespace standin::world::madeup {

std::string name(Random& random);
// A uid for a made-up player: below the first real uid, so never a player's.
std::uint64_t uid(Random& random);

}  // namespace standin::world::madeup
