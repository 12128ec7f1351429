// The events the lobby hears from the screens: requests for its popups and for the farm
// view it holds, and the ticks of its clock. What the data managers ask of the lobby is
// declared on their side (app/manager/PopupRequestEvents.h, DataEvents.h). A request whose popup
// takes an answer carries the opener's callback; when the popup cannot be made the lobby answers
// "declined" (false, nothing) at once. (How to declare, raise and hear: mvc/Event.h.)
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/tools/RewardFlight.h"
#include "engine/base/Json.h"
#include "mvc/Event.h"
#include "mvc/EventArgs.h"

namespace fw {

// What the congratulation popup answers when it closes: its results (claimed, watched).
using PopupCallback = std::function<void(const EventArgs& results)>;
// The gift popup's answer: true after a watched video, false when closed or declined.
using GiftDone = std::function<void(bool watched)>;
// The fairy's gift popup's answer: whether a video was watched, the food given and its
// count (0 when declined).
using FairyGiftDone = std::function<void(bool watched, int foodId, int count)>;

// ---- popups

// "openOtherNotice"(list of two marked-up lines): the two-line notice.
inline const Event<eng::Json> kOpenOtherNotice{"openOtherNotice"};
inline const Event<GiftDone> kOpenGiftView{"openGiftView"};
inline const Event<FairyGiftDone> kOpenChangEGiftView{"openChangEGiftView"};
// "openPlantView"(plant type, plant id to point at): the kind shop.
inline const Event<int, std::optional<int>> kOpenPlantView{"openPlantView"};
inline const Event<> kOpenCangKu{"OpenCangKu"};
inline const Event<> kOpenDailyBonus{"openDailyBonus"};
// "OfflineView"(callback when closed): the offline-earnings popup, when it is due.
inline const Event<std::function<void()>> kOfflineView{"OfflineView"};
// The surprise red-envelope offer, by chance.
inline const Event<> kOpensurprised{"opensurprised"};
// "PopuAdvRedPack"(value, callback when closed): the red-envelope popup.
inline const Event<eng::Json, std::function<void()>> kPopuAdvRedPack{"PopuAdvRedPack"};
// "openCongratulationsView"(award list, callback, extension, display value, ad data, paid):
// the reward popup, shown as watched; `paid` when the video's report credited its money.
inline const Event<eng::Json, PopupCallback, eng::Json, int, eng::Json, bool>
    kOpenCongratulationsView{"openCongratulationsView"};
// Every congratulation popup as it opens: the previous one goes.
inline const Event<> kDeletepopCongratulations{"deletepopCongratulations"};
// "open_onLimitedTimeLayer"(rewards, callback): credited and flown above everything.
inline const Event<FlyAwardList, std::function<void()>> kOpenOnLimitedTimeLayer{
    "open_onLimitedTimeLayer"};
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

// The guide goes on.
inline const Event<> kRefreshGuide{"refreshGuide"};
// "cook"(1 cooking, 0 idle): the house's animation.
inline const Event<int> kCook{"cook"};
// "playFishAni"(locked): the pond's animation.
inline const Event<bool> kPlayFishAni{"playFishAni"};
// The farm view's calls: speed up the crops, the animals.
inline const Event<> kAllSpeed{"allSpeed"};
inline const Event<> kAniAllSpeed{"aniAllSpeed"};

// ---- the lobby's clock

// "passTime"(whole seconds elapsed), at most once a frame.
inline const Event<long long> kPassTime{"passTime"};

}  // namespace fw
