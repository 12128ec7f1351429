// The seven-reel slot of the cash draw's grand prize: seven digit reels spin and land on
// the won amount (1/10000 yuan, seven digits), then the close button shows; closing runs
// the opener's end callback (which credits the prize) exactly once.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "mvc/ViewBase.h"

namespace fw {

class slotRollMorePlace;

class SlotView : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.SlotView";
    static constexpr const char* kLayout = "animations/slot/SlotView.csb";
    static constexpr const char* kDigitDir = "animations/slot/img/";
    static constexpr const char* kSound = "res/sound/slot.mp3";
    static constexpr int kReels = 7;
    // The largest amount seven reels show; a larger one shows as this and is paid in full.
    static constexpr double kLargestShown = 9999999;
    static constexpr double kStartDelay = 0.5, kStopAfter = 2;

    SlotView(std::string name, std::string path);
    ~SlotView() override;
    std::string_view getDescription() const override { return "SlotView"; }

    // Arguments: the amount and the end callback (no arguments).
    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override;
    void onClose();

    // The reels' symbols for an amount: digit d of "%07d" is symbol d + 1.
    static std::array<int, kReels> targets(double amount);

    bool landed() const { return landed_; }
    slotRollMorePlace* reel() const { return reel_.get(); }
    eng::Node* closeNode() const;

  private:
    void start();
    void stop();

    std::shared_ptr<slotRollMorePlace> reel_;
    std::array<int, kReels> targets_{};
    std::function<void()> end_;
    bool landed_ = false;
};

}  // namespace fw
