/*
 * PopUi creates the prompt under a node, places it and shows it, giving nullptr when there is no
 * node or the view cannot be opened. From then on each button ends in onClose.
 */
#include "app/lobby/popui/ShareUi.h"

#include "G.h"
#include "app/lobby/popui/PersonalParts.h"
#include "app/platform/ThirdPlatform.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScreenFit.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<ShareUi> registration(ShareUi::kPath);

}  // namespace

ViewPtr ShareUi::PopUi(eng::Node* root, std::optional<eng::Vec2> pos) {
    if (!root) root = eng::Director::getInstance()->getRunningScene();
    if (!root) return nullptr;
    ViewPtr prompt = personal::openChild(*root, kPath);
    if (!prompt) return nullptr;
    prompt->setLocalZOrder(kDepth);
    // The visible centre is converted because a child's position is counted in its parent's space.
    // With an unscaled root whose lower left corner is at (50, 20), a centre of (360, 640) becomes
    // (310, 620), raised to (310, 720).
    prompt->setPosition(
        pos.value_or(root->convertToNodeSpace(eng::visibleCentre()) + eng::Vec2{0, kRaise}));
    prompt->showView();
    return prompt;
}

ShareUi::ShareUi(std::string name, std::string path) : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
}

void ShareUi::onCreate(const EventArgs& /*args*/) {
    if (eng::Node* root = getResourceNode()) {
        // Centres the layout on the view's origin, so the position PopUi sets is the prompt's
        // middle.
        root->setAnchorPoint({0.5f, 0.5f});
        root->setPosition(0, 0);
    }
    for (const char* button : {"Button_qq", "Button_wx"}) {
        personal::onTapSilent(*this, button, [this] { onShare(); });
    }
    personal::onTapSilent(*this, "Button_close", [this] { onClose(); });
}

void ShareUi::onShare() {
    onClose();
    tools::openWeChat([](const eng::Json&) {});
}

void ShareUi::onClose() {
    personal::dismiss(*this);
}

}  // namespace fw
