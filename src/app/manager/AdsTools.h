// The advert operations of the tools library: the one flow every advert plays through
// (showAds) with the day's allowance, the role's limit, the cool-down and the pre-ad
// notice of rewarded videos; the count-down box; the closers of the native and banner
// adverts; the install channel. The schedule of adverts that pay nothing (interstitials on
// closing views, native adverts in boxes) is in AdScheduling.h.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/manager/AdScheduling.h"
#include "app/manager/AdsGlobals.h"
#include "app/manager/AdsManager.h"
#include "app/tools/ChannelCalls.h"
#include "engine/base/Json.h"

namespace fw {
class MessageBox;
}

namespace fw::tools {

// The marks every screen shares (they live for the whole run).
using fw::AdMarks;
AdMarks& adMarks();

// What a play answers. `ok` is true when a rewarded video was watched to its reward, when
// Android reports another kind shown, or when the request was granted without playing;
// `result` is the filled request (or the iOS rewarded result); `code` is 0, or 3 for an
// Android outcome 3 or a closed iOS native advert; `clicked` whether the viewer tapped.
// A refusal answers `ok` false alone.
struct AdAnswer {
    bool ok = false;
    AdRequest result;
    std::optional<int> code;
    std::optional<bool> clicked;
};
using AdCallback = std::function<void(const AdAnswer&)>;

// Plays one advert as the request asks. A rewarded video's answer only says that it played:
// the reward comes with "WatchGuangGao" once the game server has accepted the report.
void showAds(const AdRequest& request, AdCallback callback);

// False when the role's daily limit is above 0 and today's count of the role reached it.
bool checkIsCanWatchAds(std::optional<int> role);

// The notice over a coming rewarded video, unless the odds for today's count skip it.
void showInAdsNotice();
// Whether the notice shows with `watchedToday` videos today and a roll of 1 to 100.
bool adsNoticeShows(double watchedToday, int roll);

// A message box whose text counts the seconds down (the format's first placeholder takes
// the seconds left, rounded up); it closes itself at 0.
std::shared_ptr<MessageBox> showMsgBoxForTime(const std::string& format, double seconds);

// The wait before the report of a watched video, by the providing network's channel code.
double getDelayRequestTime(const eng::Json& channel);

// Close the half-screen native advert (the argument is ignored) and the banner.
void closeAds(const eng::Json& ignored = nullptr);
void closeBannerAds();

// The install channel number: on Android the third "|" field of the activity's channel
// text plus 1 (1 when that is no number); 1 elsewhere.
int getCSJChannel();

}  // namespace fw::tools
