/*
 * Shows the formal announcement, closes on a button after telling an optional listener, and opens
 * the customer-service page outside the popup.
 */
#include "app/lobby/popui/PopGongGaoUi.h"

#include "G.h"
#include "app/lobby/popui/PersonalParts.h"
#include "app/tools/Utilities.h"
#include "config/NetConfig.h"
#include "engine/platform/NativeBridge.h"

namespace fw {

namespace {

const RegisterView<PopGongGaoUi> registration(PopGongGaoUi::kPath);

}  // namespace

PopGongGaoUi::PopGongGaoUi(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onClickService", [this](const HandlerCall&) { onClickService(); });
}

void PopGongGaoUi::onCreate(const EventArgs& /*args*/) {
    // Both texts share one layout, so each visibility is set explicitly instead of relying on how
    // the layout was saved.
    if (eng::Node* formal = personal::part(*this, "ScrollView_formal")) formal->setVisible(true);
    if (eng::Node* test = personal::part(*this, "ScrollView_test")) test->setVisible(false);
    // Bound silently because onClose plays the click sound itself, which also covers calls made
    // from code.
    personal::onTapSilent(*this, "Button_3", [this] { onClose(); });
}

void PopGongGaoUi::onClose() {
    tools::playPressButtonSound();
    // The listener is optional and runs before closeView, so it is called while the popup is still
    // open.
    if (onClosed_) onClosed_();
    closeView();
}

void PopGongGaoUi::onClickService() {
    // The address is read from the settings at each tap, so a changed setting takes effect without
    // reopening the popup.
    eng::NativeBridge::get().openUrl(G::NetConfig().settings.embeddedServicesUrl);
}

}  // namespace fw
