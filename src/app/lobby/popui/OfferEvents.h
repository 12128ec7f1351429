// The speed-up offer's request (heard by the lobby, which makes the popup) and the answer
// its opener gets. An opener always hears one answer: when the popup cannot be made, the
// lobby answers "declined" at once. The single offer, which a data manager asks for too, is
// declared with the managers' requests (app/manager/PopupRequestEvents.h). (How to raise
// and hear: mvc/Event.h.)
#pragma once

#include <functional>

#include "engine/base/Json.h"
#include "mvc/Event.h"

namespace fw {

// The speed-up offer's answer: (true, false) after a watched video, (false, true) after
// the feed was paid, (false, false) when closed without either, or declined.
using SpeedOfferDone = std::function<void(bool isOk, bool isPaid)>;

// "openAllupSpeed"(request {index, state, needUp}, answer): the speed-up offer.
inline const Event<eng::Json, SpeedOfferDone> kOpenAllupSpeed{"openAllupSpeed"};

}  // namespace fw
