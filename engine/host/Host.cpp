/*
 * Passes frames, size changes and background switches on to the director and the app, and runs the
 * exit hooks once on quit. App callbacks and hooks go through guarded(), and the headless loop
 * drives frames until quit or a frame limit.
 */
#include "engine/host/Host.h"

#include <chrono>

#include "engine/base/ErrorTrap.h"
#include "engine/scene/Director.h"

namespace eng {

namespace {
// The host constructed last; not owned.
Host* currentHost = nullptr;
}  // namespace

Host::Host(Director& director) : director_(director) {
    currentHost = this;
}

Host::~Host() {
    // An older host destroyed late must not unregister a newer one.
    if (currentHost == this) currentHost = nullptr;
}

Host* Host::getInstance() {
    return currentHost;
}

void Host::enterBackground() {
    if (inBackground_) return;
    inBackground_ = true;
    if (app_) guarded("enter background", [&] { app_->applicationDidEnterBackground(); });
}

void Host::enterForeground() {
    if (!inBackground_) return;
    inBackground_ = false;
    if (app_) guarded("enter foreground", [&] { app_->applicationWillEnterForeground(); });
}

void Host::screenSizeChanged(Size frame) {
    // Set first, so that the app's callback finds the new size in the director.
    director_.setFrameSize(frame);
    if (app_) guarded("screen size", [&] { app_->applicationScreenSizeChanged(); });
}

Host::HookId Host::addExitHook(std::function<void()> hook) {
    HookId id = nextHook_++;
    exitHooks_.push_back({id, std::move(hook)});
    return id;
}

void Host::removeExitHook(HookId id) {
    std::erase_if(exitHooks_, [id](const Hook& h) { return h.id == id; });
}

void Host::quit() {
    if (quitting_) return;
    quitting_ = true;
    // Moved out so that a hook may add or remove hooks without disturbing this loop; ones added
    // now do not run.
    auto hooks = std::move(exitHooks_);
    exitHooks_.clear();
    for (auto& h : hooks) {
        if (h.fn) guarded("exit hook", h.fn);
    }
    director_.end();
}

void Host::frame(float dt) {
    director_.mainLoop(dt);
}

void Host::idleUntil(TimePoint deadline) {
    using clock = std::chrono::steady_clock;
    while (!isQuitting()) {
        // Measured afresh after each wait, so waking early only leads to another wait.
        const double left = std::chrono::duration<double>(deadline - clock::now()).count();
        if (left <= 0) return;
        director_.waitForPumps(left);
    }
}

int HeadlessHost::run(const RunOptions& options) {
    using clock = std::chrono::steady_clock;
    auto next = clock::now();
    auto step = std::chrono::duration_cast<clock::duration>(
        std::chrono::duration<double>(options.frameSeconds));
    for (std::uint64_t n = 0; !isQuitting() && (options.frames == 0 || n < options.frames); ++n) {
        if (options.realtime) {
            idleUntil(next);
            // Advances from the schedule, not from now, so late frames are caught up: with a 10 ms
            // step, a first frame taking 15 ms is followed at once by the next.
            next += step;
        }
        frame(options.frameSeconds);
    }
    return 0;
}

}  // namespace eng
