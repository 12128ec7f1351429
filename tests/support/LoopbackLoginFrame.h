// A game frame without a login scene whose socket client talks to the stand-in game server
// over loopback, for tests that play the login road for real: the update folder and the
// package are searched, no conversion reports go out, no call leaves this machine, and the
// login road starts afresh.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "G.h"
#include "app/lobby/LobbyScene.h"
#include "app/login/LoginFrame.h"
#include "app/login/LoginScene.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/LocalSettings.h"
#include "app/network/NetClient.h"
#include "app/network/NetTestSupport.h"
#include "config/NetConfig.h"
#include "engine/net/NativeConnection.h"
#include "engine/scene/Scene.h"
#include "standin/game/GameServer.h"
#include "support/LoginRoad.h"
#include "support/TestEnv.h"
#include "support/ThisMachine.h"

namespace fwtest {

class LoopbackLoginFrame : public ::testing::Test {
  protected:
    LoopbackLoginFrame() {
        server.attach();
        startClient();
    }
    // A client started as a new process starts it, on the test's writable folder and
    // against the stand-in (again after a restart).
    void startClient() {
        fw::G::resetProcessForTests();
        fw::LoginFrame::resetForTests();
        fw::G::startFrame(fw::G::FrameStart::WithoutLoginScene);
        env.files().setSearchPaths({env.writable() + "up/", "res/"});
        env.director().runWithScene(eng::Scene::create());
        fw::G::frame().netClient = std::make_unique<fw::NetClient>(eng::NativeConnection::create());
        fw::G::NetConfig().ServerAddr = {server.host(), server.port(), {}};
        fw::G::NetConfig().connetServer = 2;  // no conversion reports
        // No web service here: its calls are refused at once, on this machine.
        keepOnThisMachine(fw::G::NetConfig());
        fw::G::LocalData().setIsReadUserInfo(true);
    }
    // The lobby on the running scene, or nullptr.
    static fw::NewLobbyScene* lobby() {
        eng::Scene* s = fw::G::hasApp() ? fw::G::app().getRunningScene() : nullptr;
        return s ? dynamic_cast<fw::NewLobbyScene*>(s->getRootView()) : nullptr;
    }
    // Plays the login road to the lobby, the new-player guide taken away; sets `uid`.
    void loginToLobby() {
        auto view = fw::G::app().run(fw::LoginScene::kPath);
        ASSERT_TRUE(playLogin(env, static_cast<fw::LoginScene&>(*view)));
        env.runFor(0.5f);  // the progress bar runs out
        ASSERT_NE(lobby(), nullptr);
        if (auto guide = lobby()->guideView.lock()) guide->removeFromParent();
        uid = static_cast<std::uint64_t>(fw::G::BaseDataMgr().uid());
    }

    ~LoopbackLoginFrame() override {
        fw::LoginFrame::resetForTests();
        fw::G::resetProcessForTests();
    }

    TestEnv env;
    standin::game::GameServer server;
    std::uint64_t uid = 0;
};

}  // namespace fwtest
