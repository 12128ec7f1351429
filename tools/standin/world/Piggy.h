// The piggy bank of each player: every rewarded video saves into it; what was saved on a
// server day can be collected from the next day on.
#pragma once

#include <cstdint>

#include "standin/world/Tx.h"

namespace standin::world::piggy {

struct Pot {
    std::int64_t saveCash = 0;      // saved today
    std::int64_t lastSaveCash = 0;  // saved on earlier days, not yet collected
};

// The pot as of today (earlier days' savings moved to lastSaveCash).
Pot read(Tx& tx, std::uint64_t uid);
void save(Tx& tx, std::uint64_t uid, std::int64_t amount);
// Empties lastSaveCash; returns what it held.
std::int64_t collect(Tx& tx, std::uint64_t uid);

}  // namespace standin::world::piggy
