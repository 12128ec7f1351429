/*
 * Carries out the timed and instant changes that play on a scene node. Starting an action records
 * the values it works from; its update then receives the progress t, with 1 as the end, and sets
 * the node's property from those values. Sequence, Spawn and Repeat turn their own t into a t for
 * their children and start, finish and stop them. A child's update may stop the container running
 * it, for example by removing the node, so these three test a stopped_ flag after it. Start comes
 * before update, and starting again resets an action for another run.
 */
#include "engine/scene/Actions.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace eng {

namespace {

// Linear mix without clamping: a t outside 0..1 gives a value beyond a or b. lerp(10, 20, 0.25) is
// 12.5.
float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

float totalDuration(const std::vector<FiniteActionPtr>& actions) {
    float d = 0.f;
    for (const auto& a : actions) d += a->getDuration();
    return d;
}

float longestDuration(const std::vector<FiniteActionPtr>& actions) {
    float d = 0.f;
    for (const auto& a : actions) d = std::max(d, a->getDuration());
    return d;
}

// Copies each child through its own clone, so the new container shares no running child with the
// old one. The cast is unchecked and relies on clone returning the same finite kind of action it
// was called on.
template <class T>
std::vector<FiniteActionPtr> cloneAll(const std::vector<T>& actions) {
    std::vector<FiniteActionPtr> out;
    out.reserve(actions.size());
    for (const auto& a : actions)
        out.push_back(std::static_pointer_cast<FiniteTimeAction>(a->clone()));
    return out;
}

}  // namespace

// ---- timing

std::shared_ptr<DelayTime> DelayTime::create(float seconds) {
    return std::make_shared<DelayTime>(seconds);
}

std::shared_ptr<CallFunc> CallFunc::create(std::function<void()> fn) {
    return std::make_shared<CallFunc>(std::move(fn));
}

// An empty function is skipped, because calling an empty std::function throws
// std::bad_function_call.
void CallFunc::update(float /*t*/) {
    if (fn_) fn_();
}

std::shared_ptr<Sequence> Sequence::create(std::vector<FiniteActionPtr> actions) {
    return std::make_shared<Sequence>(std::move(actions));
}

Sequence::Sequence(std::vector<FiniteActionPtr> actions)
    : ActionInterval(0.f), actions_(std::move(actions)) {
    // Nulls go first, since the duration sums and later loops dereference every entry. That is why
    // the base starts with 0 and duration_ is set only afterwards.
    std::erase(actions_, nullptr);
    duration_ = totalDuration(actions_);
    // Each entry is the running total so far: durations of 1, 0 and 2 seconds give ends of 1, 1
    // and 3.
    float end = 0.f;
    for (const auto& a : actions_) {
        end += a->getDuration();
        ends_.push_back(end);
    }
}

ActionPtr Sequence::clone() const {
    return create(cloneAll(actions_));
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No child is started here. Each one starts in update when its turn comes, so it reads the
    // node's values as the previous child left them.
    current_ = 0;
    currentStarted_ = false;
    stopped_ = false;
}

