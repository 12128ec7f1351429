// A touch listener served before every listener of the scene graph that claims and swallows
// every touch that begins: nothing on screen can be touched while one is held. Removed when
// the blocker is destroyed or released.
#pragma once

#include "engine/scene/EventDispatcher.h"

namespace fw::tools {

class TouchBlocker {
  public:
    // The fixed priority it is registered with.
    static constexpr int kPriority = -1;

    TouchBlocker();
    ~TouchBlocker();
    TouchBlocker(const TouchBlocker&) = delete;
    TouchBlocker& operator=(const TouchBlocker&) = delete;

    // Lets touches through again (the destructor does the same).
    void release();
    bool isHeld() const { return listener_ != nullptr; }

  private:
    eng::TouchListenerPtr listener_;
};

}  // namespace fw::tools
