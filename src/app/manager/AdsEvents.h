// The advert flow's event. (How to raise and hear: mvc/Event.h.)
#pragma once

#include <memory>

#include "app/network/NetReply.h"
#include "app/public/Enumerations.h"
#include "engine/base/Json.h"
#include "mvc/Event.h"

namespace fw {

// The request record of one advert play.
using AdRequest = std::shared_ptr<eng::Json>;

// "WatchGuangGao"(the report's reply, the play's request): after every watched video whose
// report came back; every screen that asked for a video of its role listens.
inline const Event<NetReply, AdRequest> kWatchGuangGao{"WatchGuangGao"};
// "adFailed"(the ad kind of the offer): an offer's video failed or the offer was closed;
// the screen that made the offer of that kind lets its buttons react again.
inline const Event<ExtensionEntryPtr> kAdFailed{"adFailed"};

}  // namespace fw
