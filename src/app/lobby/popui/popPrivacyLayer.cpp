/*
 * Shows a consent text with two links and lets the player agree or close. The links work through
 * app events, which onCreate() listens for and answers by opening a page on top of the popup. The
 * agree callback is held once for the whole class, outside any popup; onClickAgree() takes it
 * before the popup is removed, and onCleanup() empties it, so it has to be set anew for the next
 * popup.
 */
#include "app/lobby/popui/popPrivacyLayer.h"

#include "G.h"
#include "app/lobby/popui/TextPages.h"
#include "app/login/LoginEvents.h"
#include "app/tools/NativeCalls.h"
#include "app/widgets/RichTextFormat.h"
#include "app/widgets/WidgetEvents.h"
#include "engine/ui/Text.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

// A static inside a function is made on first use, so it exists however early setAgreeCallBack()
// is called.
std::function<void()>& agreeCallback() {
    static std::function<void()> cb;
    return cb;
}

const RegisterView<popPrivacyLayer> registration(popPrivacyLayer::kPath);

void openPage(const char* path, eng::Node* root) {
    if (!root || !G::hasApp()) return;
    ViewPtr page = G::app().createView(path);
    root->addChild(page);
    page->showView();
}

}  // namespace

const char* const popPrivacyLayer::kConsentText =
    "    请你务必审慎阅读、充分理解“服务协议”和“隐私政策”各条款,包括但不限于:为了更好的向你"
    "提供服务,我们需要收集你的设备标识、操作日志等信息用于分析、优化应用性能。\n"
    "    你可阅读<link {color=cc.c3b(255,0,0),eventName=\"ClickUserAgree\"}>《用户协议》</link>"
    "和<link {color=cc.c3b(255,0,0),eventName=\"ClickPrivacy\"}>《隐私政策》</link>"
    "了解详细信息。如果你同意,请点击下面按钮开始接受我们的服务。";

popPrivacyLayer::popPrivacyLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onClickAgree", [this](const HandlerCall&) { onClickAgree(); });
    handle("onClickClose", [this](const HandlerCall&) { onClickClose(); });
}

void popPrivacyLayer::onCreate(const EventArgs& /*args*/) {
    if (G::hasApp()) {
        // The popup passes itself as the root, so an opened page is its child and is removed with
        // it.
        connections.push_back(G::app().on(kClickUserAgree, [this] { onClickUserAgree(this); }));
        connections.push_back(G::app().on(kClickPrivacy, [this] { onClickPrivacy(this); }));
    }
    buildText();
}

void popPrivacyLayer::buildText() {
    eng::Node* root = getResourceNode();
    auto* tmpl = root ? dynamic_cast<eng::Text*>(root->getChildByName("Text_1")) : nullptr;
    // Without Text_1 there is no size, colour or place to copy, so no label is made and
    // consentText() stays null.
    if (!tmpl) return;
    tmpl->setVisible(false);
    const eng::Color4B& c = tmpl->getTextColor();
    RichTextFormat::setFont(kFont);
    auto text = RichTextFormat::create(tmpl->getFontSize(), kTextWidth, 0.f, kLineHeight,
                                       kLineHeight, eng::Color3B{c.r, c.g, c.b});
    text->setData(kConsentText);
    text->setAnchorPoint({0.5f, 0.5f});
    text->setPosition(tmpl->getPosition());
    root->addChild(text, kTextDepth);
    text_ = text.get();
}

void popPrivacyLayer::setAgreeCallBack(std::function<void()> callback) {
    agreeCallback() = std::move(callback);
}

void popPrivacyLayer::onClickAgree() {
    if (isAgree_) return;
    // Set before the callback, so a press that arrives while it runs does nothing.
    isAgree_ = true;
    // Keeps the popup alive to the end of this method, even if the callback or removeFromParent()
    // drops the last other reference.
    auto keep = self();
    // cb is a copy, so it stays valid if the callback stores a new one or the popup's cleanup
    // empties the stored one.
    if (auto cb = agreeCallback()) cb();
    removeFromParent();
    tools::checkMemoryPressmion();
    if (G::hasApp()) G::app().notify(kAgreeEnterGame);
}

void popPrivacyLayer::onCleanup() {
    agreeCallback() = nullptr;
}

void popPrivacyLayer::onClickClose() {
    closeView();
}

void popPrivacyLayer::onClickUserAgree(eng::Node* root) {
    openPage(UserAgreementLayer::kPath, root);
}

void popPrivacyLayer::onClickPrivacy(eng::Node* root) {
    openPage(PrivacyExplainLayer::kPath, root);
}

}  // namespace fw
