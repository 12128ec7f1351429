// The events between the lobby's popups. (How to raise and hear: mvc/Event.h.)
#pragma once

#include "mvc/Event.h"

namespace fw {

// The rules popup closed: its opener turns its help button on again.
inline const Event<> kCloseRulesplay{"closeRulesplay"};
// Phone credit was won; nothing listens.
inline const Event<> kReshConvert{"reshConvert"};
// "changePhoneState"(1 bound, 2 changed); nothing listens.
inline const Event<int> kChangePhoneState{"changePhoneState"};
// The guide moved on from the fruit book; nothing listens.
inline const Event<> kFruitsBookLayerClose{"FruitsBookLayer_close"};

}  // namespace fw
