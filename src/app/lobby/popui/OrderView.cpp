/*
 * Shows the current order's ingredients as a list and sends the player off to grow one that is
 * short. onCreate makes the table before the first refresh, and later data events run the same
 * refresh. It copies the ingredients into foods_, sets the texts and reloads the table, whose
 * callbacks read that copy. A row's plant button leads to onPlant, which closes the popup and then
 * raises the event for the farm.
 */
#include "app/lobby/popui/OrderView.h"

#include <algorithm>

#include "G.h"
#include "app/gameCenter/FarmEvents.h"
#include "app/lobby/popui/FarmSlots.h"
#include "app/manager/DataEvents.h"
#include "app/manager/FarmServices.h"
#include "app/manager/OrderDataMgr.h"
#include "app/models/MainGame.h"
#include "app/tools/LayoutTools.h"
#include "app/tools/ListViewTools.h"
#include "app/widgets/SoundMng.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<OrderView> registration(OrderView::kPath);

constexpr const char* kRowName = "foodRow";
constexpr float kIconGap = 4.f;

OrderDataMgr* orders() {
    return farmGameReady() ? &G::MainGame().get<OrderDataMgr>() : nullptr;
}

}  // namespace

OrderView::OrderView(std::string name, std::string path)
    : FarmPopup(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onClose", [this](const HandlerCall&) { onClose(); });
}

OrderView::~OrderView() {
    // The node tree also holds the table, so it may outlive the view; clearing the data source
    // drops the callbacks that capture this.
    if (table_) table_->setDataSource({});
}

void OrderView::onCreate(const EventArgs&) {
    // Without a list area no table is made, and the texts are still filled by refresh.
    if (eng::Node* area = farmui::child(getResourceNode(), "bg.listArea")) {
        const eng::Size rowSize = tools::createCSNodeWithEvent(kRowLayout)->getContentSize();
        table_ = tools::createListView(
            area->getContentSize(), rowSize,
            [this](eng::TableViewCell& cell, std::size_t index) { fillRow(cell, index); },
            [this] { return foods_.size(); });
        area->addChild(table_);
    }
    connections.push_back(
        G::app().on({&kRefreshOrderLevel, &kFoodItemData}, [this] { refresh(); }));
    refresh();
}

void OrderView::refresh() {
    eng::Node* bg = farmui::child(getResourceNode(), "bg");
    OrderDataMgr* o = orders();
    const OrderRow* order = o ? o->getCurOrder() : nullptr;
    // A copy, so the rows do not depend on the manager's order staying in place between refreshes.
    // Without an order the list is empty.
    foods_ = order ? order->foods : std::vector<FoodNeed>{};
    farmui::setText(bg, "levelText", order ? std::to_string(order->level) : kNoOrder);
    farmui::setText(bg, "awardText",
                    order ? farmui::yuanTwoDecimals(order->award) + "元" : kNoAward);
    eng::Node* total = farmui::child(bg, "totalText");
    farmui::setText(total, farmui::yuanTwoDecimals(o ? o->getTotalValue() : 0));
    if (eng::Node* icon = farmui::child(bg, "totalIcon"); icon && total) {
        // Finds the text's right edge from its anchor. At x 200, 80 wide, scale 1 and anchor 0 it
        // is 280; an icon 30 wide with anchor 0.5 then stands at 280 + 4 + 15 = 299.
        const float right = total->getPositionX() + total->getContentSize().width *
                                                        total->getScaleX() *
                                                        (1 - total->getAnchorPoint().x);
        icon->setPositionX(right + kIconGap +
                           icon->getContentSize().width * icon->getAnchorPoint().x);
    }
    // Reloaded after foods_ has changed, since both table callbacks read it.
    if (table_) table_->reloadData();
}

eng::Node* OrderView::rowNode(std::size_t index) const {
    // Gives null when the table has no cell for the index, so callers must test the result.
    eng::TableViewCell* cell = table_ ? table_->cellAtIndex(index) : nullptr;
    return cell ? cell->getChildByName(kRowName) : nullptr;
}

void OrderView::fillRow(eng::TableViewCell& cell, std::size_t index) {
    eng::Node* row = &farmui::cellRow(cell, kRowName, kRowLayout, [&]() -> tools::WidgetHandlers {
        return {{"onPlant", [this](eng::Widget* sender, std::optional<int>) {
                     G::SoundMng().playEffect(kClickSound);
                     // The row index is looked up from the pressed button at click time, not
                     // captured when the row is made, because a table cell can be reused for
                     // another index.
                     if (auto at = farmui::cellIndexOf(sender)) onPlant(*at);
                 }}};
    });
    if (index >= foods_.size()) return;
    const FoodNeed& need = foods_[index];
    farmui::showFoodSlot(*row, need);
    // Holding exactly the needed amount is enough: with 5 needed, 5 held shows the done mark and 4
    // the plant button.
    const bool enough = farmui::heldFood(need.id) >= need.num;
    farmui::setVisible(row, "btnPlant", !enough);
    farmui::setVisible(row, "done", enough);
}

void OrderView::onPlant(std::size_t row) {
    // The list may have become shorter since the row was drawn, so the index is checked again.
    if (row >= foods_.size()) return;
    const int id = foods_[row].id;
    const auto food = farmui::foodRow(id);
    // An id without a row in the food table is still sent on, with plant type 0.
    const int plantType = food ? food->plantType : 0;
    // The id and plant type are already in locals here, so the event after closing reads nothing
    // from the view.
    closeWith(true);
    G::app().notify(kGoPlant, plantType, id, false, 1);
}

}  // namespace fw
