// Easing curves and the action that bends another action's time through one.
#pragma once

#include <functional>
#include <memory>

#include "engine/scene/Action.h"

namespace eng {

namespace easing {

// The curves do not clamp their argument: callers pass t from 0 to 1. Results may leave that range
// in the back and elastic families.
float linear(float t);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float quadIn(float t);
float quadOut(float t);
float quadInOut(float t);
float cubicIn(float t);
float cubicOut(float t);
float cubicInOut(float t);
float expoIn(float t);
float expoOut(float t);
float expoInOut(float t);
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);
// The period is the length of one swing in units of progress, so 0.3 fits a little over three
// swings into the run. elasticInOut measures it in doubled time, which makes its swings half as
// long.
float elasticIn(float t, float period = 0.3f);
float elasticOut(float t, float period = 0.3f);
float elasticInOut(float t, float period = 0.3f);
// t^rate, and its mirror images.
float rateIn(float t, float rate);
// Uses the exponent 1 / rate, so it undoes rateIn: with rate 2, rateIn turns 0.5 into 0.25 and
// rateOut turns 0.25 back into 0.5. A rate of 0 is not usable here.
float rateOut(float t, float rate);
float rateInOut(float t, float rate);

}  // namespace easing

// Runs an inner action with its progress passed through a curve.
class EaseAction final : public ActionInterval {
  public:
    using Curve = std::function<float(float)>;
    static std::shared_ptr<EaseAction> create(std::shared_ptr<ActionInterval> inner, Curve curve);
    // The duration is taken from inner once, at construction; a later change to the inner action's
    // duration is not picked up.
    EaseAction(std::shared_ptr<ActionInterval> inner, Curve curve);
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // The pointer is borrowed: this action shares ownership of the inner one, so do not keep the
    // pointer beyond the action's life.
    ActionInterval* getInnerAction() const { return inner_.get(); }

  private:
    std::shared_ptr<ActionInterval> inner_;
    Curve curve_;
};

// Named easing actions: EaseSineIn::create(action) and so on.
template <float (*F)(float)>
struct Ease {
    // The curve is a template argument, so the aliases below are just factories. What they return
    // is a plain EaseAction, and no object has the type EaseSineIn or the like.
    static std::shared_ptr<EaseAction> create(std::shared_ptr<ActionInterval> inner) {
        return EaseAction::create(std::move(inner), F);
    }
};

using EaseSineIn = Ease<easing::sineIn>;
using EaseSineOut = Ease<easing::sineOut>;
using EaseSineInOut = Ease<easing::sineInOut>;
using EaseQuadraticActionIn = Ease<easing::quadIn>;
using EaseQuadraticActionOut = Ease<easing::quadOut>;
using EaseQuadraticActionInOut = Ease<easing::quadInOut>;
using EaseCubicActionIn = Ease<easing::cubicIn>;
using EaseCubicActionOut = Ease<easing::cubicOut>;
using EaseCubicActionInOut = Ease<easing::cubicInOut>;
using EaseExponentialIn = Ease<easing::expoIn>;
using EaseExponentialOut = Ease<easing::expoOut>;
using EaseExponentialInOut = Ease<easing::expoInOut>;
using EaseBackIn = Ease<easing::backIn>;
using EaseBackOut = Ease<easing::backOut>;
using EaseBackInOut = Ease<easing::backInOut>;
using EaseBounceIn = Ease<easing::bounceIn>;
using EaseBounceOut = Ease<easing::bounceOut>;
using EaseBounceInOut = Ease<easing::bounceInOut>;

// This and the structs below take a value at run time, which a function pointer fixed at compile
// time cannot carry, so they do not use Ease.
struct EaseElasticIn {
    static std::shared_ptr<EaseAction> create(std::shared_ptr<ActionInterval> inner,
                                              float period = 0.3f);
};
struct EaseElasticOut {
    static std::shared_ptr<EaseAction> create(std::shared_ptr<ActionInterval> inner,
                                              float period = 0.3f);
};
struct EaseElasticInOut {
    static std::shared_ptr<EaseAction> create(std::shared_ptr<ActionInterval> inner,
                                              float period = 0.3f);
};
struct EaseIn {
    static std::shared_ptr<EaseAction> create(std::shared_ptr<ActionInterval> inner, float rate);
};
struct EaseOut {
    static std::shared_ptr<EaseAction> create(std::shared_ptr<ActionInterval> inner, float rate);
};
struct EaseInOut {
    static std::shared_ptr<EaseAction> create(std::shared_ptr<ActionInterval> inner, float rate);
};

}  // namespace eng
