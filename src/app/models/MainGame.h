// The game object: the data managers, the background hook list and the switch between the
// login side and the lobby side. (Least form until the registry is built.)
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace fw {

class LobbyFrame;

class MainGame {
public:
    MainGame();
    ~MainGame();

    // The background hook list `onback`: run in order when the app goes to the background.
    std::vector<std::function<void()>> onback;
    bool isLobby = false;
    // The lobby tick, alive from login to logout.
    std::unique_ptr<LobbyFrame> lobbyFrame;
};

}  // namespace fw
