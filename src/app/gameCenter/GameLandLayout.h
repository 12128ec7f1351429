// The plots of one kind: six plots at the layout's placeholders, the hints of where to sow
// next and what to speed up, the speed-up-all button, and the routing of the plots' taps.
// PlantsLandLayout is the field itself, the layout of the crops.
#pragma once

#include <memory>
#include <vector>

#include "mvc/ViewBase.h"

namespace fw {

class GameLandItem;

class GameLandLayout : public ViewBase {
  public:
    static constexpr const char* kSpeedHandler = "onSpeedAll";

    GameLandLayout(std::string name, std::string path);
    // Argument: the kind.
    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override {}

    void updateCD();
    const std::vector<std::shared_ptr<GameLandItem>>& getLandItemList() const { return items_; }
    // Speeds up every growing plot (never past its last second).
    void allSpeed();
    // The speed-up-all button: the offer, or the toast that nothing grows.
    void clickSpeed();

    // The plots' handlers.
    void clickLand(int idx, bool isEmpty);
    void plant();
    void harvest() { initPlantState(); }
    void initPlantState(bool afterSowing = false);

    int kind() const { return kind_; }

  private:
    int kind_ = 0;
    std::vector<std::shared_ptr<GameLandItem>> items_;
};

class PlantsLandLayout : public GameLandLayout {
  public:
    static constexpr const char* kPath = "app.gameCenter.PlantsLandLayout";
    PlantsLandLayout(std::string name, std::string path);
};

}  // namespace fw
