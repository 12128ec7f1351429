// The lobby's popups that the data managers ask for (screens ask for them too): heard by the
// lobby, which makes the popup. A request whose popup takes an answer carries the opener's
// callback; when the popup cannot be made the lobby answers "declined" at once. (How to
// raise and hear: mvc/Event.h.)
#pragma once

#include <functional>
#include <string>

#include "app/public/Enumerations.h"
#include "app/tools/RewardFlight.h"
#include "engine/base/Json.h"
#include "mvc/Event.h"
#include "mvc/ViewRegistry.h"

namespace fw {

// The reward popup's end as an opener of "freeRedPackAward" hears it: the popup's first
// result, or null when declined.
using AwardEnd = std::function<void(const eng::Json& result)>;
// The single offer's answer: true with the watched video's cash coins and vouchers, or
// false (both null) when closed or declined.
using OneNodeDone =
    std::function<void(bool isOk, const eng::Json& cashcoin, const eng::Json& redpack)>;

// The display value of the reward popup when there is none.
inline constexpr int kNoDisplayValue = -1;

// "openPopNotice"(text, advert flag, callback after OK): the message box.
inline const Event<std::string, bool, std::function<void()>> kOpenPopNotice{"openPopNotice"};
// The withdrawal screen, without the interstitial when it closes.
inline const Event<> kOpenRed{"openRed"};
// A view made by its opener, put into the popup layer.
inline const Event<ViewPtr> kPopupUI{"popupUI"};
// "freeRedPackAward"(value, extension entry, start position (null: none), end, display
// value): the reward popup with one red-envelope entry.
inline const Event<eng::Json, ExtensionEntryPtr, eng::Json, AwardEnd, int> kFreeRedPackAward{
    "freeRedPackAward"};
// "FlightAction"(rewards, callback): credited and flown in the popup layer.
inline const Event<FlyAwardList, std::function<void()>> kFlightAction{"FlightAction"};
// "openOneNodeView"(request {index, coinNum, btnState, landId}, answer): the single offer;
// the lobby's coin button asks with no answer (an empty callback).
inline const Event<eng::Json, OneNodeDone> kOpenOneNodeView{"openOneNodeView"};

}  // namespace fw
