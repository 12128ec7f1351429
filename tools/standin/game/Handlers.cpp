#include "standin/game/Handlers.h"

namespace standin::game {

void installAll(GameServer& server) {
    installAuthHandlers(server);
    installDataHandlers(server);
    installTaskHandlers(server);
}

}  // namespace standin::game
