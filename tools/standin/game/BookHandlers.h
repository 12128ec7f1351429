// What the farm's claims tell the fruits book: a harvested kind's page is unlocked.
#pragma once

#include <cstdint>

#include "standin/game/GameServer.h"

namespace standin::game {

// Unlocks the page of kind `kindId` (a no-op when it is unlocked already).
void unlockBookPage(PlayerCall& c, std::int64_t kindId);

}  // namespace standin::game
