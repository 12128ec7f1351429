#include "app/login/LoginScene.h"

#include "Log.h"
#include "engine/scene/Director.h"

namespace fw {

namespace {
const RegisterView<LoginScene> registration("app.login.LoginScene");
}  // namespace

void LoginScene::onCreate(const EventArgs& /*args*/) {
    setContentSize(eng::Director::getInstance()->getVisibleSize());
    log("login scene opened");
}

}  // namespace fw
