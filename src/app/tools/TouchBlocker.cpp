/*
 * Holds one swallowing touch listener from construction until release, which the destructor also
 * calls; a second release finds the pointer empty and does nothing.
 */
#include "app/tools/TouchBlocker.h"

#include "engine/scene/Director.h"

namespace fw::tools {

TouchBlocker::TouchBlocker() : listener_(eng::TouchListener::create()) {
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [](eng::Touch&) { return true; };
    eng::Director::getInstance()->getEventDispatcher().addTouchListenerWithFixedPriority(listener_,
                                                                                         kPriority);
}

TouchBlocker::~TouchBlocker() {
    release();
}

void TouchBlocker::release() {
    if (!listener_) return;
    // Without a director there is no dispatcher to unregister from, so only the pointer is
    // dropped.
    if (eng::Director* d = eng::Director::peekInstance()) {
        d->getEventDispatcher().removeTouchListener(listener_);
    }
    listener_.reset();
}

}  // namespace fw::tools
