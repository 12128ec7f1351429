// The ads manager: the advertising constants and every operation that talks to the
// mediation SDK through the native bridge: placements, loading each advert kind,
// readiness, playing on iOS, closing, the first preload after a login and reading the
// Android play results; and the report of a watched rewarded video to the game server.
//
// An advert play is described by one request record (AdRequest), shared by the screen that
// asked, the play flow, this manager and the listeners of "WatchGuangGao": everyone fills
// and reads the same record, none takes a copy.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/manager/ActivityLinks.h"
#include "app/manager/AdsEvents.h"
#include "app/network/NetReply.h"
#include "engine/base/Json.h"

namespace fw {

inline AdRequest makeAdRequest(eng::Json fields = eng::Json::object()) {
    return std::make_shared<eng::Json>(std::move(fields));
}

namespace AdsManager {

// Advert kinds.
namespace AdsType {
inline constexpr int e_RewardVideo = 1;
inline constexpr int e_BannerVideo = 2;
inline constexpr int e_InnerVideo = 3;
inline constexpr int e_halfVideo = 4;
inline constexpr int e_FullVideo = 5;
inline constexpr int e_SplashVideo = 6;
}  // namespace AdsType

// The codes by which the client names the network that provided an advert.
namespace AdsChannel {
inline constexpr const char* eChannel_Yanlin = "4";
inline constexpr const char* eChannel_HaiXing = "6";
inline constexpr const char* eChannel_BaiQingTeng = "7";
inline constexpr const char* eChannel_ChuanShanJia = "8";
inline constexpr const char* eChannel_ADView = "9";
inline constexpr const char* eChannel_Sigmob = "10";
inline constexpr const char* eChannel_Mintegral = "11";
inline constexpr const char* eChannel_MeiTu = "12";
inline constexpr const char* eChannel_KuaiShou = "13";
inline constexpr const char* eChannel_Google = "14";
inline constexpr const char* eChannel_U3D = "15";
inline constexpr const char* eChannel_RuiShi = "16";
inline constexpr const char* eChannel_GuangDianTong = "17";
inline constexpr const char* eChannel_WanWei = "18";
}  // namespace AdsChannel

// The mediation SDK's network firm ids and the channel code each becomes.
struct FirmChannel {
    std::string_view key;
    int firm;
    std::string_view channel;
};
inline constexpr std::array<FirmChannel, 6> VerdaneAdsChannal{{
    {"Verdane_KuaiShou", 28, AdsChannel::eChannel_KuaiShou},
    {"Verdane_ChuanShanJia", 15, AdsChannel::eChannel_ChuanShanJia},
    {"Verdane_Sigmob", 29, AdsChannel::eChannel_Sigmob},
    {"Verdane_GuangDianTong", 8, AdsChannel::eChannel_GuangDianTong},
    {"Verdane_MTG", 6, AdsChannel::eChannel_Mintegral},
    {"Verdane_WanWei", 100135, AdsChannel::eChannel_WanWei},
}};
// The channel code (a text) of a firm id; the number 0 for any other id.
eng::Json channelOfFirm(std::int64_t firm);

// The role map of the manager is empty: every role looked up in it is none.
inline std::optional<int> UiType(std::string_view /*role*/) {
    return std::nullopt;
}

// ---- placements
// What a placement query answers: the channel ("0") and the placement id.
struct Placement {
    std::string channel = "0";
    std::string placement;
    eng::Json toJson() const { return {{"channel", channel}, {"placement", placement}}; }
};
Placement getAdsInfo();
Placement getHalfScreenAds();
Placement getFullScreenAds();
Placement getInnerAdsInfo(bool minimumSize = false);
Placement getBannerAdsInfo();
// The rewarded and banner placements; they load nothing.
Placement preLoadReward();
Placement preBannerReward();

// ---- loading (missing placement: the kind's default)
void loadRewardAd(std::optional<std::string> placement = std::nullopt);
void loadInterstAd(std::optional<std::string> placement = std::nullopt);
void loadFullAd(std::optional<std::string> placement = std::nullopt);
void loadNativeAd(std::optional<std::string> placement = std::nullopt);
void loadBannerAd(std::optional<std::string> placement = std::nullopt);
// The same with the default placements; nothing while adverts are hidden (the full-screen
// load also not while full-screen adverts are hidden).
void preloadNextAds();
void preLoadNextHalfScreenAds();
void preLoadFullScreenAds();
void preLoadInnerAds(std::optional<std::string> placement = std::nullopt);
void preLoadBannerAds();
// The first preload after a login: once per run of the app.
void firstPreloadAds();

// ---- readiness on Android: 0 ready, 2 none loaded, anything else not ready
int jdugeFull();
int jdugeReward();
int jdugeInteral();

// ---- playing
// Reads the Android result text (seven fields split by ":") into the request.
const AdRequest& rewardDataChange(const AdRequest& request, const std::string& result);
// Plays the request's kind on iOS; `started` when the advert begins, `done` with the
// result record (the request, or a record of its own when a rewarded video is not ready).
void playIosAds(const AdRequest& request, std::function<void()> started,
                std::function<void(const AdRequest& result)> done);
void closeIosNativeAds();
void closeIosBannerAds();
// Does nothing: Android plays go through the play flow.
inline void playAndroidAds(const AdRequest& /*request*/, std::function<void()> /*done*/ = {}) {}

// ---- the report of a watched rewarded video
// Sends `finish` of `video` once per request; the reply reaches every listener of
// "WatchGuangGao" with the request.
void saveData(const AdRequest& request, int click);

// ---- identities of loads
// A new load id (16 hex digits); raises the load counter by 10.
std::string makeLoadId();
// The user data of a rewarded load: uid*device-risk id*time*load id.
std::string rewardUserData();

// How the report reaches the game server (tests put fakes in).
ActivityLinks& links();

}  // namespace AdsManager
}  // namespace fw
