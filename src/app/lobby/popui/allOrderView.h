// Every order in one list, scrolled to the current one, which can be claimed from here or
// opened in detail. Going to plant from the detail closes this screen too.
#pragma once

#include <memory>

#include "app/lobby/popui/FarmPopup.h"
#include "app/lobby/popui/OrderListPanel.h"

namespace fw {

class allOrderView : public FarmPopup {
  public:
    static constexpr const char* kPath = "app.lobby.popui.allOrderView";
    static constexpr const char* kLayout = "popup/orderTask/allOrderView.csb";

    allOrderView(std::string name, std::string path);
    void onCreate(const EventArgs& args) override;

    void onPlant();
    void onRecv();
    // A goods widget whose tag is the ingredient's id.
    void onFood(const eng::Widget* sender);
    void onClose() { closeWith(); }

    OrderListPanel* list() const { return list_.get(); }

  private:
    std::unique_ptr<OrderListPanel> list_;
};

// What the order list's screens share: the detail that closes `host` too when the player
// goes planting, the claim, and the sale popup of an ingredient.
namespace orderscreens {
void openDetail(FarmPopup& host);
void claim();
void openSale(int wareType, int itemId);
}  // namespace orderscreens

}  // namespace fw
