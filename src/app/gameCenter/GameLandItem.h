// One plot of the field: its crop's growth stage and countdown, its bubbles (sow, speed
// up, harvest, gift) and lock, the sowing, the taps and the harvest. The plot's state lives
// in the plot manager; the view derives what it shows from it at every redraw.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "mvc/ViewBase.h"

namespace eng {
class LoadingBar;
class Text;
}  // namespace eng

namespace fw {

struct PlantRow;
struct Plot;
class Plants;

// What the field hands each plot: the tap on a plot that is neither locked nor ripe, and
// what follows a sowing and a harvest.
struct LandHandlers {
    std::function<void(int idx, bool isEmpty)> clickLand;
    std::function<void()> plant;
    std::function<void()> harvest;
};

class GameLandItem : public ViewBase {
  public:
    static constexpr const char* kPath = "app.gameCenter.GameLandItem";
    static constexpr const char* kTouchHandler = "onTouch";

    GameLandItem(std::string name, std::string path);
    // Arguments: the kind, the plot number and the LandHandlers.
    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override {}

    // Derives what the plot shows from its record.
    void refreshData(const Plot& plot);
    void refreshUI();
    void refreshLandState();

    void clickLand();
    // Sends the plot's harvest; false when one is in flight already (or nothing is sown).
    bool clickHarvest();
    void plant(int plantId);
    void playNodeEffect();

    int idx() const { return idx_; }
    int kind() const { return kind_; }
    bool isEmpty() const { return empty_; }
    bool isLocked() const { return lock_; }
    bool isRipe() const { return !empty_ && cd_ <= 0; }
    double cd() const { return cd_; }
    // Holds a crop with more than a second left (what a speed-up can still shorten).
    bool canSpeed() const { return !empty_ && cd_ > 1; }
    int stage() const { return stage_; }
    double maxCD() const { return maxCD_; }

    bool _isPlant = false;
    bool _isNeedSpeed = false;
    bool isNoClickHarvest = false;

  private:
    void refresh();
    void onHarvested(bool ok, int foodId, int numMin, int numMax);
    void dropSpeedHintWithoutVideos();

    int kind_ = 0;
    int idx_ = 0;
    LandHandlers handlers_;
    const PlantRow* row_ = nullptr;
    bool empty_ = true;
    bool lock_ = true;
    bool gift_ = false;
    double cd_ = 0;
    double maxCD_ = 0;
    int stage_ = 0;
    eng::Vec2 tipHome_;
    std::shared_ptr<Plants> actor_;
};

}  // namespace fw
