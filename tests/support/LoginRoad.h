// The login scene's road as a player plays it, to the end of its login.
#pragma once

#include "G.h"
#include "app/login/LoginScene.h"
#include "app/network/NetClient.h"
#include "app/network/NetTestSupport.h"
#include "engine/ui/Button.h"
#include "support/TestEnv.h"

namespace fwtest {

// Whether the login scene logs in by itself: a saved account logs in again as the scene
// opens, its login button off meanwhile, and a press of it would start a second login.
inline bool logsInByItself(const fw::LoginScene& scene) {
    const eng::Button* button = scene.loginButton();
    return button && !button->isTouchEnabled();
}

// Lets the login scene on screen open, presses its login button unless the scene logs in by
// itself, and runs frames until the login has finished; false when it had not by the test
// environment's deadline. The scene then hands over to the lobby as its progress runs out.
inline bool playLogin(TestEnv& env, fw::LoginScene& scene) {
    env.runFrames(2);
    if (!logsInByItself(scene)) scene.onButtonClick();
    return pumpUntil(env, fw::G::NetClient(),
                     [&scene] { return scene.loginState() == fw::LoginScene::ES_LoginFinish; });
}

}  // namespace fwtest
