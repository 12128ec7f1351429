// The events between the lobby's popups. (How to raise and hear: mvc/Event.h.)
#pragma once

#include "mvc/Event.h"

namespace fw {

// The rules popup closed: its opener turns its help button on again.
inline const Event<> kCloseRulesplay{"closeRulesplay"};
// The phone credit changed (a reward, an exchange): the sign-in grid redraws it.
inline const Event<> kReshConvert{"reshConvert"};
// "changePhoneState"(1 bound, 2 changed by the seven-day popup; 0 from the sign-in's binding
// popup, bound, changed or closed): the phone lines are drawn again; listeners read no value.
inline const Event<int> kChangePhoneState{"changePhoneState"};
// The guide moved on from the fruit book; nothing listens.
inline const Event<> kFruitsBookLayerClose{"FruitsBookLayer_close"};

}  // namespace fw
