/*
 * Fills the order list and the figures around it from the order manager. rebuild copies the orders
 * into rows_, and the table then draws its cells from that copy through fillRow, while the current
 * index and the claim state are asked of the manager each time a row is drawn. After a change to
 * the current order alone, redrawCurrent is enough; a change to the orders themselves needs
 * rebuild, since rows_ is not read again elsewhere.
 */
#include "app/lobby/popui/OrderListPanel.h"

#include <algorithm>

#include "G.h"
#include "app/lobby/popui/FarmSlots.h"
#include "app/manager/FarmServices.h"
#include "app/models/MainGame.h"
#include "app/tools/LayoutTools.h"
#include "app/tools/ListViewTools.h"
#include "app/widgets/SoundMng.h"
#include "mvc/ViewBase.h"

namespace fw {

namespace {

constexpr const char* kRowName = "orderRow";
constexpr float kIconGap = 4.f;

OrderDataMgr* orders() {
    return farmGameReady() ? &G::MainGame().get<OrderDataMgr>() : nullptr;
}

// The manager counts orders from 1 and rows_ from 0, so order 3 becomes index 2. A missing index
// or one below 1 gives no current row, which also keeps the subtraction from wrapping round in the
// unsigned result.
std::optional<std::size_t> currentIndex() {
    OrderDataMgr* o = orders();
    auto idx = o ? o->getCurIndex() : std::nullopt;
    if (!idx || *idx < 1) return std::nullopt;
    return static_cast<std::size_t>(*idx - 1);
}

bool claimable() {
    OrderDataMgr* o = orders();
    return o && o->checkCanDraw() == true;
}

// Wraps an action so that the click sound plays first; an empty action leaves just the sound.
tools::WidgetHandler clicked(std::function<void()> action) {
    return [action = std::move(action)](eng::Widget*, std::optional<int>) {
        G::SoundMng().playEffect(ViewBase::kClickSound);
        if (action) action();
    };
}

// Places the icon right after the text.
void placeAfter(eng::Node* text, eng::Node* icon) {
    if (!text || !icon) return;
    const float width = text->getContentSize().width * text->getScaleX();
    // The anchor decides how much of the text lies right of its position. A text at x 100, 50 wide
    // with anchor 0.5, ends at 125; an icon 20 wide with anchor 0.5 then goes to 125 + 4 + 10 =
    // 139.
    const float right = text->getPositionX() + width * (1 - text->getAnchorPoint().x);
    const float half = icon->getContentSize().width * icon->getScaleX() * icon->getAnchorPoint().x;
    icon->setPositionX(right + kIconGap + half);
}

}  // namespace

OrderListPanel::OrderListPanel(eng::Node* panel, Actions actions)
    : panel_(panel), actions_(std::move(actions)) {
    // Without a panel or a list area table_ stays null, which is why the methods that use the
    // table test it first.
    if (!panel_) return;
    eng::Node* area = farmui::child(panel_, "listArea");
    if (!area) return;
    // One row measured for the size of every row.
    eng::NodePtr probe = tools::createCSNodeWithEvent(kRowLayout);
    rowSize_ = probe->getContentSize();
    table_ = tools::createListView(
        area->getContentSize(), rowSize_,
        [this](eng::TableViewCell& cell, std::size_t index) { fillRow(cell, index); },
        [this] { return rows_.size(); });
    area->addChild(table_);
}

OrderListPanel::~OrderListPanel() {
    // The list area holds the table as a child, so the table can outlive this object. Its
    // callbacks capture this and must be dropped here.
    if (table_) table_->setDataSource({});
}

void OrderListPanel::rebuild() {
    OrderDataMgr* o = orders();
    auto config = o ? o->getOrderConfig() : std::nullopt;
    // rows_ has to be replaced before reloadData, because the table's count and fill callbacks
    // read it directly.
    rows_ = config ? std::move(*config) : std::vector<OrderRow>{};
    farmui::setVisible(panel_, "hintImg", rows_.empty());
    farmui::setText(panel_, "dayText", rows_.empty() ? "0" : "9");
    refreshLevel();
    refreshTotal();
    if (!table_) return;
    table_->reloadData();
    const auto current = currentIndex();
    if (!current) return;
    const eng::Vec2 top = table_->minContainerOffset();
    const eng::Vec2 end = table_->maxContainerOffset();
    // Each row before the current one moves the offset up by one row height, and the cap stops at
    // the end of the list. With offsets from -700 to 0 and rows of 100, index 2 gives -500, while
    // index 9 would give 200 and is held at 0.
    const float y = std::min(top.y + rowSize_.height * static_cast<float>(*current), end.y);
    table_->setContentOffset({table_->getContentOffset().x, y});
}

void OrderListPanel::refreshLevel() {
    OrderDataMgr* o = orders();
    const auto level = o ? o->getCurLevel() : std::nullopt;
    farmui::setText(panel_, "levelText", level ? std::to_string(*level) : std::string());
}

void OrderListPanel::refreshTotal() {
    OrderDataMgr* o = orders();
    eng::Node* text = farmui::child(panel_, "totalText");
    farmui::setText(text, farmui::yuanPlain(o ? o->getTotalValue() : 0));
    placeAfter(text, farmui::child(panel_, "totalIcon"));
}

void OrderListPanel::redrawCurrent() {
    const auto current = currentIndex();
    // The manager's index may lie past the rows last read, so it is checked against them before
    // the table is asked to redraw.
    if (!table_ || !current || *current >= rows_.size()) return;
    table_->updateCellAtIndex(*current);
}

eng::Node* OrderListPanel::rowNode(std::size_t index) const {
    eng::TableViewCell* cell = table_ ? table_->cellAtIndex(index) : nullptr;
    return cell ? cell->getChildByName(kRowName) : nullptr;
}

void OrderListPanel::fillRow(eng::TableViewCell& cell, std::size_t index) {
    eng::Node* row = &farmui::cellRow(cell, kRowName, kRowLayout, [&]() -> tools::WidgetHandlers {
        return {{"onPlant", clicked(actions_.plant)}, {"onRecv", clicked(actions_.recv)}};
    });
    if (index >= rows_.size()) return;
    const OrderRow& order = rows_[index];
    // An empty current index compares unequal to any row, so without a current order no row gets
    // the progress or the buttons.
    const bool isCurrent = currentIndex() == index;
    const bool canDraw = isCurrent && claimable();
    farmui::setText(row, "levelText", std::to_string(order.level) + "级订单");
    farmui::setText(row, "awardText", farmui::yuanPlain(order.award) + "元");
    for (int i = 0; i < kSlots; ++i) {
        eng::Node* slot = farmui::child(row, "food" + std::to_string(i + 1));
        if (!slot) continue;
        const bool shown = static_cast<std::size_t>(i) < order.foods.size() &&
                           order.counts(order.foods[static_cast<std::size_t>(i)]);
        slot->setVisible(shown);
        if (!shown) continue;
        // The current row shows progress in its slots, the others show the ingredient's name
        // instead.
        farmui::showFoodSlot(*slot, order.foods[static_cast<std::size_t>(i)],
                             {.progress = isCurrent, .name = !isCurrent});
    }
    // At most one of these four shows. The current row has either the detail or the claim button;
    // another row has the lock, the done mark or, in any other state, nothing.
    farmui::setVisible(row, "btnPlant", isCurrent && !canDraw);
    farmui::setVisible(row, "btnRecv", canDraw);
    farmui::setVisible(row, "lock", !isCurrent && order.state == OrderState::unreached);
    farmui::setVisible(row, "done", !isCurrent && order.state == OrderState::finished);
}

}  // namespace fw
