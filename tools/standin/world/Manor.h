// The manor, the invitation estate: the players a player invited (lev 1) and the players
// they invited (lev 2), the contribution each earns for the inviter, its collection into
// the manor wallet and the one-off rebate per apprentice.
//
// An invitation is bound outside the game (the shared poster leads to the registration);
// the stand-in binds it with bind(), which tests call.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Json.h"
#include "standin/world/Tx.h"

namespace standin::world::manor {

// Rebate rules: an apprentice whose total contribution reached kRebateCondition earns the
// inviter one rebate of kRebateValue; an account claims at most kRebateLimit.
inline constexpr std::int64_t kRebateCondition = 10000;
inline constexpr std::int64_t kRebateValue = 10000;
inline constexpr std::int64_t kRebateLimit = 10;

// Makes `child` an apprentice of `master` (and of master's own inviter, at lev 2).
void bind(Tx& tx, std::uint64_t child, std::uint64_t master);
// Makes `count` new players, named from the robot name table, apprentices of `master`, each
// having earned it `value` of contribution; gives their uids. (The screen gallery and tests
// give a player apprentices with it: nobody else plays on a desktop run.)
std::vector<std::uint64_t> invitePlayers(Tx& tx, std::uint64_t master, int count,
                                         std::int64_t value);
// Credits what a player's activity (`value`, 1/10000 yuan) earns their inviters.
void contribute(Tx& tx, std::uint64_t child, std::int64_t value);
// Moves the ready contribution of one apprentice (or of all, `child` 0) into the wallet;
// returns the amount moved.
std::int64_t collect(Tx& tx, std::uint64_t master, std::uint64_t child);

// Apprentice records as the client reads them ({uid, lev, tec, today_tec, last_tec,
// all_tec, nick_name, head, player_lev, fruit_id, friend_draw_flag}), by uid, of `lev`
// (0: both) with uids above `afterUid`.
eng::Json apprentices(Tx& tx, std::uint64_t master, int lev, std::uint64_t afterUid,
                      std::int64_t limit);
// The player's apprentices: the players they invited (lev 1).
std::int64_t apprenticeCount(Tx& tx, std::uint64_t master);
// The rebate for an apprentice; false when not due or already drawn or over the limit.
bool drawRebate(Tx& tx, std::uint64_t master, std::uint64_t child);
std::int64_t rebatesDrawn(Tx& tx, std::uint64_t master);

struct DayTotal {
    std::int64_t day = 0;  // server day
    std::int64_t amount = 0;
};
// Collected contribution by day, newest first, at most `days` days.
std::vector<DayTotal> byDay(Tx& tx, std::uint64_t master, int days);

}  // namespace standin::world::manor