void Sequence::stop() {
    // Only the child in progress needs stopping: earlier ones were stopped by update as they
    // ended, later ones never started. After the last child current_ equals the size, so nothing
    // is stopped twice.
    if (!stopped_ && currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    stopped_ = true;
    ActionInterval::stop();
}

// Passes through as many children as the elapsed time covers, so one long frame can finish
// several. With durations 1, 0 and 2, a first update at t = 0.5 has now = 1.5: two children start
// and end, and the third starts and gets (1.5 - 1) / 2 = 0.25.
void Sequence::update(float t) {
    float now = t * duration_;
    Node* target = target_;
    while (!stopped_ && current_ < actions_.size()) {
        const FiniteActionPtr& a = actions_[current_];
        if (!currentStarted_) {
            a->startWithTarget(target);
            currentStarted_ = true;
        }
        float end = ends_[current_];
        if (now >= end || t >= 1.f) {
            // Shares ownership of the child through its final update and the stop after it. At t
            // >= 1 every remaining child passes through here, whatever its end time.
            FiniteActionPtr keep = a;
            keep->update(1.f);
            if (stopped_) return;  // the action ended the sequence (node removed)
            keep->stop();
            ++current_;
            currentStarted_ = false;
            continue;
        }
        float start = end - a->getDuration();
        a->update(a->getDuration() > 0.f ? (now - start) / a->getDuration() : 1.f);
        return;
    }
}

std::shared_ptr<Spawn> Spawn::create(std::vector<FiniteActionPtr> actions) {
    return std::make_shared<Spawn>(std::move(actions));
}

Spawn::Spawn(std::vector<FiniteActionPtr> actions)
    : ActionInterval(0.f), actions_(std::move(actions)) {
    std::erase(actions_, nullptr);
    duration_ = longestDuration(actions_);
}

ActionPtr Spawn::clone() const {
    return create(cloneAll(actions_));
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    stopped_ = false;
    // Cleared on each start, so a Spawn that is run again plays all its children again.
    finished_.assign(actions_.size(), false);
    for (auto& a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    if (!stopped_) {
        for (std::size_t i = 0; i < actions_.size(); ++i) {
            // Finished children were already stopped by update.
            if (!finished_[i]) actions_[i]->stop();
        }
    }
    stopped_ = true;
    ActionInterval::stop();
}

// Each child gets its own progress, capped at 1. With durations 1 and 2, t = 0.75 has now = 1.5:
// the first child reaches 1 and is finished, the second gets 0.75. A zero-length child finishes on
// the first update.
void Spawn::update(float t) {
    float now = t * duration_;
    for (std::size_t i = 0; i < actions_.size() && !stopped_; ++i) {
        if (finished_[i]) continue;
        FiniteActionPtr a = actions_[i];
        float d = a->getDuration();
        float local = d > 0.f ? std::min(1.f, now / d) : 1.f;
        a->update(local);
        if (stopped_) return;
        if (local >= 1.f) {
            // Marked before the child's stop, so a Spawn stopped from within that call does not
            // stop the same child again.
            finished_[i] = true;
            a->stop();
        }
    }
}

std::shared_ptr<Repeat> Repeat::create(FiniteActionPtr inner, unsigned times) {
    return std::make_shared<Repeat>(std::move(inner), times);
}

// The base class is initialised before the members, so the duration is read while inner still
// holds the action, before the move into inner_.
Repeat::Repeat(FiniteActionPtr inner, unsigned times)
    : ActionInterval(inner ? inner->getDuration() * static_cast<float>(times) : 0.f),
      inner_(std::move(inner)),
      times_(times) {}

ActionPtr Repeat::clone() const {
    return create(std::static_pointer_cast<FiniteTimeAction>(inner_->clone()), times_);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_ = 0;
    stopped_ = false;
    // With times_ at 0 the inner action is never started, and stop and update then leave it alone
    // as well.
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (!stopped_ && done_ < times_) inner_->stop();
    stopped_ = true;
    ActionInterval::stop();
}

// The whole part of t * times_ is the number of runs that should be complete, the rest is progress
// in the current run. With 3 runs, t = 0.5 gives 1.5: the first run is completed, the second
// started and updated with 0.5.
void Repeat::update(float t) {
    if (times_ == 0 || stopped_) return;
    Node* target = target_;
    float total = t * static_cast<float>(times_);
    auto whole = static_cast<unsigned>(std::min(total, static_cast<float>(times_)));
    if (t >= 1.f) whole = times_;
    while (done_ < whole) {
        inner_->update(1.f);
        if (stopped_) return;
        inner_->stop();
        ++done_;
        // Starting again makes the inner action read the node's current values, so a MoveBy
        // repeated 3 times covers three times its distance.
        if (done_ < times_) inner_->startWithTarget(target);
    }
    if (done_ < times_) inner_->update(total - static_cast<float>(done_));
}

std::shared_ptr<RepeatForever> RepeatForever::create(std::shared_ptr<ActionInterval> inner) {
    return std::make_shared<RepeatForever>(std::move(inner));
}

ActionPtr RepeatForever::clone() const {
    return create(std::static_pointer_cast<ActionInterval>(inner_->clone()));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    stopped_ = false;
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (!stopped_) inner_->stop();
    stopped_ = true;
    Action::stop();
}

// When the inner action ends, the time it overran goes into its next run, so uneven frames do not
// stretch the loop. A 1 second action that has reached 1.3 starts over and is stepped by the
// remaining 0.3.
void RepeatForever::step(float dt) {
    Node* target = target_;
    inner_->step(dt);
    // A zero-length inner action would loop without end inside one frame.
    int guard = 0;
    while (!stopped_ && inner_->isDone() && guard++ < 64) {
        float carry = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target);
        inner_->step(0.f);
        // A zero-length action is restarted at most once per step.
        if (inner_->getDuration() <= 0.f) break;
        if (carry > 0.f) inner_->step(carry);
    }
}

std::shared_ptr<Speed> Speed::create(ActionPtr inner, float speed) {
    return std::make_shared<Speed>(std::move(inner), speed);
}

ActionPtr Speed::clone() const {
    return create(inner_->clone(), speed_);
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void Speed::stop() {
    inner_->stop();
    Action::stop();
}

// Only the time passed down is scaled: at speed 2 a frame of 0.5 seconds counts as 1 second, and
// at speed 0 the inner action gets no time.
void Speed::step(float dt) {
    inner_->step(dt * speed_);
}

// ---- properties over time

std::shared_ptr<MoveTo> MoveTo::create(float d, Vec2 to) {
    return std::make_shared<MoveTo>(d, to);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getPosition();
}

// Computed from the start point and not from the current position, so rounding does not build up,
// and a position set by something else in the meantime is overwritten.
void MoveTo::update(float t) {
    if (target_) target_->setPosition({lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t)});
}

std::shared_ptr<MoveBy> MoveBy::create(float d, Vec2 delta) {
    return std::make_shared<MoveBy>(d, delta);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (target_) target_->setPosition(from_ + delta_ * t);
}

std::shared_ptr<ScaleTo> ScaleTo::create(float d, float sx, float sy) {
    return std::make_shared<ScaleTo>(d, sx, sy);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    fromX_ = target->getScaleX();
    fromY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (target_) target_->setScale(lerp(fromX_, toX_, t), lerp(fromY_, toY_, t));
}

std::shared_ptr<ScaleBy> ScaleBy::create(float d, float sx, float sy) {
    return std::make_shared<ScaleBy>(d, sx, sy);
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    fromX_ = target->getScaleX();
    fromY_ = target->getScaleY();
}

void ScaleBy::update(float t) {
    // The factor multiplies the starting scale: from 2, a factor of 1.5 ends at 3.
    if (target_) target_->setScale(lerp(fromX_, fromX_ * byX_, t), lerp(fromY_, fromY_ * byY_, t));
}

std::shared_ptr<RotateTo> RotateTo::create(float d, float degrees) {
    return std::make_shared<RotateTo>(d, degrees);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Drops whole turns but keeps the sign: 730 becomes 10 and -370 becomes -10.
    from_ = std::fmod(target->getRotation(), 360.f);
    delta_ = to_ - from_;
    // The shorter way round.
    if (delta_ > 180.f) delta_ -= 360.f;
    // From 350 to 10 the difference is -340, which becomes 20, so the node turns forward to 370
    // and not back through 340 degrees.
    if (delta_ < -180.f) delta_ += 360.f;
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(from_ + delta_ * t);
}

std::shared_ptr<RotateBy> RotateBy::create(float d, float degrees) {
    return std::make_shared<RotateBy>(d, degrees);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Not reduced to one turn, so by_ = 720 makes two full turns.
    from_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (target_) target_->setRotation(from_ + by_ * t);
}

std::shared_ptr<FadeTo> FadeTo::create(float d, std::uint8_t opacity) {
    return std::make_shared<FadeTo>(d, opacity);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    float v = lerp(static_cast<float>(from_), static_cast<float>(to_), t);
    // Rounded, then clamped while still a long, because a value outside 0..255 would wrap in the
    // cast. Halfway from 255 to 0 is 127.5, which becomes 128.
    target_->setOpacity(static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
}

std::shared_ptr<FadeIn> FadeIn::create(float d) {
    return std::make_shared<FadeIn>(d);
}
std::shared_ptr<FadeOut> FadeOut::create(float d) {
    return std::make_shared<FadeOut>(d);
}

std::shared_ptr<TintTo> TintTo::create(float d, Color3B to) {
    return std::make_shared<TintTo>(d, to);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    // Each channel is mixed as float and rounded to the nearest step, not truncated.
    auto mix = [t](std::uint8_t a, std::uint8_t b) {
        return static_cast<std::uint8_t>(std::lround(lerp(a, b, t)));
    };
    target_->setColor({mix(from_.r, to_.r), mix(from_.g, to_.g), mix(from_.b, to_.b)});
}

Vec2 BezierBy::point(Vec2 a, Vec2 b, Vec2 c, Vec2 d, float t) {
    float u = 1.f - t;
    // The four weights add up to 1. At t = 0.5 they are 1/8, 3/8, 3/8 and 1/8; at t = 1 only d is
    // left.
    return a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) + d * (t * t * t);
}

std::shared_ptr<BezierBy> BezierBy::create(float d, BezierConfig c) {
    return std::make_shared<BezierBy>(d, c);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void BezierBy::update(float t) {
    if (!target_) return;
    // The curve is worked out in offsets and then moved to start_.
    target_->setPosition(start_ + point({}, config_.control1, config_.control2, config_.end, t));
}

std::shared_ptr<BezierTo> BezierTo::create(float d, BezierConfig c) {
    return std::make_shared<BezierTo>(d, c);
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    // The base start must run first because it sets start_. The offsets are rebuilt from absolute_
    // on every start, so a repeated run from another place still ends at the same point.
    config_ = {absolute_.control1 - start_, absolute_.control2 - start_, absolute_.end - start_};
}

std::shared_ptr<JumpBy> JumpBy::create(float d, Vec2 delta, float height, int jumps) {
    return std::make_shared<JumpBy>(d, delta, height, jumps);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void JumpBy::update(float t) {
    if (!target_) return;
    // Progress within the current jump. With 2 jumps, t = 0.25 gives 0.5, the top of the first
    // arc. A count below 1 is treated as one jump.
    float frac = std::fmod(t * static_cast<float>(std::max(1, jumps_)), 1.f);
    if (t >= 1.f) frac = 0.f;
    // A parabola that is 0 at both ends of a jump and reaches height_ at frac = 0.5.
    float y = height_ * 4 * frac * (1 - frac);
    target_->setPosition(start_ + Vec2{delta_.x * t, delta_.y * t + y});
}

std::shared_ptr<JumpTo> JumpTo::create(float d, Vec2 to, float height, int jumps) {
    return std::make_shared<JumpTo>(d, to, height, jumps);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Needs start_ from the base start, and replaces the absolute point the constructor put in
    // delta_.
    delta_ = to_ - start_;
}

std::shared_ptr<Blink> Blink::create(float d, int times) {
    return std::make_shared<Blink>(d, times);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    wasVisible_ = target->isVisible();
}

void Blink::stop() {
    // Puts the visibility back even when the blinking is cut short in a hidden phase.
    if (target_) target_->setVisible(wasVisible_);
    ActionInterval::stop();
}

void Blink::update(float t) {
    if (!target_ || times_ <= 0) return;
    float slice = 1.f / static_cast<float>(times_);
    float m = std::fmod(t, slice);
    // Hidden in the first half of each slice, shown in the second. With 2 blinks a slice is 0.5: t
    // = 0.1 hides the node and t = 0.3 shows it.
    target_->setVisible(t >= 1.f ? wasVisible_ : m > slice / 2);
}

// ---- instant changes

void Show::update(float) {
    if (target_) target_->setVisible(true);
}

void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

void Place::update(float) {
    if (target_) target_->setPosition(p_);
}

void RemoveSelf::update(float) {
    // With cleanup, the node's actions are stopped during this very call, including a container
    // that is running this one.
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

}  // namespace eng
