// The fish pond: one kind of fish on one countdown, its feed and fish-out bubbles, the lock
// image that opens at the fifth order, the glow effect and the "+N" tip of a harvest. Fish
// is the pond's actor, which the pond creates and leaves alone: the pond's look is the
// lobby's pond animation.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/scene/Node.h"
#include "mvc/ViewBase.h"

namespace fw {

struct PlantRow;

class Fish : public eng::Node {
  public:
    static std::shared_ptr<Fish> create() { return std::make_shared<Fish>(); }

    void createAnimation(const PlantRow& row);
    void refreshAnimationStage(int stage, const PlantRow& row);
    void freeAnimation();
    void setRange(float x, float y) {
        rangeX_ = x;
        rangeY_ = y;
    }

  private:
    const PlantRow* row_ = nullptr;
    std::optional<std::vector<std::shared_ptr<eng::Node>>> sprites_;
    std::optional<int> stage_;
    float rangeX_ = 0;
    float rangeY_ = 0;
};

class FishLandLayout : public ViewBase {
  public:
    static constexpr const char* kPath = "app.gameCenter.FishLandLayout";

    FishLandLayout(std::string name, std::string path);
    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override {}

    void updateCD();
    void refreshImageLock();
    void plant(int plantId = 301);
    void click();
    void clickLock();
    void cAllSpeed();
    void showAllupSpeed();
    void allSpeed();
    void clickHarvest();
    void playNodeEffect();

    bool isReady() const;
    bool harvesting() const { return harvesting_; }

  private:
    eng::Node* node(const char* path) const;

    const PlantRow* row_ = nullptr;
    bool harvesting_ = false;
    std::optional<bool> lastLock_;
    eng::Vec2 tipHome_;
    std::shared_ptr<Fish> fish_;
};

}  // namespace fw
