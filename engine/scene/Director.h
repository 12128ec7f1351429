// The frame loop and the scene on screen. One director is current at a time: the host
// creates it (tests create one per test with DirectorScope). Each frame it runs the pumps
// (socket, HTTP and the like, without waiting), swaps in a scene asked for, runs the
// scheduler and the actions, and draws. Between frames the host waits in waitForPumps(),
// which runs the pumps again whenever one of them has something ready, so that network
// work is not held until the next frame. Everything runs on the one thread.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace eng {

enum class ResolutionPolicy { ExactFit, NoBorder, ShowAll, FixedHeight, FixedWidth };

// What the pumps wait on between frames: descriptors that wake the wait when they can be
// read or written, and the longest a pump may wait before it runs again. A pump that works
// a stream connection also tells what it has moved on it, so that traffic between two
// connections of the same process can be seen to be on its way (tests wait for it).
class PumpWaits {
  public:
    struct Watch {
        int fd = -1;
        bool read = false;
        bool write = false;
    };
    // Bytes given to a connection to send, and bytes read from it, since it opened.
    struct Moved {
        int fd = -1;
        std::uint64_t sent = 0;
        std::uint64_t received = 0;
    };
    void watch(int fd, bool read, bool write) { watches_.push_back({fd, read, write}); }
    void moved(int fd, std::uint64_t sent, std::uint64_t received) {
        moved_.push_back({fd, sent, received});
    }
    // The pump wants to run again within `seconds` (0: it has work now).
    void within(double seconds) { within_ = std::min(within_, std::max(0.0, seconds)); }

    const std::vector<Watch>& watches() const { return watches_; }
    const std::vector<Moved>& moved() const { return moved_; }
    double limit() const { return within_; }
    void clear(double limit) {
        watches_.clear();
        moved_.clear();
        within_ = limit;
    }

  private:
    std::vector<Watch> watches_;
    std::vector<Moved> moved_;
    double within_ = 0;
};

class Director {
  public:
    Director();
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // The current director; one is made on first use when no host made one.
    static Director* getInstance();
    // The current director, or nullptr (never creates one).
    static Director* peekInstance();
    // Makes `d` current (not owned); returns the previous one.
    static Director* setInstance(Director* d);

    // ---- frame loop
    void mainLoop(float dt);
    std::uint64_t getTotalFrames() const { return frames_; }
    float getDeltaTime() const { return lastDt_; }
    // Functions called at the start of every frame, before timers and actions, and between
    // frames when what they wait on (`waits` says it) is ready.
    using PumpId = std::uint64_t;
    PumpId addPump(std::function<void()> pump, std::function<void(PumpWaits&)> waits = {});
    void removePump(PumpId id);
    // Waits up to `seconds` for what the pumps wait on, then runs the pumps if anything of
    // it is ready. True when the pumps ran; false when the time ran out first.
    bool waitForPumps(double seconds);
    // What the pumps wait on now, as waitForPumps() gathers it, within `limit` seconds.
    const PumpWaits& pumpWaits(double limit);

    // ---- scenes
    Scene* getRunningScene() const { return running_.get(); }
    ScenePtr getRunningScenePtr() const { return running_; }
    void runWithScene(const ScenePtr& scene);
    // Replaces the running scene at the start of the next frame; with a duration, the
    // new scene fades in from black over that time.
    void replaceScene(const ScenePtr& scene, float transitionSeconds = 0.f,
                      Color3B transitionColor = Color3B::black());
    void pushScene(const ScenePtr& scene);
    void popScene();
    bool isInTransition() const { return transitionLeft_ > 0.f; }

    // ---- screen
    void setFrameSize(Size frame);
    Size getFrameSize() const { return frame_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return design_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // What the design space shows of the frame.
    Size getVisibleSize() const { return visible_; }
    Vec2 getVisibleOrigin() const { return visibleOrigin_; }
    Size getWinSize() const { return visible_; }
    // Design points per frame pixel.
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Frame pixel (top-left origin) to design point (bottom-left origin), and back.
    Vec2 frameToDesign(Vec2 pixel) const;
    Vec2 designToFrame(Vec2 point) const;
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }

    // ---- services
    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actions_; }
    EventDispatcher& getEventDispatcher() { return events_; }
    void setRenderer(Renderer* r) { renderer_ = r; }
    Renderer* getRenderer() const { return renderer_; }
    // The queue of the last frame drawn (for tests and the benchmark).
    const RenderQueue& getRenderQueue() const { return queue_; }

    // Ends the running scene and every timer (the host's exit).
    void end();
    bool isEnded() const { return ended_; }

  private:
    void applyNextScene();
    void recomputeVisible();
    // Where the design rectangle starts in the frame, in pixels.
    Vec2 viewportOffset() const;
    void draw();

    Scheduler scheduler_;
    ActionManager actions_;
    EventDispatcher events_;
    RenderQueue queue_;
    Renderer* renderer_ = nullptr;

    ScenePtr running_;
    ScenePtr next_;
    std::vector<ScenePtr> stack_;
    bool nextIsPush_ = false;
    float transitionTotal_ = 0.f;
    float transitionLeft_ = 0.f;
    Color3B transitionColor_;

    struct Pump {
        PumpId id;
        std::function<void()> fn;
        std::function<void(PumpWaits&)> waits;
    };
    void runPumps();

    std::vector<Pump> pumps_;
    PumpWaits waits_;
    PumpId nextPump_ = 1;

    Size frame_{750, 1334};
    Size design_{750, 1334};
    ResolutionPolicy policy_ = ResolutionPolicy::FixedHeight;
    Size visible_{750, 1334};
    Vec2 visibleOrigin_;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;

    std::uint64_t frames_ = 0;
    float lastDt_ = 0.f;
    bool displayStats_ = false;
    bool ended_ = false;
};

// Makes a fresh director current for a scope (tests, and the host's lifetime).
class DirectorScope {
  public:
    DirectorScope() : previous_(Director::setInstance(&director_)) {}
    ~DirectorScope();
    DirectorScope(const DirectorScope&) = delete;
    DirectorScope& operator=(const DirectorScope&) = delete;
    Director& operator*() { return director_; }
    Director* operator->() { return &director_; }
    Director& get() { return director_; }

  private:
    Director director_;
    Director* previous_;
};

}  // namespace eng
