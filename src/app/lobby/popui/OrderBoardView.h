// The order board on the lobby's top bar: the current order's level, its award and up to
// three of its ingredients with their progress. It claims the order by itself as soon as
// the warehouse holds everything; a tap claims it too, or opens the order's detail. Once no
// order is left it hides for good.
#pragma once

#include "mvc/ViewBase.h"

namespace fw {

class OrderBoardView : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.OrderBoardView";
    static constexpr const char* kLayout = "popup/orderTask/orderBoard.csb";
    static constexpr float kPressedScale = 1.03f;

    OrderBoardView(std::string name, std::string path);
    void onCreate(const EventArgs& args) override;
    // The board stands on the top bar: no popup opening.
    void onEnterTransitionFinish() override {}

    void refresh();
    void onTouchBg(std::optional<int> phase);
    void onRecv();

  private:
    bool gone_ = false;
};

}  // namespace fw
