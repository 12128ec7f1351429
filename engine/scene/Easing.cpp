/*
 * Maps progress in time, 0 at the start and 1 at the end, to eased progress, and applies such a
 * curve to another action. The easing functions are pure float arithmetic and keep no state.
 * EaseAction takes its length from the inner action, starts and stops together with it, and on
 * every update hands it the bent progress in place of the real one. The small factories at the end
 * bind a period or rate into a lambda, since a curve takes progress alone.
 */
#include "engine/scene/Easing.h"

#include <cmath>
#include <numbers>

namespace eng {

namespace easing {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
// Sets how far the back curves overshoot: backIn dips to about -0.1 near t = 0.42 before it rises
// to 1.
constexpr float kBack = 1.70158f;
}  // namespace

float linear(float t) {
    return t;
}
float sineIn(float t) {
    return 1.f - std::cos(t * kPi / 2);
}
float sineOut(float t) {
    return std::sin(t * kPi / 2);
}
float sineInOut(float t) {
    return -0.5f * (std::cos(kPi * t) - 1.f);
}
float quadIn(float t) {
    return t * t;
}
float quadOut(float t) {
    return -t * (t - 2.f);
}
float quadInOut(float t) {
    // Doubling t gives each half its own 0 to 1 run, joined at 0.5. For t = 0.75 it becomes 1.5,
    // then 0.5, and the result is 0.875.
    t *= 2.f;
    if (t < 1.f) return 0.5f * t * t;
    t -= 1.f;
    return -0.5f * (t * (t - 2.f) - 1.f);
}
float cubicIn(float t) {
    return t * t * t;
}
float cubicOut(float t) {
    t -= 1.f;
    return t * t * t + 1.f;
}
float cubicInOut(float t) {
    t *= 2.f;
    if (t < 1.f) return 0.5f * t * t * t;
    t -= 2.f;
    return 0.5f * (t * t * t + 2.f);
}
float expoIn(float t) {
    // The formula would not give 0 at t = 0, hence the special case. At t = 1 it gives 0.999;
    // EaseAction::update() skips the curve there, so an eased action still finishes at 1.
    return t == 0.f ? 0.f : std::pow(2.f, 10.f * (t - 1.f)) - 0.001f;
}
float expoOut(float t) {
    return t == 1.f ? 1.f : -std::pow(2.f, -10.f * t) + 1.f;
}
float expoInOut(float t) {
    if (t == 0.f || t == 1.f) return t;
    t *= 2.f;
    if (t < 1.f) return 0.5f * std::pow(2.f, 10.f * (t - 1.f));
    return 0.5f * (-std::pow(2.f, -10.f * (t - 1.f)) + 2.f);
}
float backIn(float t) {
    return t * t * ((kBack + 1.f) * t - kBack);
}
float backOut(float t) {
    t -= 1.f;
    return t * t * ((kBack + 1.f) * t + kBack) + 1.f;
}
float backInOut(float t) {
    // Each half is scaled down by two, which would halve the overshoot as well; the larger factor
    // keeps it at about 0.1.
    const float s = kBack * 1.525f;
    t *= 2.f;
    if (t < 1.f) return (t * t * ((s + 1.f) * t - s)) / 2.f;
    t -= 2.f;
    return (t * t * ((s + 1.f) * t + s)) / 2.f + 1.f;
}
// Four parabolas of equal steepness, each shifted to its own stretch of t and raised so that
// neighbours meet at 1. For t = 0.5 the second applies: t becomes about -0.045 and the result is
// about 0.766.
float bounceOut(float t) {
    if (t < 1.f / 2.75f) return 7.5625f * t * t;
    if (t < 2.f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
float bounceIn(float t) {
    return 1.f - bounceOut(1.f - t);
}
float bounceInOut(float t) {
    if (t < 0.5f) return bounceIn(t * 2.f) * 0.5f;
    return bounceOut(t * 2.f - 1.f) * 0.5f + 0.5f;
}
float elasticIn(float t, float period) {
    if (t == 0.f || t == 1.f) return t;
    // A quarter period of shift puts the sine at its peak when t reaches 1, so the swing ends on
    // the target value. The period divides below and must not be 0.
    float s = period / 4.f;
    t -= 1.f;
    return -std::pow(2.f, 10.f * t) * std::sin((t - s) * kPi * 2.f / period);
}
float elasticOut(float t, float period) {
    if (t == 0.f || t == 1.f) return t;
    float s = period / 4.f;
    return std::pow(2.f, -10.f * t) * std::sin((t - s) * kPi * 2.f / period) + 1.f;
}
float elasticInOut(float t, float period) {
    if (t == 0.f || t == 1.f) return t;
    t *= 2.f;
    float s = period / 4.f;
    t -= 1.f;
    if (t < 0.f) return -0.5f * std::pow(2.f, 10.f * t) * std::sin((t - s) * kPi * 2.f / period);
    return std::pow(2.f, -10.f * t) * std::sin((t - s) * kPi * 2.f / period) * 0.5f + 1.f;
}
float rateIn(float t, float rate) {
    return std::pow(t, rate);
}
float rateOut(float t, float rate) {
    return std::pow(t, 1.f / rate);
}
float rateInOut(float t, float rate) {
    t *= 2.f;
    if (t < 1.f) return 0.5f * std::pow(t, rate);
    return 1.f - 0.5f * std::pow(2.f - t, rate);
}

}  // namespace easing

std::shared_ptr<EaseAction> EaseAction::create(std::shared_ptr<ActionInterval> inner, Curve curve) {
    return std::make_shared<EaseAction>(std::move(inner), std::move(curve));
}

// The base is initialised before the members, so the duration is read from inner before inner is
// moved away.
EaseAction::EaseAction(std::shared_ptr<ActionInterval> inner, Curve curve)
    : ActionInterval(inner ? inner->getDuration() : 0.f),
      inner_(std::move(inner)),
      curve_(std::move(curve)) {}

ActionPtr EaseAction::clone() const {
    // The inner action is cloned too, so that the copy and the original can run on different
    // targets without sharing it.
    return create(std::static_pointer_cast<ActionInterval>(inner_->clone()), curve_);
}

void EaseAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseAction::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void EaseAction::update(float t) {
    // Forcing 1 at the end makes the inner action land exactly on its final state whatever the
    // curve returns. Before that, back and elastic curves can pass values below 0 or above 1,
    // which the inner action has to accept.
    inner_->update(t >= 1.f ? 1.f : curve_(t));
}

std::shared_ptr<EaseAction> EaseElasticIn::create(std::shared_ptr<ActionInterval> inner,
                                                  float period) {
    // The period is captured by value because the curve outlives this call.
    return EaseAction::create(std::move(inner),
                              [period](float t) { return easing::elasticIn(t, period); });
}
std::shared_ptr<EaseAction> EaseElasticOut::create(std::shared_ptr<ActionInterval> inner,
                                                   float period) {
    return EaseAction::create(std::move(inner),
                              [period](float t) { return easing::elasticOut(t, period); });
}
std::shared_ptr<EaseAction> EaseElasticInOut::create(std::shared_ptr<ActionInterval> inner,
                                                     float period) {
    return EaseAction::create(std::move(inner),
                              [period](float t) { return easing::elasticInOut(t, period); });
}
std::shared_ptr<EaseAction> EaseIn::create(std::shared_ptr<ActionInterval> inner, float rate) {
    return EaseAction::create(std::move(inner),
                              [rate](float t) { return easing::rateIn(t, rate); });
}
std::shared_ptr<EaseAction> EaseOut::create(std::shared_ptr<ActionInterval> inner, float rate) {
    return EaseAction::create(std::move(inner),
                              [rate](float t) { return easing::rateOut(t, rate); });
}
std::shared_ptr<EaseAction> EaseInOut::create(std::shared_ptr<ActionInterval> inner, float rate) {
    return EaseAction::create(std::move(inner),
                              [rate](float t) { return easing::rateInOut(t, rate); });
}

}  // namespace eng
