#include "app/models/MainGame.h"

#include "app/lobby/LobbyFrame.h"

namespace fw {

MainGame::MainGame() = default;
MainGame::~MainGame() = default;

}  // namespace fw
