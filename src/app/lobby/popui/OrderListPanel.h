// The list of all orders, as the all-orders screen and the warehouse show it: the total
// value of the orders, the current level, the day figure, a hint when there are no orders,
// and one row per order (level, award, up to three ingredients; the current row with its
// progress and its detail or claim button, the others with their lock or done mark). The
// list is scrolled so that the current order stands at the top.
//
// The panel's children are looked up by name: "totalText", "totalIcon", "levelText",
// "dayText", "hintImg" and "listArea" (the list takes its place and size). Rows are made
// from kRowLayout.
#pragma once

#include <functional>
#include <vector>

#include "app/manager/OrderDataMgr.h"
#include "engine/ui/TableView.h"

namespace fw {

class OrderListPanel {
  public:
    static constexpr const char* kRowLayout = "popup/orderTask/orderItem.csb";
    static constexpr int kSlots = 3;

    struct Actions {
        std::function<void()> plant;  // the current row's detail button
        std::function<void()> recv;   // the current row's claim button
    };

    // Nothing is shown without a panel.
    OrderListPanel(eng::Node* panel, Actions actions);
    ~OrderListPanel();
    OrderListPanel(const OrderListPanel&) = delete;
    OrderListPanel& operator=(const OrderListPanel&) = delete;

    // The rows read again, the hint and day figure, the list reloaded and scrolled.
    void rebuild();
    void refreshLevel();
    void refreshTotal();
    // Only the current order's row (nothing without a current order).
    void redrawCurrent();

    eng::TableView* table() const { return table_.get(); }
    std::size_t rowCount() const { return rows_.size(); }
    float rowHeight() const { return rowSize_.height; }
    // The drawn row of the order at the index (from 0), when it is in view.
    eng::Node* rowNode(std::size_t index) const;

  private:
    void fillRow(eng::TableViewCell& cell, std::size_t index);

    eng::Node* panel_;
    Actions actions_;
    std::vector<OrderRow> rows_;
    eng::TableViewPtr table_;
    eng::Size rowSize_;
};

}  // namespace fw
