#include "standin/game/Handlers.h"

namespace standin::game {

void installAll(GameServer& server) {
    installAuthHandlers(server);
    installDataHandlers(server);
    installTaskHandlers(server);
    installOrderHandlers(server);
    installLoginHandlers(server);
    installHarvestHandlers(server);
}

}  // namespace standin::game
