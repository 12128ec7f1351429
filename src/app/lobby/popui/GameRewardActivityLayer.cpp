/*
 * Sets up a fixed screen once, in onCreate: a coupon label showing zero, a hidden red dot, the
 * button listeners and a list filled with copies of its own first row. No state changes after
 * that. The close button is the one listener bound to the instance; the others share a static
 * handler that plays the click sound.
 */
#include "app/lobby/popui/GameRewardActivityLayer.h"

#include <string>

#include "app/tools/Utilities.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace fw {

namespace {

const RegisterView<GameRewardActivityLayer> registration(GameRewardActivityLayer::kPath);

constexpr const char* kListPath = "panel.list";
constexpr const char* kCouponPath = "panel.coupon.label";
constexpr const char* kRedDotPath = "panel.btnRecord.redDot";

using eng::setText;

}  // namespace

GameRewardActivityLayer::GameRewardActivityLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
}

// Wires a plain function pointer, so only handlers that need no instance fit; the close button is
// therefore connected separately in onCreate. A path that leads to no widget is skipped silently.
void GameRewardActivityLayer::attach(const char* path, void (*handler)()) {
    if (auto* w = dynamic_cast<eng::Widget*>(getResourceNode()->getChildByPath(path)))
        w->addClickEventListener([handler](eng::Node*) { handler(); });
}

void GameRewardActivityLayer::onCreate(const EventArgs& /*args*/) {
    eng::Node* ui = getResourceNode();
    ui->setAnchorPoint({0.5f, 0.5f});
    coupons_ = 0;
    setText(ui->getChildByPath(kCouponPath), "抽奖券:" + std::to_string(coupons_));
    if (eng::Node* dot = ui->getChildByPath(kRedDotPath)) dot->setVisible(false);
    if (auto* close = dynamic_cast<eng::Widget*>(ui->getChildByPath("panel.btnClose")))
        close->addClickEventListener([this](eng::Node*) { onBtnClose(); });
    for (const char* path :
         {"panel.btnRule", "panel.btnAddress", "panel.coupon.btnExchange", "panel.btnRecord"})
        attach(path, &GameRewardActivityLayer::onBtnClick);

    auto* list = dynamic_cast<eng::ListView*>(ui->getChildByPath(kListPath));
    if (!list) return;
    // The layout's first row is the template. It is held by an owning pointer before the list is
    // emptied, so that it outlives its removal; an empty list gives null and stays empty.
    eng::NodePtr row = list->getItems().empty() ? nullptr : list->getItems().front()->self();
    list->removeAllItems();
    list->setScrollBarEnabled(false);
    if (!row) return;
    for (int i = 0; i < kRows; ++i) {
        // Each entry is its own clone, with its own progress label and join listener, and the
        // template itself is not put back.
        eng::NodePtr copy = eng::cloneTree(*row);
        setText(copy->getChildByName("progress"), std::string("当前:") + "0%");
        if (auto* join = dynamic_cast<eng::Widget*>(copy->getChildByName("btnJoin")))
            join->addClickEventListener([](eng::Node*) { onBtnClick(); });
        list->pushBackCustomItem(copy);
    }
}

void GameRewardActivityLayer::onBtnClick() {
    tools::playPressButtonSound();
}

void GameRewardActivityLayer::onBtnClose() {
    tools::playPressButtonSound();
    closeView();
}

}  // namespace fw
