// The rewarded videos of the farm screens: asking the advert flow for one by its ad role,
// and reading the role of a watched one's report ("WatchGuangGao": reply, request).
#pragma once

#include <functional>
#include <optional>

#include "app/manager/AdsEvents.h"

namespace fw::farmvideo {

// What a screen calls to play a video of a role; `played` hears whether one was played.
using Player = std::function<void(int uiType, std::function<void(bool played)> played)>;

// The advert flow's rewarded video of a role, on the advert manager's rewarded placement.
void request(int uiType, std::function<void(bool played)> played);
// The fields of that request.
eng::Json rewardRequest(int uiType);
// An advert play of the request's fields.
void requestFields(const eng::Json& fields, std::function<void(bool played)> played);
// The default rewarded placement: {adsTypes: its channel, placement}; empty without a flow.
eng::Json rewardPlacement();

// The ad role of a report's request, absent when it has none.
std::optional<int> roleOf(const AdRequest& request);

}  // namespace fw::farmvideo
