/*
 * Runs per-frame callbacks and timers from update, which scales the time step, walks the sorted
 * updates, then the timers, and sweeps at the end. While an update is running, depth_ is above
 * zero: new entries wait in the pending lists and removed ones are only marked dead, so the
 * vectors being walked keep their size. Outside an update both take effect at once. Targets are
 * compared by address and never dereferenced.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>

#include "engine/base/ErrorTrap.h"

namespace eng {

namespace {

// Runs the call unless the entry's owner has died; false tells the caller to retire the entry. The
// locked pointer keeps the owner alive until the call is over, even if the callback drops the last
// other reference.
template <class Entry>
bool runOwned(const Entry& e, const std::function<void()>& call) {
    if (!e.hasOwner) {
        guarded("scheduler", call);
        return true;
    }
    auto keep = e.owner.lock();
    if (!keep) return false;
    guarded("scheduler", call);
    return true;
}

}  // namespace

// A null target never counts as paused, so global entries can't be held back this way.
bool Scheduler::paused(const void* target) const {
    return target &&
           std::find(pausedTargets_.begin(), pausedTargets_.end(), target) != pausedTargets_.end();
}

void Scheduler::scheduleUpdate(const void* target, int priority, Callback fn,
                               std::weak_ptr<void> owner) {
    unscheduleUpdate(target);
    bool hasOwner = !owner.expired();
    UpdateEntry e{target, priority, nextOrder_++, std::move(fn), std::move(owner), hasOwner};
    if (depth_ > 0) {
        pendingUpdates_.push_back(std::move(e));
    } else {
        updates_.push_back(std::move(e));
        sortNeeded_ = true;
    }
}

void Scheduler::unscheduleUpdate(const void* target) {
    // Both lists are searched because an entry added earlier in the same update is still pending.
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (auto& e : *list) {
            if (e.target == target) e.dead = true;
        }
    }
    if (depth_ == 0) sweep();
}

Scheduler::Id Scheduler::schedule(Callback fn, const void* target, float interval, unsigned repeat,
                                  float delay, bool pausedAtStart, const std::string& key,
                                  std::weak_ptr<void> owner) {
    if (!key.empty()) unschedule(key, target);
    bool hasOwner = !owner.expired();
    Timer t{nextId_++,
            target,
            key,
            std::move(fn),
            std::move(owner),
            hasOwner,
            std::max(0.f, interval),
            repeat,
            std::max(0.f, delay)};
    Id id = t.id;
    if (depth_ > 0) {
        pendingTimers_.push_back(std::move(t));
    } else {
        timers_.push_back(std::move(t));
    }
    // The pause covers the target's other timers and its per-frame update as well, until
    // resumeTarget.
    if (pausedAtStart && target) pauseTarget(target);
    return id;
}

Scheduler::Id Scheduler::scheduleOnce(Callback fn, const void* target, float delay,
                                      const std::string& key, std::weak_ptr<void> owner) {
    return schedule(std::move(fn), target, 0.f, 0, delay, false, key, std::move(owner));
}

void Scheduler::unschedule(Id id) {
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (auto& t : *list) {
            if (t.id == id) t.dead = true;
        }
    }
    if (depth_ == 0) sweep();
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (auto& t : *list) {
            if (t.target == target && t.key == key) t.dead = true;
        }
    }
    if (depth_ == 0) sweep();
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    if (!target) return;
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (auto& t : *list) {
            if (t.target == target) t.dead = true;
        }
    }
    unscheduleUpdate(target);
    // Forgets the pause too, so a later object at the same address doesn't start out paused.
    std::erase(pausedTargets_, target);
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    for (const auto* list : {&timers_, &pendingTimers_}) {
        for (const auto& t : *list) {
            if (!t.dead && t.target == target && t.key == key) return true;
        }
    }
    return false;
}

bool Scheduler::isScheduled(Id id) const {
    for (const auto* list : {&timers_, &pendingTimers_}) {
        for (const auto& t : *list) {
            if (!t.dead && t.id == id) return true;
        }
    }
    return false;
}

void Scheduler::pauseTarget(const void* target) {
    if (target && !paused(target)) pausedTargets_.push_back(target);
}

void Scheduler::resumeTarget(const void* target) {
    std::erase(pausedTargets_, target);
}

bool Scheduler::isTargetPaused(const void* target) const {
    return paused(target);
}

void Scheduler::fire(Timer& t) {
    float dt = t.elapsed;
    // The overshoot is dropped, not carried over: with interval 0.5 and steps of 0.2, the call
    // comes at 0.6 and counting restarts from 0.
    t.elapsed = 0.f;
    bool last = t.repeatLeft == 0;
    // A repeat of 2 gives three calls: the count goes 2, 1, 0, and the call made at 0 is the last.
    // The entry is marked dead before that call, so isScheduled is already false inside it.
    if (!last && t.repeatLeft != kRepeatForever) --t.repeatLeft;
    if (last) t.dead = true;
    Callback fn = t.fn;  // the entry may move while the callback schedules more
    Id id = t.id;
    if (!runOwned(t, [&] { fn(dt); })) {
        unschedule(id);
    }
}

void Scheduler::update(float rawDt) {
    // Read once per update, so a callback that changes the time scale affects the next update, not
    // this one.
    float dt = rawDt * timeScale_;
    // A counter rather than a flag, so that an update called from a callback doesn't sweep the
    // lists under the outer loop.
    ++depth_;
    if (sortNeeded_) {
        std::stable_sort(updates_.begin(), updates_.end(), [](const auto& a, const auto& b) {
            return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
        });
        sortNeeded_ = false;
    }
    for (std::size_t i = 0; i < updates_.size(); ++i) {
        if (updates_[i].dead || paused(updates_[i].target)) continue;
        Callback fn = updates_[i].fn;
        if (!runOwned(updates_[i], [&] { fn(dt); })) updates_[i].dead = true;
    }
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        Timer& t = timers_[i];
        // A paused timer gathers no time, so after resuming it waits only for what was left.
        if (t.dead || paused(t.target)) continue;
        t.elapsed += dt;
        // A delay stands in for the interval before the first call: delay 1 and interval 0.5 fire
        // at about 1, then 1.5. With no delay the first call waits one interval.
        if (t.first && t.delay > 0.f) {
            if (t.elapsed < t.delay) continue;
            t.first = false;
            fire(t);
            continue;
        }
        t.first = false;
        if (t.elapsed >= t.interval) fire(t);
    }
    --depth_;
    if (depth_ == 0) sweep();
}

// Must run only at depth 0, since it erases and appends. Merged updates need a new sort; timers
// simply run in the order they were added.
void Scheduler::sweep() {
    std::erase_if(updates_, [](const auto& e) { return e.dead; });
    std::erase_if(timers_, [](const auto& t) { return t.dead; });
    if (!pendingUpdates_.empty()) {
        for (auto& e : pendingUpdates_) {
            if (!e.dead) updates_.push_back(std::move(e));
        }
        pendingUpdates_.clear();
        sortNeeded_ = true;
    }
    for (auto& t : pendingTimers_) {
        if (!t.dead) timers_.push_back(std::move(t));
    }
    pendingTimers_.clear();
}

// Entries still pending are not counted until the sweep moves them over.
std::size_t Scheduler::updateCount() const {
    return static_cast<std::size_t>(
        std::count_if(updates_.begin(), updates_.end(), [](const auto& e) { return !e.dead; }));
}

std::size_t Scheduler::timerCount() const {
    return static_cast<std::size_t>(
        std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return !t.dead; }));
}

}  // namespace eng
