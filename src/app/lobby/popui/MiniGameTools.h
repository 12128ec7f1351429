// What the mini-game screens share: asking the advert flow for a rewarded video of a
// request's own fields (the screens recognise their reports by them).
#pragma once

#include <functional>

#include "app/manager/AdsEvents.h"
#include "app/public/Enumerations.h"
#include "engine/base/Json.h"

namespace fw::minigame {

// Plays a rewarded video of the request's fields; `played` hears whether one played.
using VideoPlayer =
    std::function<void(const eng::Json& fields, std::function<void(bool played)> played)>;

// The advert flow's rewarded video.
VideoPlayer advertFlow();

// Whether a watched video's request was made for the reward source: its `extension`
// carries that source.
bool forSource(const AdRequest& request, const ExtensionEntryPtr& entry);

}  // namespace fw::minigame
