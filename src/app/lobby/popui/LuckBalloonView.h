// The lucky balloons: a full-screen layer over the lobby across which a red-envelope balloon
// drifts now and then while the day's balloon plays last. The balloon manager schedules the
// waves and opens a tapped balloon; the layer moves the balloons, passes taps on and holds
// still while an opening runs.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "mvc/ViewBase.h"

namespace fw {

class LuckBalloonView : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.LuckBalloonView";
    static constexpr const char* kBalloonLayout = "animations/balloon/qiqiu.csb";
    static constexpr const char* kBurstLayout = "animations/balloon/bxdj/bxdj.csb";
    static constexpr float kSpeed = 60;
    static constexpr float kStartOutside = 100;  // a new balloon starts this far off screen
    static constexpr float kLeaveOutside = 105;  // and leaves the wave this far off screen
    static constexpr float kLineBelowTop = 350;
    static constexpr float kHolderWidth = 150, kHolderHeight = 120;
    static constexpr float kShieldSeconds = 5;
    static constexpr int kShieldTag = 0x5b1;

    LuckBalloonView(std::string name, std::string path);
    std::string_view getDescription() const override { return "LuckBalloonView"; }

    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override;
    void onExitTransitionStart() override;

    // Shown or hidden by the host; hidden, the balloons and the wait hold still.
    void setViewState(std::optional<bool> shown);
    void onRound(int wait, int count);
    void pauseFly();
    void resumeFly();
    void clickItem(eng::Node* holder);
    // One frame of the flight (the per-frame update).
    void tick(float dt);

    bool running() const { return running_; }
    bool flying() const { return updating_; }
    double readyTime() const { return readyTime_; }
    const std::vector<eng::Node*>& curItems() const { return curItems_; }
    eng::Node* shield() const { return shield_; }

  private:
    void beginPlay();
    void stopPlay();
    void beginNewRound();
    eng::Node* freeHolder();
    void dress(eng::Node& holder);
    void burstAt(const eng::Vec2& where);

    eng::Node* ui_ = nullptr;
    eng::Node* shield_ = nullptr;
    std::vector<std::shared_ptr<eng::Node>> items_;
    std::vector<eng::Node*> curItems_;
    bool running_ = true;
    bool bShowState_ = true;
    bool updating_ = false;
    double readyTime_ = 0;
    int showCount_ = 0;
};

}  // namespace fw
