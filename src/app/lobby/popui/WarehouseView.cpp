/*
 * Shows the stored food as a grid beside the order list panel. The manager's food items are copied
 * into goods_, and the grid fills its reused cells from that copy, several slots to a row. Each
 * slot carries its food id as a tag, which the tap handler reads to open the sale popup. Events
 * keep both halves current: a change of food reloads the grid and also redraws the current order.
 */
#include "app/lobby/popui/WarehouseView.h"

#include <algorithm>

#include "G.h"
#include "app/lobby/popui/FarmSlots.h"
#include "app/lobby/popui/allOrderView.h"
#include "app/manager/DataEvents.h"
#include "app/manager/FarmServices.h"
#include "app/manager/WareDataMgr.h"
#include "app/models/MainGame.h"
#include "app/tools/LayoutTools.h"
#include "app/tools/ListViewTools.h"
#include "app/widgets/SoundMng.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<WarehouseView> registration(WarehouseView::kPath);

constexpr const char* kRowName = "wareRow";

}  // namespace

WarehouseView::WarehouseView(std::string name, std::string path)
    : FarmPopup(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onClose", [this](const HandlerCall&) { onClose(); });
}

WarehouseView::~WarehouseView() {
    // The grid's callbacks capture this, so they are cleared in case the grid outlives the view.
    if (grid_) grid_->setDataSource({});
}

void WarehouseView::onCreate(const EventArgs&) {
    eng::Node* bg = farmui::child(getResourceNode(), "bg");
    // Built before the events are connected, since their handlers use list_ without a check.
    list_ = std::make_unique<OrderListPanel>(
        farmui::child(bg, "orderPanel"),
        OrderListPanel::Actions{[this] { orderscreens::openDetail(*this); },
                                [] { orderscreens::claim(); }});
    if (eng::Node* area = farmui::child(bg, "wareArea")) {
        // This row is created only to measure the layout; the grid's own rows are made in fillRow.
        const eng::Size rowSize = tools::createCSNodeWithEvent(kRowLayout)->getContentSize();
        grid_ = tools::createListView(
            area->getContentSize(), rowSize,
            [this](eng::TableViewCell& cell, std::size_t index) { fillRow(cell, index); },
            [this] { return gridRows(); });
        area->addChild(grid_);
    }
    connections.push_back(G::app().on(kRefreshOrderLevel, [this] { list_->refreshLevel(); }));
    connections.push_back(G::app().on(kRefreshOrderList, [this] { list_->rebuild(); }));
    connections.push_back(G::app().on(kFoodItemData, [this] {
        refreshGoods();
        list_->redrawCurrent();
    }));
    list_->rebuild();
    refreshGoods();
}

void WarehouseView::refreshGoods() {
    goods_.clear();
    // Until the farm game is ready goods_ stays empty and the hint shows in place of goods.
    if (farmGameReady()) {
        for (const auto& [id, count] : G::MainGame().get<WareDataMgr>().getFoodItems()) {
            // Foods with a count of zero or less take no slot.
            if (count > 0) goods_.emplace_back(id, count);
        }
    }
    farmui::setVisible(getResourceNode(), "bg.wareHint", goods_.empty());
    // Reloaded only after goods_ is complete, because the row count and the cell contents both
    // come from it.
    if (grid_) grid_->reloadData();
}

eng::Node* WarehouseView::gridRow(std::size_t index) const {
    // A row scrolled out of view has no cell, so the result can be null for a valid index.
    eng::TableViewCell* cell = grid_ ? grid_->cellAtIndex(index) : nullptr;
    return cell ? cell->getChildByName(kRowName) : nullptr;
}

void WarehouseView::fillRow(eng::TableViewCell& cell, std::size_t index) {
    eng::Node* row = &farmui::cellRow(cell, kRowName, kRowLayout, [&]() -> tools::WidgetHandlers {
        return {{"onFood", [this](eng::Widget* sender, std::optional<int>) {
                     G::SoundMng().playEffect(kClickSound);
                     onFood(sender);
                 }}};
    });
    for (int i = 0; i < kPerRow; ++i) {
        eng::Node* slot = farmui::child(row, "item" + std::to_string(i + 1));
        if (!slot) continue;
        // Turns row and slot into a place in goods_: with four slots to a row, slot 1 of row 2
        // would be place 9, all counted from 0.
        const std::size_t at = index * kPerRow + static_cast<std::size_t>(i);
        // Set on each fill, as a reused cell may have hidden this slot before. The last row's
        // spare slots are hidden here.
        slot->setVisible(at < goods_.size());
        if (at >= goods_.size()) continue;
        const auto [id, count] = goods_[at];
        const auto food = farmui::foodRow(id);
        farmui::setImage(farmui::child(slot, "touch.icon"), food ? food->image : std::string());
        farmui::setText(slot, "touch.name", food ? food->name : std::string());
        // The cap affects only the text; goods_ keeps the real count.
        farmui::setText(slot, "touch.num", "x" + std::to_string(std::min(count, kMaxShown)));
        // Renewed on each fill so that a reused cell does not sell the food it showed before.
        if (eng::Node* touch = farmui::child(slot, "touch")) touch->setTag(id);
    }
}

void WarehouseView::onFood(const eng::Widget* sender) {
    if (sender) orderscreens::openSale(E_WareType::Food, sender->getTag());
}

}  // namespace fw
