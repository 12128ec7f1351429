// Per-frame updates with a priority, and timers with an interval, a repeat count, a delay
// and a key. Entries belong to a target (a node, or nothing for global entries) and die
// with it. Adding or removing entries from inside a callback is safe: removed entries are
// skipped at once, added ones run from the next frame.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Scheduler {
  public:
    using Callback = std::function<void(float dt)>;
    using Id = std::uint64_t;
    static constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max();

    // Runs `fn` every frame, lower priorities first (ties in the order of scheduling).
    // A target has at most one update: scheduling again replaces it. `owner`, when given,
    // is kept alive while the callback runs, and the entry is skipped once it has died.
    void scheduleUpdate(const void* target, int priority, Callback fn,
                        std::weak_ptr<void> owner = {});
    void unscheduleUpdate(const void* target);

    // Runs `fn` every `interval` seconds (0: every frame) after `delay`, `repeat` times
    // after the first call (kRepeatForever: until unscheduled). The callback gets the time
    // since its previous call. A key, when not empty, replaces an earlier entry of the
    // same target and key.
    Id schedule(Callback fn, const void* target, float interval, unsigned repeat, float delay,
                bool paused, const std::string& key, std::weak_ptr<void> owner = {});
    // Runs once after `delay` seconds.
    Id scheduleOnce(Callback fn, const void* target, float delay, const std::string& key,
                    std::weak_ptr<void> owner = {});

    void unschedule(Id id);
    void unschedule(const std::string& key, const void* target);
    void unscheduleAllForTarget(const void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    bool isScheduled(Id id) const;

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Speed of time for everything scheduled here (1 = normal).
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    void update(float dt);

    std::size_t updateCount() const;
    std::size_t timerCount() const;

  private:
    struct UpdateEntry {
        const void* target;
        int priority;
        std::uint64_t order;
        Callback fn;
        std::weak_ptr<void> owner;
        bool hasOwner;
        bool dead = false;
    };
    struct Timer {
        Id id;
        const void* target;
        std::string key;
        Callback fn;
        std::weak_ptr<void> owner;
        bool hasOwner;
        float interval;
        unsigned repeatLeft;  // calls left after the first; kRepeatForever for ever
        float delay;
        float elapsed = 0.f;
        bool first = true;
        bool dead = false;
    };

    bool paused(const void* target) const;
    void fire(Timer& t);
    void sweep();

    std::vector<UpdateEntry> updates_;
    std::vector<UpdateEntry> pendingUpdates_;
    std::vector<Timer> timers_;
    std::vector<Timer> pendingTimers_;
    std::vector<const void*> pausedTargets_;
    std::uint64_t nextOrder_ = 0;
    Id nextId_ = 1;
    int depth_ = 0;
    bool sortNeeded_ = false;
    float timeScale_ = 1.f;
};

}  // namespace eng
