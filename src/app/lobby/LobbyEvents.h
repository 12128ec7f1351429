// The events the lobby hears from anywhere: requests for its popups and for the farm view
// it holds, and the ticks of its clock. A request whose popup takes an answer carries the
// opener's callback; when the popup cannot be made the lobby answers "declined" (false,
// nothing) at once. (How to declare, raise and hear: mvc/Event.h.)
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/public/Enumerations.h"
#include "app/tools/RewardFlight.h"
#include "engine/base/Json.h"
#include "mvc/Event.h"
#include "mvc/EventArgs.h"
#include "mvc/ViewRegistry.h"

namespace fw {

// What the congratulation popup answers when it closes: its results (claimed, watched).
using PopupCallback = std::function<void(const EventArgs& results)>;
// The reward popup's end as an opener of "freeRedPackAward" hears it: the popup's first
// result, or null when declined.
using AwardEnd = std::function<void(const eng::Json& result)>;
// The gift popup's answer: true after a watched video, false when closed or declined.
using GiftDone = std::function<void(bool watched)>;
// The fairy's gift popup's answer: whether a video was watched, the food given and its
// count (0 when declined).
using FairyGiftDone = std::function<void(bool watched, int foodId, int count)>;

// ---- popups

// "openPopNotice"(text, advert flag, callback after OK): the message box.
inline const Event<std::string, bool, std::function<void()>> kOpenPopNotice{"openPopNotice"};
// "openOtherNotice"(list of two marked-up lines): the two-line notice.
inline const Event<eng::Json> kOpenOtherNotice{"openOtherNotice"};
inline const Event<GiftDone> kOpenGiftView{"openGiftView"};
inline const Event<FairyGiftDone> kOpenChangEGiftView{"openChangEGiftView"};
// "openPlantView"(plant type, plant id to point at): the kind shop.
inline const Event<int, std::optional<int>> kOpenPlantView{"openPlantView"};
inline const Event<> kOpenCangKu{"OpenCangKu"};
// The withdrawal screen, without the interstitial when it closes.
inline const Event<> kOpenRed{"openRed"};
inline const Event<> kOpenDailyBonus{"openDailyBonus"};
// A view made by its opener, put into the popup layer.
inline const Event<ViewPtr> kPopupUI{"popupUI"};
// "OfflineView"(callback when closed): the offline-earnings popup, when it is due.
inline const Event<std::function<void()>> kOfflineView{"OfflineView"};
// The surprise red-envelope offer, by chance.
inline const Event<> kOpensurprised{"opensurprised"};
// "PopuAdvRedPack"(value, callback when closed): the red-envelope popup.
inline const Event<eng::Json, std::function<void()>> kPopuAdvRedPack{"PopuAdvRedPack"};
// The display value of the reward popup when there is none.
inline constexpr int kNoDisplayValue = -1;
// "freeRedPackAward"(value, extension entry, start position (null: none), end, display
// value): the reward popup with one red-envelope entry.
inline const Event<eng::Json, ExtensionEntryPtr, eng::Json, AwardEnd, int> kFreeRedPackAward{
    "freeRedPackAward"};
// "openCongratulationsView"(award list, callback, extension, display value, ad data, paid):
// the reward popup, shown as watched; `paid` when the video's report credited its money.
inline const Event<eng::Json, PopupCallback, eng::Json, int, eng::Json, bool>
    kOpenCongratulationsView{"openCongratulationsView"};
// "openSmashEggsAward"(award info {count, count1}, win log, ad data).
inline const Event<eng::Json, eng::Json, eng::Json> kOpenSmashEggsAward{"openSmashEggsAward"};
// Every congratulation popup as it opens: the previous one goes.
inline const Event<> kDeletepopCongratulations{"deletepopCongratulations"};
// "open_onLimitedTimeLayer"(rewards, callback): credited and flown above everything.
inline const Event<FlyAwardList, std::function<void()>> kOpenOnLimitedTimeLayer{
    "open_onLimitedTimeLayer"};
// "FlightAction"(rewards, callback): credited and flown in the popup layer.
inline const Event<FlyAwardList, std::function<void()>> kFlightAction{"FlightAction"};
// The once-a-day check.
inline const Event<> kOpenGonggao{"open_gonggao"};
// The thirty-day sign-in grid (asked for by the seven-day task's sign-in row).
inline const Event<> kOpenSignIn{"open_onSignIn"};
// "open_onBind"(kind): a phone binding popup: 1 bind and 2 change (the phone-credit
// exchange's), 0 the seven-day task's own.
inline const Event<int> kOpenBind{"open_onBind"};
inline constexpr int kBindSevenDay = 0, kBindNew = 1, kBindChange = 2;
// The lucky wheel.
inline const Event<> kOpenTurnTable{"openTurnTable"};
// A screen of the lobby that this client does not build; nothing hears it.
inline const Event<> kOpenOnlineRewards{"open_OnlineRewards"};

// ---- the lobby's own display

// "refreshLobbyRedTip"(EC_redType kind, shown).
inline const Event<int, bool> kRefreshLobbyRedTip{"refreshLobbyRedTip"};
// The guide goes on.
inline const Event<> kRefreshGuide{"refreshGuide"};
// "cook"(1 cooking, 0 idle): the house's animation.
inline const Event<int> kCook{"cook"};
// "playFishAni"(locked): the pond's animation.
inline const Event<bool> kPlayFishAni{"playFishAni"};
// The farm view's calls: redraw the plots' countdowns, speed up the crops, the animals.
inline const Event<> kUpdateLandCD{"updateLandCD"};
inline const Event<> kAllSpeed{"allSpeed"};
inline const Event<> kAniAllSpeed{"aniAllSpeed"};

// ---- the lobby's clock

// "passTime"(whole seconds elapsed), at most once a frame.
inline const Event<long long> kPassTime{"passTime"};
// The server day changed.
inline const Event<> kNeedZeroRefresh{"needZeroRefresh"};

}  // namespace fw
