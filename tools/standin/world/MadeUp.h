// Made-up players. Some only fill displays that show other players by design (winners of
// the lucky eggs, marquee lines): a name from the client's own robot name table and a uid,
// drawn from the world's seeded random source. The others live in the world as players:
// a fixed set of accounts, made once per database from the world's seed, whom a new player
// can find by id, be recommended, ask, visit and leave a message or a gift; the ranking
// boards rank them too. Their uids lie below the first real uid, their names differ within
// the first characters a screen shows, and they agree to every friend request their list
// has room for. They never log in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "standin/world/Tx.h"

namespace standin::world::madeup {

// The made-up players of a world.
inline constexpr int kPlayers = 130;

std::string name(Random& random);
// A uid for a made-up player: below the first real uid, so never a player's.
std::uint64_t uid(Random& random);

// Whether a uid is a made-up player's (or would be).
bool isMadeUp(std::uint64_t uid);
// Makes the world's made-up players, from the transaction's random source, unless the
// database holds them already.
void populate(Tx& tx);
// The world's made-up players, by uid.
std::vector<std::uint64_t> players(Tx& tx);
// The part of a name that tells made-up players apart: its first characters.
std::string namePrefix(const std::string& name);

}  // namespace standin::world::madeup
