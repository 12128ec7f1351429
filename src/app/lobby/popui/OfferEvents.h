// The two offer popups' requests (heard by the lobby, which makes the popup) and the
// answers their openers get. An opener always hears one answer: when the popup cannot be
// made, the lobby answers "declined" at once. (How to raise and hear: mvc/Event.h.)
#pragma once

#include <functional>

#include "engine/base/Json.h"
#include "mvc/Event.h"

namespace fw {

// The speed-up offer's answer: (true, false) after a watched video, (false, true) after
// the feed was paid, (false, false) when closed without either, or declined.
using SpeedOfferDone = std::function<void(bool isOk, bool isPaid)>;
// The single offer's answer: true with the watched video's cash coins and vouchers, or
// false (both null) when closed or declined.
using OneNodeDone =
    std::function<void(bool isOk, const eng::Json& cashcoin, const eng::Json& redpack)>;

// "openAllupSpeed"(request {index, state, needUp}, answer): the speed-up offer.
inline const Event<eng::Json, SpeedOfferDone> kOpenAllupSpeed{"openAllupSpeed"};
// "openOneNodeView"(request {index, coinNum, btnState, landId}, answer): the single offer;
// the lobby's coin button asks with no answer (an empty callback).
inline const Event<eng::Json, OneNodeDone> kOpenOneNodeView{"openOneNodeView"};

}  // namespace fw
