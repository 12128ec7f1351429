/*
 * Draws the current order on a small board and claims it when it can be drawn. Data events and
 * creation both lead to refresh, which reads the order from the manager afresh, fills the slots
 * and then tries the claim. Touches go through onTouchBg, which scales the board and calls onRecv
 * only on release.
 */
#include "app/lobby/popui/OrderBoardView.h"

#include "G.h"
#include "app/lobby/popui/FarmPopup.h"
#include "app/lobby/popui/FarmSlots.h"
#include "app/lobby/popui/OrderView.h"
#include "app/manager/DataEvents.h"
#include "app/manager/FarmServices.h"
#include "app/manager/OrderDataMgr.h"
#include "app/models/MainGame.h"
#include "engine/ui/Widget.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<OrderBoardView> registration(OrderBoardView::kPath);

constexpr int kSlots = 3;

// Null until the farm game is ready, so callers test the result before using it.
OrderDataMgr* orders() {
    return farmGameReady() ? &G::MainGame().get<OrderDataMgr>() : nullptr;
}

}  // namespace

OrderBoardView::OrderBoardView(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onTouchBg", [this](const HandlerCall& call) { onTouchBg(call.state); });
}

void OrderBoardView::onCreate(const EventArgs&) {
    connections.push_back(
        G::app().on({&kFoodItemData, &kRefreshOrderLevel}, [this] { refresh(); }));
    refresh();
}

void OrderBoardView::refresh() {
    // gone_ is a latch: once set, later data events no longer touch the board, even if an order
    // turns up again.
    if (gone_) return;
    OrderDataMgr* o = orders();
    // A missing manager is treated like a missing order and hides the board too.
    const OrderRow* order = o ? o->getCurOrder() : nullptr;
    if (!order) {
        gone_ = true;
        setVisible(false);
        return;
    }
    eng::Node* root = getResourceNode();
    farmui::setText(root, "bg.levelText", "完成" + std::to_string(order->level) + "级订单");
    farmui::setText(root, "bg.btnRecv.recvText", "获得" + farmui::yuanPlain(order->award) + "元");
    for (int i = 0; i < kSlots; ++i) {
        // Slot nodes are numbered from 1 while foods is indexed from 0, so foods[0] goes into
        // food1.
        eng::Node* slot = farmui::child(root, "bg.food" + std::to_string(i + 1));
        if (!slot) continue;
        const auto at = static_cast<std::size_t>(i);
        const bool shown = at < order->foods.size() && order->counts(order->foods[at]);
        slot->setVisible(shown);
        if (shown) farmui::showFoodSlot(*slot, order->foods[at]);
    }
    // The claim comes last, after the final use of the order pointer taken from the manager.
    if (o->checkCanDraw() == true) o->drawOrder();
}

void OrderBoardView::onTouchBg(std::optional<int> phase) {
    eng::Node* root = getResourceNode();
    if (!root || !phase) return;
    using Phase = eng::Widget::TouchEventType;
    switch (static_cast<Phase>(*phase)) {
        case Phase::BEGAN:
            root->setScale(kPressedScale);
            break;
        case Phase::ENDED:
            root->setScale(1.f);
            onRecv();
            break;
        // A cancelled touch restores the size but claims and opens nothing.
        case Phase::CANCELED:
            root->setScale(1.f);
            break;
        case Phase::MOVED:
            break;
    }
}

void OrderBoardView::onRecv() {
    OrderDataMgr* o = orders();
    if (!o) return;
    if (o->checkCanDraw() == true) {
        o->drawOrder();
        return;
    }
    FarmPopup::popup(G::app().createView(OrderView::kPath));
}

}  // namespace fw
