/*
 * Runs the frame loop, swaps scenes and maps between frame pixels and design coordinates. Each
 * mainLoop call runs the pumps, applies a requested scene change, advances the scheduler and then
 * the actions, counts down the transition and draws. Scene requests are mostly only stored in
 * next_, so a scene is not torn down while its own callbacks run. Once end has run, mainLoop and
 * waitForPumps do nothing more.
 */
#include "engine/scene/Director.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "engine/base/ErrorTrap.h"

namespace eng {

namespace {
Director* current = nullptr;
}  // namespace

Director::Director() {
    recomputeVisible();
}

Director::~Director() {
    if (current == this) {
        end();
        current = nullptr;
    }
}

// Creates a fallback director on first need, when none has been set. peekInstance returns null in
// that case instead.
Director* Director::getInstance() {
    if (!current) {
        static Director fallback;
        current = &fallback;
    }
    return current;
}

Director* Director::peekInstance() {
    return current;
}

Director* Director::setInstance(Director* d) {
    Director* previous = current;
    current = d;
    return previous;
}

DirectorScope::~DirectorScope() {
    // Ended while it is still the installed one, so scene code that asks for the director on its
    // way out gets this one and not the previous.
    director_.end();
    Director::setInstance(previous_);
}

// ---- frame loop

Director::PumpId Director::addPump(std::function<void()> pump,
                                   std::function<void(PumpWaits&)> waits) {
    PumpId id = nextPump_++;
    pumps_.push_back({id, std::move(pump), std::move(waits)});
    return id;
}

// Only empties the entry. Erasing it here would shift the others under a loop in runPumps or
// pumpWaits; the next runPumps drops it.
void Director::removePump(PumpId id) {
    for (auto& p : pumps_) {
        if (p.id == id) {
            p.fn = nullptr;
            p.waits = nullptr;
        }
    }
}

void Director::runPumps() {
    // By index, with the size read again each time, because a pump may add others and so
    // reallocate the vector. Those added now still run in this pass.
    for (std::size_t i = 0; i < pumps_.size(); ++i) {
        if (!pumps_[i].fn) continue;
        // A copy, so a pump that removes itself does not destroy the function being executed.
        auto fn = pumps_[i].fn;
        guarded("pump", fn);
    }
    std::erase_if(pumps_, [](const Pump& p) { return !p.fn; });
}

// The result refers to waits_ and is overwritten by the next call.
const PumpWaits& Director::pumpWaits(double limit) {
    waits_.clear(limit);
    for (std::size_t i = 0; i < pumps_.size(); ++i) {
        if (!pumps_[i].waits) continue;
        auto waits = pumps_[i].waits;
        guarded("pump waits", [&] { waits(waits_); });
    }
    return waits_;
}

bool Director::waitForPumps(double seconds) {
    if (ended_ || seconds <= 0) return false;
    pumpWaits(seconds);
    std::vector<pollfd> fds;
    fds.reserve(waits_.watches().size());
    for (const PumpWaits::Watch& w : waits_.watches()) {
        const short events = static_cast<short>((w.read ? POLLIN : 0) | (w.write ? POLLOUT : 0));
        if (w.fd >= 0 && events) fds.push_back({w.fd, events, 0});
    }
    const double limit = waits_.limit();
    // A pump asked to be run sooner than the caller's limit, so a plain timeout also counts as
    // work. With seconds = 1 and a limit of 0.2, the pumps run after 0.2 seconds and the result is
    // true.
    const bool pumpDue = limit < seconds;
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(limit);
    // The fraction as nanoseconds: a limit of 1.5 gives 1 second and 500000000.
    ts.tv_nsec = static_cast<long>((limit - static_cast<double>(ts.tv_sec)) * 1e9);
    int ready = 0;
    do {
        ready = ::ppoll(fds.data(), fds.size(), &ts, nullptr);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0 && !pumpDue) return false;
    runPumps();
    return true;
}

void Director::mainLoop(float dt) {
    if (ended_) return;
    lastDt_ = std::max(0.f, dt);
    ++frames_;
    runPumps();
    // A change requested by a pump takes effect in this frame, one requested by the scheduler or
    // an action in the next.
    applyNextScene();
    scheduler_.update(lastDt_);
    actions_.update(lastDt_ * scheduler_.getTimeScale());
    if (transitionLeft_ > 0.f) {
        transitionLeft_ -= lastDt_;
        if (transitionLeft_ <= 0.f && running_) {
            transitionLeft_ = 0.f;
            running_->onEnterTransitionDidFinish();
        }
    }
    draw();
}

void Director::draw() {
    if (!renderer_) return;
    queue_.clear();
    if (running_) running_->visit(queue_, AffineTransform::identity());
    renderer_->beginFrame(visible_);
    queue_.render(*renderer_);
    // Only the new scene is drawn, under a colour that fades away: halfway through, alpha is 127.
    // The total is tested too because pushScene and popScene set it to 0 while time may be left,
    // and it is the divisor.
    if (transitionLeft_ > 0.f && transitionTotal_ > 0.f) {
        auto alpha = static_cast<std::uint8_t>(255.f * transitionLeft_ / transitionTotal_);
        renderer_->drawOverlay(Color4B(transitionColor_, alpha));
    }
    renderer_->endFrame();
}

// ---- scenes

void Director::runWithScene(const ScenePtr& scene) {
    if (running_) {
        replaceScene(scene);
        return;
    }
    next_ = scene;
    applyNextScene();
}

void Director::replaceScene(const ScenePtr& scene, float transitionSeconds, Color3B color) {
    if (!scene) return;
    next_ = scene;
    nextIsPush_ = false;
    transitionTotal_ = std::max(0.f, transitionSeconds);
    transitionColor_ = color;
}

void Director::pushScene(const ScenePtr& scene) {
    if (!scene) return;
    next_ = scene;
    nextIsPush_ = true;
    transitionTotal_ = 0.f;
}

void Director::popScene() {
    if (stack_.empty()) return;
    next_ = stack_.back();
    stack_.pop_back();
    nextIsPush_ = false;
    transitionTotal_ = 0.f;
}

void Director::applyNextScene() {
    if (!next_) return;
    ScenePtr incoming = std::move(next_);
    next_.reset();
    ScenePtr outgoing = running_;
    if (outgoing) {
        // Touches are cancelled while the old scene is still the event root, so it can still be
        // told.
        events_.cancelAllTouches();
        outgoing->onExitTransitionDidStart();
        outgoing->onExit();
        if (nextIsPush_) {
            // A pushed-over scene exits but is not cleaned up, since popScene will bring it back
            // through onEnter.
            stack_.push_back(outgoing);
        } else {
            outgoing->cleanup();
        }
    }
    running_ = incoming;
    events_.setRoot(running_.get());
    nextIsPush_ = false;
    running_->onEnter();
    // The first scene has nothing to fade from, so its transition is finished at once.
    if (transitionTotal_ > 0.f && outgoing) {
        transitionLeft_ = transitionTotal_;
    } else {
        transitionLeft_ = 0.f;
        running_->onEnterTransitionDidFinish();
    }
}

void Director::end() {
    if (ended_) return;
    // Set first, so a call to end from one of the exit callbacks returns at once.
    ended_ = true;
    next_.reset();
    if (running_) {
        ScenePtr scene = running_;
        guarded("director end", [&] {
            scene->onExitTransitionDidStart();
            scene->onExit();
            scene->cleanup();
        });
    }
    // Scenes on the stack already had their onExit when they were covered, so only cleanup is
    // left.
    for (auto& s : stack_) guarded("director end", [&] { s->cleanup(); });
    stack_.clear();
    running_.reset();
    events_.setRoot(nullptr);
}

// ---- screen

void Director::setFrameSize(Size frame) {
    frame_ = frame;
    recomputeVisible();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    design_ = {width, height};
    policy_ = policy;
    recomputeVisible();
}

void Director::recomputeVisible() {
    // With a size still missing, the previous scale and visible area stay as they are, which
    // avoids dividing by zero.
    if (frame_.width <= 0 || frame_.height <= 0 || design_.width <= 0 || design_.height <= 0) {
        return;
    }
    float sx = frame_.width / design_.width;
    float sy = frame_.height / design_.height;
    visibleOrigin_ = {};
    switch (policy_) {
        case ResolutionPolicy::FixedHeight:
            scaleX_ = scaleY_ = sy;
            visible_ = {frame_.width / sy, design_.height};
            break;
        case ResolutionPolicy::FixedWidth:
            scaleX_ = scaleY_ = sx;
            visible_ = {design_.width, frame_.height / sx};
            break;
        case ResolutionPolicy::NoBorder: {
            // The larger scale fills the frame and crops the design. A 960x640 design in a
            // 1920x1080 frame has s = 2, shows 960x540 and starts at (0, 50).
            float s = std::max(sx, sy);
            scaleX_ = scaleY_ = s;
            visible_ = {frame_.width / s, frame_.height / s};
            visibleOrigin_ = {(design_.width - visible_.width) / 2,
                              (design_.height - visible_.height) / 2};
            break;
        }
        case ResolutionPolicy::ShowAll:
            scaleX_ = scaleY_ = std::min(sx, sy);
            visible_ = design_;
            break;
        case ResolutionPolicy::ExactFit:
            scaleX_ = sx;
            scaleY_ = sy;
            visible_ = design_;
            break;
    }
}

Vec2 Director::viewportOffset() const {
    // The design rectangle is centred in the frame.
    bool fixed =
        policy_ == ResolutionPolicy::FixedHeight || policy_ == ResolutionPolicy::FixedWidth;
    // Under the fixed policies the visible area fills the frame, so the offset is 0. ShowAll gives
    // positive bars and NoBorder a negative offset on the cropped axis.
    Size shown = fixed ? visible_ : design_;
    return {(frame_.width - shown.width * scaleX_) / 2,
            (frame_.height - shown.height * scaleY_) / 2};
}

Vec2 Director::frameToDesign(Vec2 pixel) const {
    Vec2 off = viewportOffset();
    // Frame y runs down and design y runs up, hence the flip. For 960x640 under ShowAll in
    // 1920x1080, the scale is 1.6875 and the offset (150, 0), so pixel (960, 540) maps to (480,
    // 320).
    return {(pixel.x - off.x) / scaleX_, (frame_.height - pixel.y - off.y) / scaleY_};
}

Vec2 Director::designToFrame(Vec2 point) const {
    Vec2 off = viewportOffset();
    return {point.x * scaleX_ + off.x, frame_.height - (point.y * scaleY_ + off.y)};
}

}  // namespace eng
