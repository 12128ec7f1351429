/*
 * Swaps two plain labels of the loaded layout for rich-text lines as the view is created, and on
 * the close button notifies the app before taking the view out of its parent. The labels are
 * hidden rather than removed, since each new line takes its place and size from the label it
 * covers.
 */
#include "app/lobby/popui/Rulesplay.h"

#include "G.h"
#include "app/lobby/popui/PopupEvents.h"
#include "app/lobby/popui/TaskScreenParts.h"
#include "app/tools/PopupAnimation.h"
#include "app/widgets/RichTextFormat.h"
#include "engine/ui/Text.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<Rulesplay> registration(Rulesplay::kPath);

constexpr int kBackdropDepth = -1;
constexpr float kExtraWidth = 10;

// A rich-text line in the place of the label, which then hides.
void replaceLabel(eng::Node* bg, const char* name, const std::string& markup) {
    auto* label = taskui::find<eng::Text>(bg, name);
    if (!label) return;
    // The content size is unscaled, so the label's scale is applied here: 500 wide at scale 0.8
    // gives 500 * 0.8 + 10 = 410.
    const float width = label->getContentSize().width * label->getScaleX() + kExtraWidth;
    auto line = RichTextFormat::create(Rulesplay::kFontSize, width, std::nullopt, std::nullopt,
                                       std::nullopt, eng::Color3B{0, 0, 0});
    line->setName(std::string(name) + "_rich");
    line->setAnchorPoint({0, 0.5f});
    line->setData(markup);
    eng::Vec2 at = label->getPosition();
    const eng::Size size = label->getContentSize();
    const eng::Vec2 anchor = label->getAnchorPoint();
    // Turns the label's anchored position into its left edge at mid-height, to suit the line's own
    // anchor. An unscaled label of 400 by 60, anchored at (0.5, 1) and placed at (300, 200), gives
    // (100, 170).
    line->setPosition(at.x - size.width * anchor.x, at.y + size.height * (0.5f - anchor.y));
    label->getParent()->addChild(line, label->getLocalZOrder());
    label->setVisible(false);
}

}  // namespace

Rulesplay::Rulesplay(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
}

void Rulesplay::onCreate(const EventArgs&) {
    eng::Node* root = getResourceNode();
    addChild(tools::createShelterLayer(180), kBackdropDepth);
    eng::Node* bg = taskui::find(root, "Image_bg");
    replaceLabel(bg, "Text_3", kLine3);
    replaceLabel(bg, "Text_4", kLine4);
    taskui::onClick(taskui::find<eng::Widget>(bg, "Button_close"), [this] { onClose(); });
}

void Rulesplay::onClose() {
    G::app().notify(kCloseRulesplay);
    removeFromParent();
}

}  // namespace fw
