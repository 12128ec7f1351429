// The park facilities screen's own event. (How to raise and hear: mvc/Event.h.)
#pragma once

#include "mvc/Event.h"

namespace fw {

// "parkThingUp"(facility index, its new level): a facility went up one level; nothing
// listens yet.
inline const Event<int, int> kParkThingUp{"parkThingUp"};

}  // namespace fw
