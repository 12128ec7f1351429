// The lucky wheel's day (task.luck_info, task.luck_spin): a player may spin a number of
// times per server day; each spin follows a watched video, whose report pays the award, so
// a spin only counts. Both answer the spins left.
#include <algorithm>

#include "standin/game/PlayerRecord.h"

namespace standin::game {

namespace {

constexpr std::int64_t kDailySpins = 10;
constexpr const char* kSpins = "task.luck_spin";

Answer spinsLeft(PlayerCall& c) {
    const std::int64_t used = progress::today(c.tx, c.player(), kSpins);
    return Answer::record({{"today_surplus",
                            {{"molecule", std::max<std::int64_t>(0, kDailySpins - used)},
                             {"denominator", kDailySpins}}}});
}

Answer spin(PlayerCall& c) {
    if (progress::today(c.tx, c.player(), kSpins) >= kDailySpins) {
        return Answer::error(err::kNoneLeft);
    }
    progress::addToday(c.tx, c.player(), kSpins);
    return spinsLeft(c);
}

}  // namespace

void installLuckHandlers(GameServer& server) {
    server.handlePlayer("task", "luck_info", spinsLeft);
    server.handlePlayer("task", "luck_spin", spin);
}

}  // namespace standin::game
