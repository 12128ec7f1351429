// The rewarded videos of the farm screens: asking the advert flow for one by its ad role,
// and reading the report of a watched one ("WatchGuangGao": reply, request).
#pragma once

#include <functional>
#include <optional>

#include "app/network/NetReply.h"
#include "mvc/EventArgs.h"

namespace fw::farmvideo {

// What a screen calls to play a video of a role; `played` hears whether one was played.
using Player = std::function<void(int uiType, std::function<void(bool played)> played)>;

// The advert flow's rewarded video of a role.
void request(int uiType, std::function<void(bool played)> played);
// An advert play of the request's fields.
void requestFields(const eng::Json& fields, std::function<void(bool played)> played);
// The default rewarded placement: {adsTypes: its channel, placement}; empty without a flow.
eng::Json rewardPlacement();

struct Watched {
    const NetReply* reply = nullptr;
    std::optional<int> uiType;  // the role of the request, absent when it has none
};
// The report's reply and role; nothing when the arguments carry no reply.
std::optional<Watched> watched(const EventArgs& args);

}  // namespace fw::farmvideo
