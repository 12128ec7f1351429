// A finger's tap on the middle of a node, through the touch dispatcher.
#pragma once

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace fwtest {

inline void tapMiddle(eng::Director& director, const eng::Node& node) {
    const eng::Size s = node.getContentSize();
    const eng::Vec2 at = node.convertToWorldSpace({s.width / 2, s.height / 2});
    auto& events = director.getEventDispatcher();
    events.touchBegan(0, at);
    events.touchEnded(0, at);
}

}  // namespace fwtest
