/*
 * The tip first makes room among the adverts, then takes its text from the screen that created it,
 * and on closing sends the event that lets that screen's buttons work again.
 */
#include "app/lobby/popui/CashTishiNode.h"

#include "G.h"
#include "app/cash/CashEvents.h"
#include "app/tools/PopupAnimation.h"
#include "engine/ui/Text.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<CashTishiNode> registration(CashTishiNode::kPath);

}  // namespace

CashTishiNode::CashTishiNode(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onClose", [this](const HandlerCall&) { onClose(); });
}

eng::Node* CashTishiNode::find(const char* path) const {
    eng::Node* root = getResourceNode();
    return root ? root->getChildByPath(path) : nullptr;
}

void CashTishiNode::onCreate(const EventArgs& args) {
    // Without a set in the arguments, the calls already in adverts_ stay in use.
    if (const auto* given = args.get<cashpopup::Adverts>(0)) adverts_ = *given;
    if (adverts_.closeNative) adverts_.closeNative();
    const auto banner = adverts_.bannerAge ? adverts_.bannerAge() : std::nullopt;
    // Only a banner shown for longer than the limit is closed; a younger one stays.
    if (banner && *banner > kBannerSeconds && adverts_.closeBanner) adverts_.closeBanner();
    // Asked after the closings above, since an advert still on screen rules out a new one.
    if (adverts_.canShow && adverts_.canShow() && adverts_.playNative) {
        adverts_.playNative();
        isShowNative = true;
    }
}

void CashTishiNode::onEnterTransitionFinish() {
    // Its own dim layer, in place of the popup animation and its backdrop.
    addChild(tools::createShelterLayer(kDimOpacity), -1);
}

void CashTishiNode::setText(const std::string& title,
                            const std::optional<std::string>& explanation) {
    if (auto* t = dynamic_cast<eng::Text*>(find("Panel_ts.Image_18.Text_bt"))) t->setString(title);
    auto* text = dynamic_cast<eng::Text*>(find("Panel_ts.Image_18.Text_explain"));
    if (!text) return;
    // Set either way, so a tip without an explanation hides the layout's own text.
    text->setVisible(explanation.has_value());
    if (explanation) text->setString(*explanation);
}

void CashTishiNode::onClose() {
    // The withdrawal screen turned its buttons off for this tip, and without this event they would
    // stay off.
    G::app().notify(kCashRedbtn);
    closeView();
}

}  // namespace fw
