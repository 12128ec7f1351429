#include "app/login/LoginScene.h"

#include "Log.h"
#include "engine/scene/Director.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"

namespace fw {

namespace {
const RegisterView<LoginScene> registration("app.login.LoginScene");
}  // namespace

void LoginScene::onCreate(const EventArgs& /*args*/) {
    eng::Size screen = eng::Director::getInstance()->getVisibleSize();
    setContentSize(screen);
    auto ground = eng::Sprite::create("index.png");
    ground->setPosition(screen.width / 2, screen.height / 2);
    addChild(ground, -1);
    auto title = eng::Label::createWithTTF("Fernwhistle", "fonts/ziti.ttf", 64);
    title->setPosition(screen.width / 2, screen.height * 0.6f);
    addChild(title);
    log("login scene opened");
}

}  // namespace fw
