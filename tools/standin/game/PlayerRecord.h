// What the handler families of the stand-in game server share: short names of the world's
// stores, the base record (auth_update_resp), the day's video allowance, the fraction
// record and the answer of a command that changes nothing.
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Json.h"
#include "standin/game/Errors.h"
#include "standin/game/GameServer.h"
#include "standin/game/Handlers.h"
#include "standin/world/Awards.h"
#include "standin/world/Keys.h"
#include "standin/world/Progress.h"
#include "standin/world/Tx.h"
#include "standin/world/Wallet.h"

namespace standin::game {

using eng::Json;
using world::Currency;
namespace counter = world::keys;
namespace progress = world::progress;
namespace wallet = world::wallet;
namespace book = fw::awards;

// Pays an award to the player of the call into the balance the award book names for it.
inline std::int64_t payAward(PlayerCall& c, book::Balance balance, std::int64_t amount,
                             std::int64_t source) {
    return world::awards::pay(c.tx, c.uid, balance, amount, source);
}

// A fraction record: {molecule, denominator}.
inline Json fraction(std::int64_t molecule, std::int64_t denominator) {
    return {{"molecule", molecule}, {"denominator", denominator}};
}

// The answer of a command that carries no record and changes nothing.
inline Answer acknowledge(PlayerCall&) {
    return Answer::record();
}

// Rewarded videos a player, and a device, may have paid in a server day.
inline constexpr int kDailyVideos = 30;

// The base record of the player of a session, with the server time.
eng::Json baseRecord(world::Tx& tx, const Session& session);
// {day_video_progress_acc, day_video_progress_mac}: today's videos over the allowance.
eng::Json videoAllowance(world::Tx& tx, const world::Owner& player, const world::Owner& device);

}  // namespace standin::game
