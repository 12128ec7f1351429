// The warehouse: the order list above a grid of the ingredients in stock (five to a row,
// by id); tapping one opens its sale popup. Going to plant from an order's detail closes
// the warehouse too.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "app/lobby/popui/FarmPopup.h"
#include "app/lobby/popui/OrderListPanel.h"
#include "engine/ui/TableView.h"

namespace fw {

class WarehouseView : public FarmPopup {
  public:
    static constexpr const char* kPath = "app.lobby.popui.WarehouseView";
    static constexpr const char* kLayout = "popup/orderTask/warehouse.csb";
    static constexpr const char* kRowLayout = "popup/orderTask/wareItem.csb";
    static constexpr int kPerRow = 5;
    static constexpr std::int64_t kMaxShown = 999;

    WarehouseView(std::string name, std::string path);
    ~WarehouseView() override;
    void onCreate(const EventArgs& args) override;

    // The grid read again from the stock.
    void refreshGoods();
    // A goods slot: the sale popup of the ingredient whose id the slot carries as its tag.
    void onFood(const eng::Widget* sender);
    void onClose() { closeWith(); }

    OrderListPanel* list() const { return list_.get(); }
    eng::TableView* grid() const { return grid_.get(); }
    std::size_t gridRows() const { return (goods_.size() + kPerRow - 1) / kPerRow; }
    eng::Node* gridRow(std::size_t index) const;

  private:
    void fillRow(eng::TableViewCell& cell, std::size_t index);

    std::unique_ptr<OrderListPanel> list_;
    std::vector<std::pair<int, std::int64_t>> goods_;
    eng::TableViewPtr grid_;
};

}  // namespace fw
