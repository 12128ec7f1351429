// A client started as a new process would start it, for tests that play the login road:
// the frame on the test's writable directory and its socket client, then the login road's
// settings for tests.
#pragma once

#include <memory>

#include "G.h"
#include "app/login/LoginFrame.h"
#include "app/manager/LocalSettings.h"
#include "app/network/NetClient.h"
#include "config/NetConfig.h"
#include "engine/net/NativeConnection.h"
#include "engine/scene/Scene.h"
#include "support/TestEnv.h"
#include "support/ThisMachine.h"

namespace fwtest {

// A new frame without a login scene, the login road afresh: the update folder is searched
// before the package, a scene runs, and the socket client is not yet pointed at a server.
inline void startClientFrame(TestEnv& env) {
    fw::G::resetProcessForTests();
    fw::LoginFrame::resetForTests();
    fw::G::startFrame(fw::G::FrameStart::WithoutLoginScene);
    env.files().setSearchPaths({env.writable() + "up/", "res/"});
    env.director().runWithScene(eng::Scene::create());
    fw::G::frame().netClient = std::make_unique<fw::NetClient>(eng::NativeConnection::create());
    keepOnThisMachine(fw::G::NetConfig());
}

// No conversion reports go out, and the login agreement counts as accepted, so that the
// login road goes straight to the server.
inline void quietLoginRoad() {
    fw::G::NetConfig().connetServer = 2;
    fw::G::LocalData().setIsReadUserInfo(true);
}

}  // namespace fwtest
