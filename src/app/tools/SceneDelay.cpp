/*
 * Runs a function once after a delay, as an action of the running scene or, without one, through
 * the director's scheduler.
 */
#include "app/tools/SceneDelay.h"

#include "engine/scene/Actions.h"
#include "engine/scene/Director.h"

namespace fw::tools {

void delayOnRunningScene(float seconds, std::function<void()> fn) {
    eng::Director* director = eng::Director::getInstance();
    if (eng::Scene* scene = director->getRunningScene()) {
        scene->runAction(eng::Sequence::create(
            {eng::DelayTime::create(seconds), eng::CallFunc::create(std::move(fn))}));
        return;
    }
    // The scheduler's callback takes a float, so a lambda wraps `fn` and drops it.
    director->getScheduler().scheduleOnce([fn = std::move(fn)](float) { fn(); }, nullptr, seconds,
                                          {});
}

}  // namespace fw::tools
