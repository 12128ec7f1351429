// The current order in detail: its level, award and the total value of all orders, and one
// row per ingredient with its progress, a done mark once enough is held, and a plant button
// while it is not (which leaves for the farm to grow it).
#pragma once

#include <vector>

#include "app/lobby/popui/FarmPopup.h"
#include "app/table/GreensTable.h"
#include "engine/ui/TableView.h"

namespace fw {

class OrderView : public FarmPopup {
  public:
    static constexpr const char* kPath = "app.lobby.popui.OrderView";
    static constexpr const char* kLayout = "popup/orderTask/orderView.csb";
    static constexpr const char* kRowLayout = "popup/orderTask/orderFoodItem.csb";
    static constexpr const char* kNoOrder = "暂无新订单";
    static constexpr const char* kNoAward = "0.0元";

    OrderView(std::string name, std::string path);
    ~OrderView() override;
    // Any argument is ignored.
    void onCreate(const EventArgs& args) override;

    void refresh();
    // The plant button of the row at the index (from 0).
    void onPlant(std::size_t row);
    void onClose() { closeWith(); }

    eng::TableView* table() const { return table_.get(); }
    eng::Node* rowNode(std::size_t index) const;

  private:
    void fillRow(eng::TableViewCell& cell, std::size_t index);

    std::vector<FoodNeed> foods_;
    eng::TableViewPtr table_;
};

}  // namespace fw
