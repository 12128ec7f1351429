/*
 * Holds two small popups of the withdrawal activity: one shows the amount won, the other an
 * explanation. The result popup writes the amount, locks its confirm button while "animation0"
 * plays, then unlocks it and loops "animation1". The explanation popup adds a close handler to its
 * layout.
 */
#include "app/lobby/popui/WithdrawalActivityResultLayer.h"

#include "app/cash/Money.h"
#include "app/tools/ccfix.h"
#include "engine/ui/Text.h"
#include "engine/ui/Timeline.h"

namespace fw {

namespace {

const RegisterView<WithdrawalActivityResultLayer> result(WithdrawalActivityResultLayer::kPath);
const RegisterView<WithdrawalActivityExplainLayer> explain(WithdrawalActivityExplainLayer::kPath);

constexpr const char* kResult = "Panel_content.FileNode_result";

}  // namespace

WithdrawalActivityResultLayer::WithdrawalActivityResultLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onConfirm", [this](const HandlerCall&) { onConfirm(); });
}

// Looked up afresh on each call, so the animation callback needs no stored pointer to the button.
// Gives null when a node is missing or is not a widget.
eng::Widget* WithdrawalActivityResultLayer::confirmButton() const {
    eng::Node* node = getResourceNode() ? getResourceNode()->getChildByPath(kResult) : nullptr;
    return node ? dynamic_cast<eng::Widget*>(node->getChildByName("Button_confirm")) : nullptr;
}

void WithdrawalActivityResultLayer::onCreate(const EventArgs& args) {
    eng::Node* node = getResourceNode()->getChildByPath(kResult);
    if (!node) return;
    const std::int64_t fen = money::whole(args.json(0));
    if (auto* t = dynamic_cast<eng::Text*>(node->getChildByName("Text_result")))
        t->setString("+" + money::fenShort(fen) + "元");
    eng::Widget* button = confirmButton();
    if (button) button->setTouchEnabled(false);
    auto tl = eng::Timeline::of(*node);
    // Without the timeline or its "animation0" the callback below would not run, so the button is
    // unlocked at once and the player can still close the popup.
    if (!tl || !ccfix::getAnimationInfo(*tl, "animation0")) {
        if (button) button->setTouchEnabled(true);
        return;
    }
    std::weak_ptr<eng::Node> weak = weak_from_this();
    // Held weakly, because a callback that owned the timeline playing it could keep it alive.
    std::weak_ptr<eng::Timeline> weakTl = tl;
    ccfix::playEx(*tl, "animation0", 1, [weak, weakTl] {
        auto self = weak.lock();
        if (!self) return;
        // The cast holds because weak came from this view's own weak_from_this.
        if (auto* b = static_cast<WithdrawalActivityResultLayer&>(*self).confirmButton())
            b->setTouchEnabled(true);
        if (auto t = weakTl.lock()) t->play("animation1", true);
    });
}

void WithdrawalActivityResultLayer::onConfirm() {
    closeView();
}

WithdrawalActivityExplainLayer::WithdrawalActivityExplainLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onClose", [this](const HandlerCall&) { closeView(); });
}

}  // namespace fw
