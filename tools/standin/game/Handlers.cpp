/*
 * Fills one server's handler registry by passing the server to each area's install function in
 * turn; a new family takes effect here only once its call is added.
 */
#include "standin/game/Handlers.h"

namespace standin::game {

// The registry keeps one handler per message id, so no two families can both hold the same
// command.
void installAll(GameServer& server) {
    installAuthHandlers(server);
    installDataHandlers(server);
    installVideoHandlers(server);
    installWelfareHandlers(server);
    installTaskHandlers(server);
    installFarmHandlers(server);
    installBookHandlers(server);
    installManorHandlers(server);
    installLuckHandlers(server);
    installDrawHandlers(server);
    installMiniGameHandlers(server);
    installNewcomerHandlers(server);
    installSignHandlers(server);
    installPersonHandlers(server);
    installWorkHandlers(server);
    installFriendVisitHandlers(server);
    installHeadFrameHandlers(server);
    installActivityHandlers(server);
    installFriendHandlers(server);
}

}  // namespace standin::game
