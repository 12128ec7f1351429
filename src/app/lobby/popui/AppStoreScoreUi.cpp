/*
 * Decides whether the rating request is due and wires its two buttons. PopUi is the entry: it
 * returns null when a condition fails, otherwise the view it has opened and shown. Rating opens
 * the review address and then closes the same way as declining.
 */
#include "app/lobby/popui/AppStoreScoreUi.h"

#include "G.h"
#include "app/lobby/popui/PersonalParts.h"
#include "app/manager/LocalSettings.h"
#include "config/NetConfig.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace fw {

namespace {

const RegisterView<AppStoreScoreUi> registration(AppStoreScoreUi::kPath);

}  // namespace

ViewPtr AppStoreScoreUi::PopUi() {
    if (eng::platform::name() != "ios") return nullptr;
    LocalSettings& local = G::LocalData();
    if (local.getIsOpenAppStoreNotice().value_or(false)) return nullptr;
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    // Marked only once there is a scene to show it on, so a call made without one leaves the
    // request due. It is marked before opening, so a failed opening is not tried again.
    local.setIsOpenAppStoreNotice(true);
    ViewPtr prompt = personal::openChild(*scene, kPath);
    if (!prompt) return nullptr;
    prompt->setLocalZOrder(kDepth);
    prompt->showView();
    return prompt;
}

AppStoreScoreUi::AppStoreScoreUi(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
}

void AppStoreScoreUi::onCreate(const EventArgs& /*args*/) {
    personal::onTapSilent(*this, "Button_1", [this] { onRate(); });
    personal::onTapSilent(*this, "Button_2", [this] { onClose(); });
}

void AppStoreScoreUi::onRate() {
    eng::NativeBridge::get().openUrl(G::NetConfig().settings.appStoreReviewUrl);
    onClose();
}

void AppStoreScoreUi::onClose() {
    personal::dismiss(*this);
}

}  // namespace fw
