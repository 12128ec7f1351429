// Calls that wait on the scene on display: the wait is an action of the scene running
// when it starts, so a scene replaced before the wait ends takes the call with it.
#pragma once

#include <functional>

namespace fw::tools {

// Runs `fn` after `seconds`. Without a running scene the wait runs on the director's
// scheduler instead.
void delayOnRunningScene(float seconds, std::function<void()> fn);

}  // namespace fw::tools
