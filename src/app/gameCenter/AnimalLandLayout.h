// The animal pen: four places, each holding at most one animal that grows on its own
// countdown, wanders in the pen, is fed with wheat and harvested through the farm's claim;
// the lock overlay (opening at the third order) answers taps on the pen's area through a
// pixel hit test. Animal is one place: its status node (countdown, feed and harvest
// bubbles, "+N" tip) and its sprite.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/scene/Node.h"
#include "mvc/ViewBase.h"

namespace fw {

struct PlantRow;

class Animal : public eng::Node {
  public:
    static constexpr int kDepth = 55;

    static std::shared_ptr<Animal> create(int idx);
    explicit Animal(int idx) : idx_(idx) {}

    void updateCD();
    void click();
    void showAllupSpeed();
    // Sends the harvest; false while one is out (or the place has no animal).
    bool clickHarvest();
    void allSpeed();
    void createAnimation(const PlantRow& row);
    void refreshAnimationStage(int stage, const PlantRow& row);
    void playAnimalAction(const std::shared_ptr<eng::Node>& sprite, bool first);
    static eng::Vec2 randomPos();
    void freeAnimation();
    void playShouHuoTip(int foodId, int n);

    int idx() const { return idx_; }
    bool occupied() const { return sprites_.has_value(); }
    bool ready() const { return ready_; }
    int stage() const { return stage_; }
    bool feeding() const { return feeding_; }
    bool harvesting() const { return harvesting_; }
    eng::Node* status() const { return status_.get(); }
    // The animal's sprites; nothing while the place is free.
    const std::vector<std::shared_ptr<eng::Node>>* sprites() const {
        return sprites_ ? &*sprites_ : nullptr;
    }

  private:
    void build();
    void refreshCountDown();
    void refreshState();
    void placeStatus(const eng::Node& sprite);
    eng::Node* statusNode(const char* path) const;
    // Turns the status node's tap panels on or off.
    void setStatusTouch(bool on);

    int idx_;
    const PlantRow* row_ = nullptr;
    std::optional<std::vector<std::shared_ptr<eng::Node>>> sprites_;
    int stage_ = 0;
    bool ready_ = false;
    bool feeding_ = false;
    bool harvesting_ = false;
    eng::Vec2 tipHome_;
    eng::NodePtr status_;
};

class AnimalLandLayout : public ViewBase {
  public:
    static constexpr const char* kPath = "app.gameCenter.AnimalLandLayout";

    AnimalLandLayout(std::string name, std::string path);
    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override {}

    void updateCD();
    void refreshImageLock(bool isR = false);
    // A new animal (no place given) or a saved one at its place.
    void plant(int plantId, std::optional<int> savedPlace = std::nullopt);
    void harvest();
    void click();
    void clickLock();
    void cAllSpeed();
    void showAllupSpeed();
    void allSpeed();
    void playNodeEffect();

    const std::vector<std::shared_ptr<Animal>>& places() const { return _actor; }
    int placedCount() const { return placed_; }

  private:
    eng::Node* node(const char* path) const;
    void showPlaced();

    std::vector<std::shared_ptr<Animal>> _actor;
    int placed_ = 0;
};

}  // namespace fw
