#include "app/lobby/popui/popPrivacyLayer.h"

#include "G.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {
std::function<void()>& agreeCallback() {
    static std::function<void()> cb;
    return cb;
}
RegisterView<popPrivacyLayer> registration(popPrivacyLayer::kPath);
}  // namespace

void popPrivacyLayer::setAgreeCallBack(std::function<void()> callback) {
    agreeCallback() = std::move(callback);
}

void popPrivacyLayer::showView() {
    setVisible(true);
}

void popPrivacyLayer::onAgree() {
    if (agreed_) return;
    agreed_ = true;
    auto keep = self();
    if (auto cb = agreeCallback()) cb();
    removeFromParent();
    if (G::hasApp()) G::app().notify("agreeEnterGame");
}

void popPrivacyLayer::onClose() {
    removeFromParent();
}

}  // namespace fw
