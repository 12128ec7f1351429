/*
 * Wires the close button, then fills Panel_web with a web view that loads the service address from
 * the network settings. The button comes first so that the popup can still be closed where the
 * setup stops early, off the phones or without the panel.
 */
#include "app/lobby/popui/CustomerServiceLayer.h"

#include "G.h"
#include "app/lobby/popui/PersonalParts.h"
#include "config/NetConfig.h"
#include "engine/platform/Platform.h"
#include "engine/ui/WebView.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<CustomerServiceLayer> registration(CustomerServiceLayer::kPath);

}  // namespace

CustomerServiceLayer::CustomerServiceLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
}

void CustomerServiceLayer::onCreate(const EventArgs& args) {
    entry_ = args.json(0);
    personal::onTapSilent(*this, "Button_close", [this] { onBtnClose(); });
    eng::Node* panel = personal::part(*this, "Panel_web");
    if (!eng::platform::isPhone()) {
        G::app().showFadeOnTop(kPhonesOnly);
        return;
    }
    if (!panel) return;
    auto web = eng::WebView::create();
    const eng::Size size = panel->getContentSize();
    web->setContentSize(size);
    // With the anchor in its middle, the view covers the panel from the half-size point: 600 by
    // 800 gives (300, 400).
    web->setAnchorPoint({0.5f, 0.5f});
    web->setPosition(size.width / 2, size.height / 2);
    web->setScalesPageToFit(true);
    web->setTouchPassThrough(true);
    web->loadURL(G::NetConfig().settings.embeddedServicesUrl);
    panel->addChild(web);
    // A plain pointer that owns nothing; the panel keeps the web view alive as its child.
    web_ = web.get();
}

void CustomerServiceLayer::onBtnClose() {
    personal::dismiss(*this);
}

}  // namespace fw
