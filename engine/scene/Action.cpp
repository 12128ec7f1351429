/*
 * Gives actions their start, step and stop behaviour: an interval turns elapsed time into progress
 * for update, while an instant goes straight to 1.
 */
#include "engine/scene/Action.h"

#include <algorithm>

namespace eng {

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

ActionInterval::ActionInterval(float duration) {
    duration_ = std::max(0.f, duration);
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.f;
    firstTick_ = true;
    done_ = false;
}

void ActionInterval::step(float dt) {
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = 0.f;
    } else {
        elapsed_ += dt;
    }
    // Duration 0 gives 1 without dividing. With duration 2 and steps of 0.5, progress is 0, then
    // 0.25.
    float t = duration_ <= 0.f ? 1.f : std::clamp(elapsed_ / duration_, 0.f, 1.f);
    done_ = elapsed_ >= duration_;
    update(t);
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float /*dt*/) {
    done_ = true;
    update(1.f);
}

}  // namespace eng
