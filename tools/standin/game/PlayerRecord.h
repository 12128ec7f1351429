// What several areas of the stand-in game server share about a player: the base record
// (auth_update_resp) and the day's video allowance.
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Json.h"
#include "standin/world/Keys.h"
#include "standin/world/Progress.h"
#include "standin/world/Tx.h"

namespace standin::game {

class Session;

namespace counter = world::keys;

// Rewarded videos a player, and a device, may have paid in a server day.
inline constexpr int kDailyVideos = 30;

// The base record of the player of a session, with the server time.
eng::Json baseRecord(world::Tx& tx, const Session& session);
// {day_video_progress_acc, day_video_progress_mac}: today's videos over the allowance.
eng::Json videoAllowance(world::Tx& tx, const world::Owner& player, const world::Owner& device);

}  // namespace standin::game
