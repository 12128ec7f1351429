/*
 * Fills a borrowed bubble layout with a coloured text, an animated figure and an OK button.
 * onCreate uses the layout's own label and sprite only as hidden markers for size and position and
 * puts the real content in their place. onEnterTransitionFinish plays the opening, and a tap on OK
 * runs onOk, which closes the view.
 */
#include "app/lobby/popui/Fenhongshuoming.h"

#include "app/tools/NodeTools.h"
#include "app/tools/PopupAnimation.h"
#include "app/tools/Utilities.h"
#include "app/widgets/RichTextFormat.h"
#include "engine/ui/ScreenFit.h"
#include "engine/ui/SkeletonAnimation.h"
#include "engine/ui/Widget.h"

namespace fw {

namespace {

const RegisterView<Fenhongshuoming> registration(Fenhongshuoming::kPath);

constexpr float kFontSize = 30.f, kLineHeight = 50.f, kSkeletonScale = 1.5f;
constexpr int kAboveLayout = 10;
const eng::Color3B kBubbleTint{120, 76, 44};

}  // namespace

Fenhongshuoming::Fenhongshuoming(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
}

void Fenhongshuoming::onCreate(const EventArgs&) {
    eng::Node* root = getResourceNode();
    if (!root) return;
    // The layout is the guide's bubble: the note stands at the window's centre, on the
    // bubble darkened under its light text, with its OK button.
    eng::setScreenFit(*root, eng::ScreenFit::Center);
    placeOnScreen();
    if (eng::Node* bg = root->getChildByName("Image_bg")) bg->setColor(kBubbleTint);
    if (auto* ok = dynamic_cast<eng::Widget*>(root->getChildByName("Button_ok"))) {
        ok->setVisible(true);
        // The button belongs to this view, so a strong pointer in its listener would form a cycle
        // and keep the view alive.
        std::weak_ptr<eng::Node> weak = weak_from_this();
        ok->addClickEventListener([weak](eng::Node*) {
            tools::playPressButtonSound();
            if (auto self = weak.lock()) static_cast<Fenhongshuoming&>(*self).onOk();
        });
    }
    if (eng::Node* model = root->getChildByName("Sprite_model")) {
        // The sprite only marks the place: the animation takes over its position, and depth 10
        // draws it above the layout's children of lower depth.
        model->setVisible(false);
        if (auto girl = tools::createSkeletonAnimation(kSkeleton, kSkeletonScale)) {
            girl->setPosition(model->getPosition());
            girl->setAnimation(0, "animation", true);
            root->addChild(girl, kAboveLayout);
        }
    }
    eng::Node* des = root->getChildByPath("Node_tip.Text_des");
    if (!des) return;
    // The label stays in the tree unseen, since its width sets the wrap and its position the
    // centre of the new text.
    des->setVisible(false);
    // The font is a setting of every label: the note's own, then the one before.
    const std::string before = RichTextFormat::getFont();
    // Both create and setData run between the two setFont calls, so the note's markup is laid out
    // in its own font and later labels get the earlier one back.
    RichTextFormat::setFont(kFont);
    auto text = RichTextFormat::create(kFontSize, des->getContentSize().width, 0.f, kLineHeight,
                                       kLineHeight);
    text->setData(kMarkup);
    RichTextFormat::setFont(before);
    text->setAnchorPoint({0.5f, 0.5f});
    text->setPosition(des->getPosition());
    des->getParent()->addChild(text);
}

void Fenhongshuoming::onEnterTransitionFinish() {
    auto backdrop = tools::viewScaleAction(this, {}, 1);
    // The opening call hands the backdrop back once it exists, so it is taken out here; a null
    // result needs nothing.
    if (backdrop) backdrop->removeFromParent();
}

void Fenhongshuoming::onOk() {
    eng::Node* root = getResourceNode();
    // Touch goes off before closing, so a second tap cannot close the view twice.
    if (auto* ok = root ? dynamic_cast<eng::Widget*>(root->getChildByName("Button_ok")) : nullptr)
        ok->setTouchEnabled(false);
    closeView();
}

}  // namespace fw
