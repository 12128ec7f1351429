// What the farm hands to the offer popups on the bus, and what they answer.
//
// "openAllupSpeed"(request as JSON {index, state, needUp}, SpeedOfferDone): the speed-up
// offer; it answers (true, false) after a watched video, (false, true) after the feed was
// paid, and (false, false) when closed without either.
// "openOneNodeView"(request as JSON {index, landId}, OneNodeDone): the single offer; it
// answers true with the watched video's cash coins and vouchers, or false when closed.
#pragma once

#include <functional>

#include "engine/base/Json.h"

namespace fw {

using SpeedOfferDone = std::function<void(bool isOk, bool isPaid)>;
using OneNodeDone =
    std::function<void(bool isOk, const eng::Json& cashcoin, const eng::Json& redpack)>;

}  // namespace fw
