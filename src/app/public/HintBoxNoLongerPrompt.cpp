/*
 * Shows a prompt with a tick mark and hands the final tick state to the function given at
 * creation. Creation stores that function, empties the mark and stretches the background when the
 * text is too high for it. Taps on the hint button then flip the mark. A close request goes
 * through the base class's closing and ends in finish, the same step that the opening action
 * receives as its callback.
 */
#include "app/public/HintBoxNoLongerPrompt.h"

#include "app/tools/NodeTools.h"
#include "app/tools/PopupAnimation.h"
#include "app/tools/ccfix.h"
#include "engine/ui/Text.h"

namespace fw {

namespace {
const RegisterView<HintBoxNoLongerPrompt> registration(HintBoxNoLongerPrompt::kPath);
}  // namespace

HintBoxNoLongerPrompt::HintBoxNoLongerPrompt(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onBtnHint", [this](const HandlerCall&) { setIconVisible(!ticked_); });
    handle("closeView", [this](const HandlerCall& call) { closeView(call.sender); });
}

eng::Node* HintBoxNoLongerPrompt::find(const std::string& name) const {
    eng::Node* root = getResourceNode();
    return root ? tools::seekChild(root, name) : nullptr;
}

void HintBoxNoLongerPrompt::onCreate(const EventArgs& args) {
    const auto* given = args.get<Options>(0);
    Options o = given ? *given : Options{};
    onClose_ = std::move(o.onClose);
    setIconVisible(false);

    auto* text = dynamic_cast<eng::Text*>(find("fontContent"));
    if (!text) return;
    content_ = ccfix::convertLabelTTF(*text);
    content_->setMaxLineWidth(kTextWidth);
    content_->setString(o.text);
    const float height = content_->getContentSize().height;
    eng::Node* bg = find("bg");
    if (height <= kTextHeight || !bg) return;
    // With a text 200 high, the background becomes 200 + 266 = 466 high, the title moves to 466 -
    // 43 = 423 and the text shifts up by (200 - 129) / 2 = 35.5.
    bg->setContentSize({bg->getContentSize().width, height + kGrownBgExtra});
    if (eng::Node* title = find("fontTitle")) {
        title->setPositionY(bg->getContentSize().height - kTitleBelowTop);
    }
    content_->setPositionY(content_->getPositionY() + (height - kTextHeight) / 2);
}

void HintBoxNoLongerPrompt::setIconVisible(bool ticked) {
    // Stored before the icons are looked up, so the choice counts even if the layout has neither
    // icon.
    ticked_ = ticked;
    if (eng::Node* empty = find("iconHint1")) empty->setVisible(!ticked);
    if (eng::Node* tick = find("iconHint2")) tick->setVisible(ticked);
}

void HintBoxNoLongerPrompt::onEnterTransitionFinish() {
    std::weak_ptr<eng::Node> weak = weak_from_this();
    tools::viewScaleAction(getResourceNode(), {}, static_cast<int>(tools::ScaleKind::Open), [weak] {
        if (auto self = weak.lock()) static_cast<HintBoxNoLongerPrompt&>(*self).finish();
    });
}

void HintBoxNoLongerPrompt::closeView(eng::Widget* sender) {
    if (closing_) return;
    if (sender) sender->setTouchEnabled(false);
    std::weak_ptr<eng::Node> weak = weak_from_this();
    ViewBase::closeView(std::function<void()>([weak] {
        if (auto self = weak.lock()) static_cast<HintBoxNoLongerPrompt&>(*self).finish();
    }));
}

void HintBoxNoLongerPrompt::finish() {
    if (closing_) return;
    // Set before the close function runs, so a close function that closes the box again does not
    // get a second call.
    closing_ = true;
    // Removal may drop the last other reference to the box; this one keeps it alive until the
    // method returns.
    auto keep = shared_from_this();
    if (onClose_) onClose_(ticked_);
    removeFromParentAndCleanup(true);
}

}  // namespace fw
