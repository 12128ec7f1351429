#include "standin/game/Handlers.h"

namespace standin::game {

void installAll(GameServer& server) {
    installAuthHandlers(server);
}

}  // namespace standin::game
