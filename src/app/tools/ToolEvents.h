// The events of the shared tools: the reward flight's landings and the message box.
// (How to raise and hear: mvc/Event.h.)
#pragma once

#include "mvc/Event.h"

namespace fw {

// An icon of the reward flight landed on its counter: the counter pulses.
inline const Event<> kRefreshRedEffect{"refreshRedEffect"};
inline const Event<> kRefreshMoneyCoinsEffect{"refreshMoneyCoinsEffect"};
inline const Event<> kRefreshPiggyBankEffect{"refreshPiggyBankEffect"};
// The last icon of a bonus flight landed; nothing listens.
inline const Event<> kTixianRed{"tixianRed"};
inline const Event<> kUpdateJubaopenst{"updateJubaopenst"};
// A message box opened; nothing listens.
inline const Event<> kHideInfo{"hideInfo"};

}  // namespace fw
