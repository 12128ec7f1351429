// The busy overlay: a dimmed screen with a looping animation that blocks every touch from
// the moment it is on screen, becomes visible only after a short delay, and removes itself
// after its close time if nobody closes it. Its callback runs once, whenever it leaves the
// screen. Opened and closed through tools::loading and tools::closeLoading.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "app/tools/TouchBlocker.h"
#include "mvc/ViewBase.h"

namespace fw {

class LoadingView : public ViewBase {
  public:
    static constexpr const char* kPath = "app.public.LoadingView";
    static constexpr const char* kLayout = "loading/loading.csb";
    static constexpr float kDefaultCloseSeconds = 30.f;
    static constexpr float kMaxCloseSeconds = 10000.f;
    static constexpr float kDefaultDelaySeconds = 1.f;
    static constexpr float kDefaultCloseAnimationSeconds = 0.5f;
    static constexpr int kShadeAlpha = 180;

    // What a loading view is made with.
    struct Options {
        std::optional<float> closeSeconds;  // 30 when absent, at most 10000
        bool percent = false;               // the percentage display; always switched off
        std::function<void()> callback;     // runs once when the view leaves the screen
        std::optional<float> delaySeconds;  // 1 when absent
    };

    LoadingView(std::string name, std::string path);
    void onCreate(const EventArgs& args) override;

    // Removes the view at once (the close time would only matter with the percentage
    // display), then calls `then`. The stored callback runs first, as the view leaves.
    void closeView(std::optional<float> closeSeconds, std::function<void()> then);
    void closeView(eng::Widget* sender) override;
    void closeView() { closeView(static_cast<eng::Widget*>(nullptr)); }
    // Cancels the view's timed actions, then removes it after the close time and calls
    // `then`.
    void setAutoClose(float closeSeconds, std::function<void()> then = {});

    bool isBlocking() const { return blocker_ != nullptr; }
    float getCloseSeconds() const { return closeSeconds_; }

    // On screen: the touch blocker instead of an opening animation.
    void onEnterTransitionFinish() override;
    // Leaving the screen, however it happens: the blocker goes, the callback runs once.
    void onExitTransitionStart() override;

  private:
    void removeNow();

    float closeSeconds_ = kDefaultCloseSeconds;
    std::function<void()> callback_;
    std::unique_ptr<tools::TouchBlocker> blocker_;
};

}  // namespace fw
