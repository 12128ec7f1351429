// A game frame without a login scene whose socket client talks to the stand-in game server
// over loopback, for tests that play the login road for real: the update folder and the
// package are searched, no conversion reports go out, no call leaves this machine, and the
// login road starts afresh.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "G.h"
#include "app/login/LoginFrame.h"
#include "app/manager/LocalSettings.h"
#include "app/network/NetClient.h"
#include "config/NetConfig.h"
#include "engine/net/NativeConnection.h"
#include "engine/scene/Scene.h"
#include "standin/game/GameServer.h"
#include "support/TestEnv.h"
#include "support/ThisMachine.h"

namespace fwtest {

class LoopbackLoginFrame : public ::testing::Test {
  protected:
    LoopbackLoginFrame() {
        fw::G::resetProcessForTests();
        fw::LoginFrame::resetForTests();
        fw::G::startFrame(fw::G::FrameStart::WithoutLoginScene);
        env.files().setSearchPaths({env.writable() + "up/", "res/"});
        env.director().runWithScene(eng::Scene::create());
        server.attach();
        fw::G::frame().netClient = std::make_unique<fw::NetClient>(eng::NativeConnection::create());
        fw::G::NetConfig().ServerAddr = {server.host(), server.port(), {}};
        fw::G::NetConfig().connetServer = 2;  // no conversion reports
        // No web service here: its calls are refused at once, on this machine.
        keepOnThisMachine(fw::G::NetConfig(), noWeb.url());
        // No picture server either: the test player shows the default head.
        fw::G::NetConfig().settings.desktopTestAvatar.clear();
        fw::G::LocalData().setIsReadUserInfo(true);
    }
    ~LoopbackLoginFrame() override {
        fw::LoginFrame::resetForTests();
        fw::G::resetProcessForTests();
    }

    TestEnv env;
    RefusingOrigin noWeb;
    standin::game::GameServer server;
};

}  // namespace fwtest
