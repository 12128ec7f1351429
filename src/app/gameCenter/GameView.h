// The farm play area: the field, the pen and the pond in the lobby's game node, the farm
// clock, and the farm's requests on the bus ("goPlant", "plantsSpeed", "refreshOrderLevel").
// The lobby reaches its operations by name through callEventFunc: "updateLandCD",
// "updateAniCD", "updateFishCD", "allSpeed", "aniAllSpeed" and "refreshLock".
#pragma once

#include <memory>
#include <optional>

#include "mvc/ViewBase.h"

namespace fw {

class AnimalLandLayout;
class FishLandLayout;
class GameControl;
class GameLandLayout;

class GameView : public ViewBase {
  public:
    static constexpr const char* kPath = "app.gameCenter.GameView";
    // Rounds of the harvest-all step of one "goPlant" before it gives up.
    static constexpr int kMaxHarvestRounds = 10;

    GameView(std::string name, std::string path);
    ~GameView() override;
    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override {}
    void onExitTransitionStart() override;

    void updateLandCD();
    void updateAniCD();
    void updateFishCD();
    void allSpeed();
    void aniAllSpeed();
    void refreshLock();

    // "goPlant"(kind, id, isGet, num).
    void goPlant(int kind, std::optional<int> id, bool isGet, int num);
    // "plantsSpeed"(kind).
    void plantsSpeed(int kind);

    GameControl& clock() { return *clock_; }
    GameLandLayout* field() const { return field_.get(); }
    AnimalLandLayout* pen() const { return pen_.get(); }
    FishLandLayout* pond() const { return pond_.get(); }

  private:
    void sowOnFreePlots(int id, int num);
    void harvestAllThenRetry(int kind, int id, int num);
    void delayed(float seconds, std::function<void()> fn);
    void addInto(const char* slotName, const eng::NodePtr& child);

    std::unique_ptr<GameControl> clock_;
    std::shared_ptr<GameLandLayout> field_;
    std::shared_ptr<AnimalLandLayout> pen_;
    std::shared_ptr<FishLandLayout> pond_;
    // The harvest-all rounds of the "goPlant" being retried (0 outside a retry).
    int harvestRounds_ = 0;
    bool retrying_ = false;
};

}  // namespace fw
