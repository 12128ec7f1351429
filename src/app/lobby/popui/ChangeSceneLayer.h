// The scene-change curtain: made with the current scene's callback and the next scene's
// callback, it plays the curtain animation once at half speed; at the covering moment
// (the frame event "changeScene") it calls the current scene's callback, then the next
// scene's, each at most once, and it removes itself after the last frame. Leaving the
// screen earlier calls whichever of the two is still pending.
#pragma once

#include <functional>

#include "engine/ui/Timeline.h"
#include "mvc/ViewBase.h"

namespace fw {

class ChangeSceneLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.ChangeSceneLayer";
    static constexpr const char* kLayout = "animations/cb/cb.csb";
    static constexpr const char* kCoverEvent = "changeScene";
    static constexpr float kSpeed = 0.5f;

    ChangeSceneLayer(std::string name, std::string path);
    // Arguments: the current scene's callback and the next scene's (std::function<void()>).
    void onCreate(const EventArgs& args) override;
    // The curtain has no popup animation of its own.
    void onEnterTransitionFinish() override {}
    void onExitTransitionStart() override;

    eng::Timeline* getTimeline() const { return timeline_.get(); }

  private:
    void callPending();

    std::function<void()> current_;
    std::function<void()> next_;
    eng::TimelinePtr timeline_;
};

}  // namespace fw
