/*
 * Builds a dialog out of a layout with named placeholders: a content panel, a title and up to two
 * buttons. Button clicks and taps outside the box meet in press, which asks the callback and then
 * closes the box unless the callback holds it open. The control tree has to exist before the parts
 * are made, since each looks up its placeholder there. `closing_` is shared by the touch and
 * closing paths and lets the closing run only once.
 */
#include "app/tools/DialogBox.h"

#include "app/tools/NodeTools.h"
#include "app/tools/PopupAnimation.h"
#include "app/tools/Utilities.h"
#include "app/tools/ccfix.h"
#include "app/widgets/LightButton.h"
#include "engine/base/FileUtils.h"
#include "engine/scene/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteFrame.h"

namespace fw {

namespace {

constexpr eng::Color4B kTitleColor{128, 39, 27, 255};
constexpr eng::Color4B kTitleOutline{128, 39, 27, 0};

bool imageIsFrame(const std::string& name) {
    return eng::SpriteFrameCache::getInstance().getSpriteFrameByName(name) != nullptr;
}

bool imageExists(const std::string& name) {
    return imageIsFrame(name) || eng::FileUtils::getInstance().isFileExist(name);
}

// A sprite of the sprite frame, or of the file of that name when no sheet holds it.
eng::SpritePtr frameSprite(const std::string& name) {
    if (auto sprite = eng::Sprite::createWithSpriteFrameName(name)) return sprite;
    return eng::Sprite::create(name);
}

// "x/btn.png" -> "x/btn-.png": the pressed look of a box button.
std::string pressedName(const std::string& frame) {
    const std::size_t dot = frame.rfind(".png");
    return dot == std::string::npos ? frame : frame.substr(0, dot) + "-" + frame.substr(dot);
}

// The scrolling kinds are handed out as a plain layout, so makePanel finds them again with a cast.
// An unknown kind gives a panel that does not scroll.
std::shared_ptr<eng::Layout> panelOfKind(int kind) {
    switch (kind) {
        case DialogBox::kScroll:
            return eng::ScrollView::create();
        case DialogBox::kList:
            return eng::ListView::create();
        case DialogBox::kPage:
            return eng::PageView::create();
        default:
            return eng::Layout::create();
    }
}

}  // namespace

DialogBox::DialogBox(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
}

void DialogBox::onCreate(const EventArgs& args) {
    const auto* o = args.get<Options>(0);
    const Options options = o ? *o : Options{};
    build(options.title, options.kind, options.style);
}

// The control tree is taken before the panel is added. The panel is named "content" too, but
// ctrls_["content"] goes on meaning the placeholder. Without a style there are no buttons, and the
// box is left to outside taps or a closeView call.
void DialogBox::build(const Title& title, int kind, std::optional<int> style) {
    eng::Node* root = getResourceNode();
    if (!root) return;
    tools::centerAnchorPoint(*root);
    ctrls_ = tools::makeCtrlTable(*root);
    if (const tools::CtrlItem* light = ctrls_["light"]; light && light->get()) {
        light->get()->runAction(
            eng::RepeatForever::create(eng::RotateBy::create(kLightTurnSeconds, 360.f)));
    }
    makePanel(kind);
    makeTitle(title);
    if (style) makeButtons(*style);
}

void DialogBox::makePanel(int kind) {
    eng::Node* root = getResourceNode();
    const tools::CtrlItem* holder = ctrls_["content"];
    eng::Node* placeholder = holder ? holder->get() : nullptr;
    if (!placeholder) return;

    inner_ = panelOfKind(kind);
    inner_->setName("content");
    tools::centerAnchorPoint(*inner_);
    inner_->ignoreContentAdaptWithSize(false);
    inner_->setClippingEnabled(true);
    if (auto* scroll = dynamic_cast<eng::ScrollView*>(inner_.get())) {
        scroll->setBounceEnabled(true);
        scroll->setScrollBarEnabled(false);
    }
    const eng::Size held = placeholder->getContentSize();
    const eng::Size size{held.width - kContentInset, held.height - kContentInset};
    const eng::Vec2 anchor = placeholder->getAnchorPoint();
    // Moves from the placeholder's anchor to its middle, as the panel is anchored at its centre:
    // 400 x 300 with anchor (0, 0) at (50, 60) gives (250, 210).
    const eng::Vec2 centre =
        placeholder->getPosition() +
        eng::Vec2{held.width * (0.5f - anchor.x), held.height * (0.5f - anchor.y)};
    inner_->setContentSize(size);
    inner_->setPosition(centre);
    root->addChild(inner_);

    // The four distances to the root's edges are taken from the size and place just set, so the
    // layout pass keeps them while the panel stretches with the root. In a box 500 wide, a panel
    // 380 wide centred at 250 has 60 on the left and 60 on the right.
    const eng::Size box = root->getContentSize();
    eng::LayoutComponent edges;
    edges.horizontal = eng::LayoutComponent::HEdge::Left;
    edges.vertical = eng::LayoutComponent::VEdge::Bottom;
    edges.left = centre.x - size.width / 2;
    edges.right = box.width - (centre.x + size.width / 2);
    edges.bottom = centre.y - size.height / 2;
    edges.top = box.height - (centre.y + size.height / 2);
    edges.stretchWidth = true;
    edges.stretchHeight = true;
    eng::LayoutComponent::set(*inner_, edges);
    // What the root has beyond the panel in both directions; setInnerSize adds it back to turn a
    // panel size into a root size.
    margins_ = {box.width - size.width, box.height - size.height};
    eng::LayoutComponent::doLayout(*root);
}

// A text becomes a label and a given node is used as it is. Anything else, a null node included,
// falls back to the title image.
void DialogBox::makeTitle(const Title& title) {
    const tools::CtrlItem* holder = ctrls_["title"];
    if (!holder || !holder->get()) return;
    eng::NodePtr node;
    if (const auto* text = std::get_if<std::string>(&title)) {
        auto label = eng::Label::createWithTTF(*text, kTitleFont, kTitleFontSize);
        label->setTextColor(kTitleColor);
        label->enableOutline(kTitleOutline, 1);
        node = label;
    } else if (const auto* given = std::get_if<eng::NodePtr>(&title); given && *given) {
        node = *given;
    } else {
        node = frameSprite(kTitleFrame);
    }
    if (node) holder->get()->addChild(node);
}

// The click handler holds the box weakly, since the box owns the button and a strong pointer would
// keep both alive for good. The box must already be owned by a shared_ptr here, or the weak
// pointer is empty and clicks do nothing.
eng::WidgetPtr DialogBox::makeButton(const std::string& frame, bool result) {
    std::weak_ptr<eng::Node> weak = weak_from_this();
    auto onClick = [weak, result](eng::Node*) {
        if (auto self = weak.lock()) static_cast<DialogBox&>(*self).press(result);
    };
    // The light button is used only if its shader can be made; otherwise a plain button shows the
    // press with a second image.
    if (tools::createPixelShader(kButtonShader)) {
        const auto mode = imageIsFrame(frame) ? LightButton::Mode::PLIST : LightButton::Mode::LOCAL;
        auto light = LightButton::create(frame, mode, result ? 0.f : kCancelZoom);
        light->addClickEventListener(onClick);
        return light->getWidget();
    }
    auto button = eng::Button::create();
    const std::string pressed = pressedName(frame);
    // The pressed image is optional: if neither a sheet nor a file has it, an empty name is
    // passed.
    ccfix::loadTexturesEx(*button, frame, imageExists(pressed) ? pressed : std::string{});
    button->addClickEventListener(onClick);
    return button;
}

void DialogBox::makeButtons(int style) {
    // The style packs two choices: odd adds a cancel button, and 2 or more takes the second image
    // set. So 0 is okay alone, 1 okay and cancel, 2 okay alone from set "2", and 3 both from set
    // "2".
    const std::string set = style >= 2 ? "2" : "";
    const bool withCancel = style % 2 != 0;
    okay_ = makeButton("denglu/dlgbox/btn_okay" + set + ".png", true);
    okay_->setName("btnOkay");
    if (withCancel) {
        cancel_ = makeButton("denglu/dlgbox/btn_cancel" + set + ".png", false);
        cancel_->setName("btnCancel");
    }
    auto place = [this](const char* holderName, const eng::WidgetPtr& button) {
        const tools::CtrlItem* holder = ctrls_[holderName];
        if (holder && holder->get()) holder->get()->addChild(button);
    };
    // A lone okay button goes in the middle; with a cancel button it moves to the left and cancel
    // takes the right.
    place(withCancel ? "btnLeft" : "btnMid", okay_);
    if (cancel_) place("btnRight", cancel_);
}

void DialogBox::setInnerSize(float width, float height) {
    eng::Node* root = getResourceNode();
    if (!root) return;
    // The root is resized, not the panel, which follows through its fixed edges. With a margin of
    // 120, a width of 480 makes the root 600 wide and the layout pass stretches the panel to 480.
    root->setContentSize({width + margins_.width, height + margins_.height});
    eng::LayoutComponent::doLayout(*root);
}

void DialogBox::watchOutside() {
    // Entering the screen again must not register a second listener, or one tap would be answered
    // twice.
    if (watcher_) return;
    watcher_ = eng::TouchListener::create();
    watcher_->setSwallowTouches(true);
    // Claiming the touch at its start is what brings the matching end event, where the tap is
    // judged.
    watcher_->onTouchBegan = [](eng::Touch&) { return true; };
    // The box owns the listener, so the handler holds the box weakly to avoid a circle.
    std::weak_ptr<eng::Node> weak = weak_from_this();
    watcher_->onTouchEnded = [weak](eng::Touch& touch) {
        auto self = weak.lock();
        if (!self) return;
        auto& box = static_cast<DialogBox&>(*self);
        if (box.closing_) return;
        const tools::CtrlItem* bg = box.ctrls_["bg"];
        // A layout without "bg" has no inside, so a tap that gets here dismisses the box.
        const bool inside = bg && tools::isAncestorsEnabled(&box) &&
                            tools::hitTestNode(bg->get(), touch.getLocation());
        if (!inside) box.press(std::nullopt);
    };
    eng::Director::getInstance()->getEventDispatcher().addTouchListenerWithSceneGraphPriority(
        watcher_, this);
}

void DialogBox::onEnterTransitionFinish() {
    watchOutside();
    eng::Node* root = getResourceNode();
    if (!root) return;
    // The backdrop of the opening only darkens: the watcher takes the taps outside.
    if (auto backdrop =
            tools::viewScaleAction(root, {}, static_cast<int>(tools::ScaleKind::Open))) {
        backdrop->setTouchEnabled(false);
    }
}

// The result is true for okay, false for cancel and empty for a tap outside. A callback that
// returns true keeps the box open; with false, or with no callback, the box closes.
void DialogBox::press(std::optional<bool> result) {
    if (closing_) return;
    auto keep = shared_from_this();  // the callback may take the box off the screen
    if (callback) {
        // Calling a copy lets the callback replace or clear the `callback` member while it is
        // running.
        auto call = callback;
        if (call(result)) return;
    }
    // The callback may have closed the box itself; then neither the sound nor a second closing
    // follows.
    if (closing_) return;
    tools::playPressButtonSound();
    closeView(static_cast<eng::Widget*>(nullptr));
}

void DialogBox::closeView(eng::Widget* sender) {
    if (closing_) return;
    // Set before anything else, so a press or a second closeView arriving during the closing
    // returns at once. The panel and buttons are switched off before the base class takes over.
    closing_ = true;
    if (inner_) inner_->setEnabled(false);
    if (okay_) okay_->setTouchEnabled(false);
    if (cancel_) cancel_->setTouchEnabled(false);
    ViewBase::closeView(sender);
}

}  // namespace fw
