// A logged-in frame with the lobby scene on screen, and probe views standing in for the
// popups the lobby opens (each remembers the path and arguments it was made with).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "G.h"
#include "app/lobby/LobbyEvent.h"
#include "app/lobby/LobbyFrame.h"
#include "app/lobby/LobbyScene.h"
#include "app/models/MainGame.h"
#include "engine/scene/Scene.h"
#include "mvc/AppBase.h"
#include "mvc/ViewBase.h"
#include "mvc/ViewRegistry.h"
#include "support/TestEnv.h"

namespace fwtest {

class ProbeView : public fw::ViewBase {
  public:
    using ViewBase::ViewBase;
    void onCreate(const fw::EventArgs& args) override;
    fw::EventArgs args;
};

std::vector<std::shared_ptr<ProbeView>>& probes();

class LobbyFixture : public ::testing::Test {
  protected:
    LobbyFixture();
    ~LobbyFixture() override;

    // A new lobby frame whose links the test may change, then the scene on screen.
    void prepareLobby();
    void runLobby();
    void openLobby() {
        prepareLobby();
        runLobby();
    }
    // The lobby as a player past its first showing finds it: no daily check or offline
    // popup at building, and no probe made yet.
    void openLobbyWithoutPopups();
    fw::LobbyLinks& links() { return fw::G::MainGame().lobbyFrame->links(); }
    fw::NewLobbyScene* scene() const;

    TestEnv env;
};

}  // namespace fwtest
