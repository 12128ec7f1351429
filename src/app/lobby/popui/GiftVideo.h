// What the gift popups, the limited-time prize and the sign-in offer share about their
// rewarded videos: the request with the advert manager's rewarded placement, whether the
// video's report (and so "WatchGuangGao") follows a watched video, and the money of a gift
// video paid through the red-envelope popup.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/manager/AdsEvents.h"
#include "engine/base/Json.h"
#include "mvc/ViewBase.h"

namespace fw::giftvideo {

// A rewarded video of the role (0: none) with the further fields, through the ad-play
// flow; `played` hears whether it was watched (false: refused or failed).
void play(int role, const eng::Json& fields, std::function<void(bool played)> played);

// Enables or disables the widgets at these paths of the view's layout.
void setButtons(const fw::ViewBase& view, const std::vector<std::string>& paths, bool enabled);
// The video of the role with the view's buttons disabled meanwhile: they come back when it
// is refused or fails, or when no report will follow (the report's listener then decides).
void playLocked(fw::ViewBase& view, int role, std::vector<std::string> buttons);

// False where a watched video is never reported (store-review mode on Android): a screen
// waiting for "WatchGuangGao" must not wait then.
bool reportFollows();

// The money of a gift video's award {redpack, cashcoin, savecoin}: with cash coins, the
// red-envelope popup shows them and, when it closes, the vouchers, the cash coins and the
// savings are credited and flown; without cash coins nothing is shown or flown.
void payMoney(const eng::Json& award);

}  // namespace fw::giftvideo
