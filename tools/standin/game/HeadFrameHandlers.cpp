// The player's avatar frame (person.get_headid, person.set_headid): one of eight, each
// opening at a player level; the frame in use is kept with the player, so it outlives the
// login. A change to a frame the player's level has not opened is refused.
#include <array>

#include "standin/game/PlayerRecord.h"
#include "standin/world/Accounts.h"

namespace standin::game {

namespace {

using world::keys::kHeadFrame;
// The level each frame opens at, by its 0-based index (the client's table).
constexpr std::array<int, 8> kUnlockLevels = {1, 10, 30, 50, 70, 100, 150, 200};

Answer headFrame(PlayerCall& c) {
    return Answer::record({{"headid", progress::total(c.tx, c.player(), kHeadFrame)}});
}

Answer setHeadFrame(PlayerCall& c) {
    const std::int64_t index = c.num("headid", -1);
    if (index < 0 || index >= static_cast<std::int64_t>(kUnlockLevels.size())) {
        return Answer::error(err::kOutOfRange);
    }
    const auto account = world::accounts::find(c.tx, c.uid);
    if (!account || account->level < kUnlockLevels[static_cast<std::size_t>(index)]) {
        return Answer::error(err::kLevelLow);
    }
    progress::setTotal(c.tx, c.player(), kHeadFrame, index);
    return Answer::record({{"headid", index}});
}

}  // namespace

void installHeadFrameHandlers(GameServer& server) {
    server.handlePlayer("person", "get_headid", headFrame);
    server.handlePlayer("person", "set_headid", setHeadFrame);
}

}  // namespace standin::game
