/*
 * Wires the promotion's two buttons, which both end by closing the view. Only the close button
 * runs the callback held in onClosed_; the invite button raises kOpenZhuangyuan instead.
 */
#include "app/lobby/popui/AdvertLayer.h"

#include <utility>

#include "G.h"
#include "app/lobby/popui/PersonalEvents.h"
#include "app/lobby/popui/PersonalParts.h"
#include "app/tools/Utilities.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<AdvertLayer> registration(AdvertLayer::kPath);

}  // namespace

AdvertLayer::AdvertLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
}

void AdvertLayer::onCreate(const EventArgs& /*args*/) {
    personal::onTapSilent(*this, "Button_closeAdvert", [this] { onClose(); });
    personal::onTapSilent(*this, "Button_invite", [this] { onInvite(); });
}

void AdvertLayer::onClose() {
    // The member is emptied before the call, so a second close, even one made from within the
    // callback, finds nothing to run.
    if (auto closed = std::exchange(onClosed_, {})) closed();
    tools::playPressButtonSound();
    closeView();
}

void AdvertLayer::onInvite() {
    tools::playPressButtonSound();
    G::app().notify(kOpenZhuangyuan);
    closeView();
}

}  // namespace fw
