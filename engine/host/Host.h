// The host runs the frame loop and passes the device's life-cycle to the application:
// going to the background, coming back, the screen changing size, and quitting (which
// runs the exit hooks once). The headless host is for tests and scripted runs; the
// desktop host opens a window.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {

class Director;

// What the host calls by name on the client.
class Application {
  public:
    virtual ~Application() = default;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    virtual void applicationScreenSizeChanged() {}
};

struct RunOptions {
    // Frames to run before returning; 0 runs until quit.
    std::uint64_t frames = 0;
    // Frame time in seconds.
    float frameSeconds = 1.f / 60.f;
    // Keep the pace of the wall clock (waiting between frames) instead of running flat out.
    bool realtime = true;
};

class Host {
  public:
    explicit Host(Director& director);
    virtual ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The running host; nullptr before one is made.
    static Host* getInstance();

    Director& director() { return director_; }
    void setApplication(Application* app) { app_ = app; }

    // Life-cycle events, as the platform reports them.
    void enterBackground();
    void enterForeground();
    void screenSizeChanged(Size frame);

    // The exit hook list: functions run once when the app ends.
    using HookId = std::uint64_t;
    HookId addExitHook(std::function<void()> hook);
    void removeExitHook(HookId id);
    // Runs the exit hooks, ends the director and makes run() return.
    void quit();
    bool isQuitting() const { return quitting_; }

    // Runs frames as the options say; returns the process exit code.
    virtual int run(const RunOptions& options) = 0;

  protected:
    using TimePoint = std::chrono::steady_clock::time_point;
    // One frame of the loop.
    void frame(float dt);
    // Between frames: waits until `deadline`, serving the network (the director's pumps)
    // whenever it has something ready, so that a reply is not held until the next frame.
    void idleUntil(TimePoint deadline);

    Director& director_;
    Application* app_ = nullptr;
    bool inBackground_ = false;

  private:
    struct Hook {
        HookId id;
        std::function<void()> fn;
    };
    std::vector<Hook> exitHooks_;
    HookId nextHook_ = 1;
    bool quitting_ = false;
};

// Runs frames without a window or a GPU.
class HeadlessHost final : public Host {
  public:
    using Host::Host;
    int run(const RunOptions& options) override;
};

}  // namespace eng
