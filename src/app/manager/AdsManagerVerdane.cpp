// The ads manager's side of the mediation SDK: placements, loads, readiness, iOS plays and
// closes, and the Android result text.
#include <cmath>
#include <memory>
#include <vector>

#include "G.h"
#include "Log.h"
#include "app/manager/AdsGlobals.h"
#include "app/manager/AdsManager.h"
#include "app/manager/BaseDataMgr.h"
#include "app/network/WebGlobals.h"
#include "app/tools/Formatting.h"
#include "config/NetConfig.h"
#include "engine/base/Clock.h"
#include "engine/crypto/Digest.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Platform.h"

namespace fw::AdsManager {

namespace {

using eng::Json;

using act::field;

bool onAndroid() {
    return eng::platform::name() == "android";
}
bool onIos() {
    return eng::platform::name() == "ios";
}
bool adsHidden() {
    return G::NetConfig().HideAds;
}

eng::NativeBridge& bridge() {
    return eng::NativeBridge::get();
}

// The placements of the platform's set.
struct PlacementSet {
    // The members refer to the strings inside the settings and own nothing, so a set is for use at
    // once. Code that keeps a placement copies it, as placed and the load functions do.
    const std::string& reward;
    const std::string& interstitial;
    const std::string& fullScreen;
    const std::string& native;
    const std::string& banner;
    const std::string& minInterstitial;
};

PlacementSet placements() {
    const NetSettings& s = G::NetConfig().settings;
    // Every platform other than Android gets the iOS set, the desktop build included.
    if (onAndroid()) {
        return {s.adRewardAndroid, s.adInterstitialAndroid, s.adFullScreenAndroid,
                s.adNativeAndroid, s.adBannerAndroid,       s.adMinInterstitialAndroid};
    }
    return {s.adRewardIos, s.adInterstitialIos, s.adFullScreenIos,
            s.adNativeIos, s.adBannerIos,       s.adMinInterstitialIos};
}

Placement placed(const std::string& id) {
    return Placement{"0", id};
}

std::int64_t nowSeconds() {
    return static_cast<std::int64_t>(std::floor(eng::clock().wall()));
}

// The member as a text: texts as they are, numbers written plainly; nothing otherwise.
std::optional<std::string> textOf(const Json& obj, std::string_view key) {
    const Json* v = act::member(obj, key);
    if (!v) return std::nullopt;
    if (v->is_string()) return v->get<std::string>();
    if (v->is_number()) return tools::plainNumber(v->get<double>());
    return std::nullopt;
}

bool truthy(const Json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0;
    // Any value that is neither a boolean, a number nor null counts as true here, so even an empty
    // text answered by the bridge means yes.
    return !v.is_null();
}

// An Android load: the JSON text first, the answer ignored.
void androidLoad(const std::string& method, std::vector<Json> args) {
    bridge().callAndroid(method, args, [](const std::string&) {});
}

// An iOS load: nothing when the kind is loaded already, else its listener and its load.
void iosLoad(const char* stateSelector, const char* listenerSelector, const char* loadSelector,
             const Json& record) {
    // The state is asked with the same record as the load. The listener is registered before the
    // load is requested, so that an answer arriving at once already finds it.
    if (truthy(bridge().callIos(stateSelector, record))) return;
    bridge().callIos(listenerSelector, Json::object(), [](const Json&) {});
    bridge().callIos(loadSelector, record);
}

int readiness(const char* method) {
    Json answer = bridge().callAndroid(method, {});
    // An answer that is not a number becomes -1. Callers compare with 0 (ready) and 2 (none
    // loaded), so -1 neither plays an advert nor starts a load.
    return answer.is_number() ? static_cast<int>(answer.get<double>()) : -1;
}

// A callback that runs at most once.
template <class... A>
std::function<void(A...)> atMostOnce(std::function<void(A...)> fn) {
    // The callback sits in a shared slot because std::function objects get copied: all copies of
    // the wrapper share the one slot, and a run through one of them uses up the rest.
    auto slot = std::make_shared<std::function<void(A...)>>(std::move(fn));
    return [slot](A... args) {
        // The slot is empty after the first run, and from the start when no callback was given, so
        // callers may pass an empty function.
        if (!*slot) return;
        // The slot is emptied before the call, so a callback that leads back here while it runs is
        // not entered a second time.
        auto fn = std::exchange(*slot, {});
        fn(args...);
    };
}

}  // namespace

Json channelOfFirm(std::int64_t firm) {
    // The table is searched by firm id: 15 gives the text "8" and 28 the text "13". The text is
    // copied out as a string, so the answer does not depend on the table.
    for (const auto& f : VerdaneAdsChannal) {
        if (f.firm == firm) return std::string(f.channel);
    }
    return 0;
}

// ---- placements

Placement getAdsInfo() {
    return placed(placements().reward);
}
Placement getHalfScreenAds() {
    return placed(placements().native);
}
Placement getFullScreenAds() {
    return placed(placements().fullScreen);
}
Placement getInnerAdsInfo(bool minimumSize) {
    return placed(minimumSize ? placements().minInterstitial : placements().interstitial);
}
Placement getBannerAdsInfo() {
    return placed(placements().banner);
}
Placement preLoadReward() {
    return getAdsInfo();
}
Placement preBannerReward() {
    return getBannerAdsInfo();
}

// ---- load ids

std::string makeLoadId() {
    AdsGlobals& g = G::AdsGlobals();
    // Before the frame exists there is no player data to ask, so the watch count is taken as 0.
    const double watched = G::hasFrame() ? G::BaseDataMgr().getHistoryWatchVideoMac() : 0;
    const std::string text = "uid=" + std::to_string(links::ownUid()) +
                             "&lc=" + std::to_string(g.LoadingCount) +
                             "&wc=" + std::to_string(static_cast<std::int64_t>(watched)) +
                             "&time=" + std::to_string(nowSeconds());
    // The counter rises after its old value went into the text, which keeps two ids made in the
    // same second apart: the first has lc=0, say, and the next lc=10.
    g.LoadingCount += 10;
    // Of the 32 hex digits of the digest the middle 16 are kept, those at positions 8 to 23.
    return eng::crypto::md5Hex(text).substr(8, 16);
}

std::string rewardUserData() {
    // A missing device id is written as "nil", so the text keeps its four parts: uid 1234 gives
    // 1234*nil*1700000000* and then the load id.
    const auto& deviceId = G::WebGlobals().AliYunDeviceId;
    return std::to_string(links::ownUid()) + "*" + deviceId.value_or("nil") + "*" +
           std::to_string(nowSeconds()) + "*" + makeLoadId();
}

// ---- loading

void loadRewardAd(std::optional<std::string> placement) {
    // A given placement wins even when it is an empty text; only nullopt falls back to the default
    // of the platform.
    const std::string code = placement.value_or(placements().reward);
    if (onAndroid()) {
        // The user data is made once and used for both fields: each call of rewardUserData makes a
        // new load id, so two calls would give two different texts.
        const std::string user = rewardUserData();
        Json json{{"adsVideoType", AdsType::e_RewardVideo},
                  {"code", code},
                  {"userid", user},
                  {"imei", user}};
        androidLoad("preLoadRewardAds", {eng::json::dump(json), code});
    } else if (onIos()) {
        // This runs before iosLoad asks for the load state, so the load counter rises even when an
        // advert is loaded already and no load follows.
        const std::string user = rewardUserData();
        iosLoad("GetVerdaneRewardAdLoadState", "registerLoadRewardAdHandler", "LoadVerdaneRewardAd",
                {{"placementID", code}, {"userID", user}, {"userData", user}});
    }
}

void loadInterstAd(std::optional<std::string> placement) {
    const std::string code = placement.value_or(placements().interstitial);
    if (onAndroid()) {
        // Only state 2, none loaded, leads to a load. A ready advert stops here, and so does an
        // answer that could not be read, which is -1.
        if (jdugeInteral() != 2) return;
        Json json{{"adsVideoType", AdsType::e_InnerVideo}, {"code", code}};
        androidLoad("preLoadInteralAds", {eng::json::dump(json), code});
    } else if (onIos()) {
        iosLoad("GetVerdaneInterstitialAdLoadState", "registerLoadInterstitalAdHandler",
                "LoadVerdaneInterstitialAd", {{"placementID", code}});
    }
}

void loadFullAd(std::optional<std::string> placement) {
    // The switch is checked here and not just in preLoadFullScreenAds, so it also holds for direct
    // callers such as firstPreloadAds.
    if (G::NetConfig().HideFullScreenAds) return;
    const std::string code = placement.value_or(placements().fullScreen);
    if (onAndroid()) {
        if (jdugeFull() != 2) return;
        Json json{{"adsVideoType", AdsType::e_FullVideo}, {"code", code}};
        androidLoad("preLoadFullAds", {eng::json::dump(json), code});
    } else if (onIos()) {
        // Full-screen adverts use the same three selectors as interstitials on iOS; the
        // placementID in the record is what tells the two apart.
        iosLoad("GetVerdaneInterstitialAdLoadState", "registerLoadInterstitalAdHandler",
                "LoadVerdaneInterstitialAd", {{"placementID", code}});
    }
}

void loadNativeAd(std::optional<std::string> placement) {
    const std::string code = placement.value_or(placements().native);
    if (onAndroid()) {
        Json json{{"width", 626}, {"height", 348}, {"NativeCode", code}};
        // The number 1 goes ahead of the JSON text here, unlike in the other Android loads, and
        // the placement travels only inside the JSON as NativeCode.
        androidLoad("reloadNative", {1, eng::json::dump(json)});
    } else if (onIos()) {
        iosLoad("GetVerdaneNativeAdLoadState", "registerLoadNativeAdHandler", "LoadVerdaneNativeAd",
                {{"placementID", code}});
    }
}

void loadBannerAd(std::optional<std::string> placement) {
    const std::string code = placement.value_or(placements().banner);
    if (onAndroid()) {
        Json json{{"width", 626}, {"height", 348}, {"code", code}};
        androidLoad("preLoadBannerAds", {eng::json::dump(json)});
    } else if (onIos()) {
        iosLoad("GetVerdaneBannerAdLoadState", "registerLoadBannerAdHandler", "LoadVerdaneBannerAd",
                {{"placementID", code}});
    }
}

void preloadNextAds() {
    // The hidden switch is checked in these preload wrappers, not in the load functions behind
    // them, so code that calls a load function directly has to make that check itself.
    if (!adsHidden()) loadRewardAd();
}
void preLoadNextHalfScreenAds() {
    if (!adsHidden()) loadNativeAd();
}
void preLoadFullScreenAds() {
    if (!adsHidden()) loadFullAd();
}
void preLoadInnerAds(std::optional<std::string> placement) {
    if (!adsHidden()) loadInterstAd(std::move(placement));
}
void preLoadBannerAds() {
    if (!adsHidden()) loadBannerAd();
}

void firstPreloadAds() {
    AdsGlobals& g = G::AdsGlobals();
    // A call while adverts are hidden leaves the flag clear, so a later call can still do the
    // first preload. Otherwise the flag is set ahead of the loads, and a repeated call returns
    // here.
    if (g.isPreloadAds || adsHidden()) return;
    g.isPreloadAds = true;
    loadNativeAd();
    loadFullAd();
    loadInterstAd();
    loadRewardAd();
    loadBannerAd();
}

// ---- readiness

int jdugeFull() {
    return readiness("jdugeFull");
}
int jdugeReward() {
    return readiness("jdugeReward");
}
int jdugeInteral() {
    return readiness("jdugeInteral");
}

// ---- the Android result

const AdRequest& rewardDataChange(const AdRequest& request, const std::string& result) {
    if (!request || !request->is_object()) return request;
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Splits at each colon and keeps empty fields, so positions stay fixed. An empty result gives
    // one empty field. At the last field end is npos, and substr cuts the oversized count to the
    // end of the text.
    while (true) {
        std::size_t end = result.find(':', start);
        fields.push_back(result.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    auto piece = [&](std::size_t i) -> const std::string* {
        return i < fields.size() ? &fields[i] : nullptr;
    };
    // The fallback is used when the field is missing, is no number, or lies outside what a 64-bit
    // integer can hold, since such a cast would be undefined. A fraction is cut off: "2.7" gives
    // 2.
    auto wholeOr = [&](std::size_t i, std::int64_t fallback) {
        const std::string* f = piece(i);
        auto n = f ? tools::toNumber(*f) : std::nullopt;
        return n && std::abs(*n) < 9e18 ? static_cast<std::int64_t>(*n) : fallback;
    };
    Json& r = *request;
    // Zero means rewarded to the play flow, so a missing or unreadable outcome has to become 2, a
    // failure, and not 0. For example 0:1:abc:28:12.5:777:true gives rewarded 0, sign2 1,
    // NativeCode abc, adsTypes "13", ecpmRmb 12.5, showID 777 and isPlay true.
    r["rewarded"] = wholeOr(0, 2);
    r["sign2"] = wholeOr(1, 0);
    r["NativeCode"] = piece(2) ? *piece(2) : std::string();
    // Overwrites the value sent with the play by the channel that provided the advert. The wait
    // before the report and its provider_id are both taken from this field.
    r["adsTypes"] = channelOfFirm(wholeOr(3, 0));
    auto ecpm = piece(4) ? tools::toNumber(*piece(4)) : std::nullopt;
    r["ecpmRmb"] = ecpm.value_or(0);
    r["showID"] = piece(5) ? *piece(5) : std::string("0");
    r["isPlay"] = piece(6) ? *piece(6) : std::string("true");
    return request;
}

// ---- iOS plays

namespace {

// The placement of the play: the request's, else the default given.
std::string playPlacement(const Json& req, const std::string& fallback) {
    // A numeric placement is accepted as well and written as a text; any other type gives the
    // fallback.
    return textOf(req, "placement").value_or(fallback);
}

void fillIosRewardResult(Json& req, const Json& result) {
    req["NativeCode"] = field(result, "network_placement_id", Json(""));
    auto firm = act::number(field(result, "network_firm_id"));
    // A missing or oversized firm id is looked up as 0, which is not in the table, so adsTypes
    // becomes the number 0.
    req["adsTypes"] =
        channelOfFirm(firm && std::abs(*firm) < 9e18 ? static_cast<std::int64_t>(*firm) : 0);
    req["rewarded"] = field(result, "rewarded", Json(false));
    req["click"] = field(result, "click", Json(false));
    auto price = act::number(field(result, "adsource_price"));
    // The price is rounded down here, 12.9 to 12, while the Android result keeps its fraction. A
    // missing price counts as 0.
    req["ecpmRmb"] = price ? std::floor(*price) : 0.0;
    Json showId;
    // The first key found wins, in this order. With none of them both fields below become null,
    // and the report then carries an empty show id.
    for (const char* key : {"tag_id", "request_id", "show_id"}) {
        if (const Json* v = act::member(result, key)) {
            showId = *v;
            break;
        }
    }
    req["showID"] = showId;
    req["request_id"] = showId;
}

void playIosReward(const AdRequest& request, std::function<void()> started,
                   std::function<void(const AdRequest&)> done) {
    const std::string placement = playPlacement(*request, placements().reward);
    (*request)["placementID"] = placement;
    // Both callbacks are limited to one run. The result can come from the handler or from the
    // refusal at the end, and whichever is first uses up the slot they share.
    auto result = atMostOnce(std::move(done));
    auto begin = atMostOnce(std::move(started));
    // The handlers are registered before the play is requested, so that no event of the advert can
    // come ahead of them. They hold the request, which keeps the record alive while the advert
    // runs.
    bridge().callIos("registerRewardAdHandler", Json::object(),
                     [request, result](const Json& record) {
                         // Native and banner adverts are closed and the record is filled before
                         // the result goes out, so the receiver reads finished fields.
                         closeIosNativeAds();
                         closeIosBannerAds();
                         fillIosRewardResult(*request, record);
                         result(request);
                     });
    bridge().callIos("registerSucPlayRewardAdHandler", Json::object(),
                     [placement, begin](const Json&) {
                         // The next rewarded advert is requested as soon as this one starts, with
                         // the same placement, and not after its result.
                         loadRewardAd(placement);
                         begin();
                     });
    // A true answer means that the play was accepted; everything further arrives through the
    // handlers.
    if (truthy(bridge().callIos("PlayVerdaneRewardAd", *request))) return;
    loadRewardAd(placement);
    links::toast("广告准备中,请稍后");
    // A separate record carries the refusal, so the caller's request gets no result fields.
    // noShowTip keeps the receiver from adding its own failure toast to the one just shown.
    result(makeAdRequest({{"rewarded", false}, {"noShowTip", true}}));
}

void playIosInterstitial(const AdRequest& request, std::function<void()> started,
                         std::function<void(const AdRequest&)> done) {
    const std::string placement = playPlacement(*request, placements().interstitial);
    (*request)["placementID"] = placement;
    auto result = atMostOnce(std::move(done));
    auto begin = atMostOnce(std::move(started));
    bridge().callIos("registerInterstitalAdHandler", Json::object(),
                     [request, placement, result](const Json&) {
                         // The next interstitial is requested when this one reports its end, not
                         // at its start as with rewarded videos. The request is passed on without
                         // any result fields from the advert.
                         loadInterstAd(placement);
                         result(request);
                     });
    bridge().callIos("registerSucPlayInterstitalAdHandler", Json::object(),
                     [begin](const Json&) { begin(); });
    if (!truthy(bridge().callIos("PlayVerdaneInterstitialAd", *request))) loadInterstAd(placement);
}

void playIosNative(const AdRequest& request, std::function<void(const AdRequest&)> done) {
    (*request)["placementID"] = field(*request, "placement");
    bridge().callIos("registerNativeAdHandler", Json::object(),
                     [request, done](const Json& record) {
                         (*request)["closeNativeAd"] = field(record, "closeNativeAd");
                         // The callback is not limited to one run here: each record from the
                         // handler reaches it, with closeNativeAd refreshed first. An empty
                         // callback is checked for by hand.
                         if (done) done(request);
                     });
    const bool ready = truthy(bridge().callIos("PlayVerdaneNativeAd", *request));
    // An advert that is not ready is reported as closed, which the play flow answers with code 3.
    // The next load is requested either way, before that report.
    if (!ready) (*request)["closeNativeAd"] = true;
    loadNativeAd();
    if (!ready && done) done(request);
}

void playIosBanner(const AdRequest& request, std::function<void(const AdRequest&)> done) {
    (*request)["placementID"] = field(*request, "placement");
    bridge().callIos("registerBannerAdHandler", Json::object(), [request, done](const Json&) {
        // The callback runs first, then the default banner is loaded. A refused play below loads
        // the placement of the request instead, and the default only when it names none.
        if (done) done(request);
        loadBannerAd();
    });
    if (!truthy(bridge().callIos("PlayVerdaneBannerAd", *request))) {
        loadBannerAd(textOf(*request, "placement"));
    }
}

}  // namespace

void playIosAds(const AdRequest& request, std::function<void()> started,
                std::function<void(const AdRequest&)> done) {
    if (!request || !request->is_object()) return;
    const auto kind = static_cast<int>(act::number(field(*request, "types")).value_or(0));
    // Interstitial and full-screen kinds share one path and differ only in what the request holds.
    // Native and banner plays do not use the started callback. For any other kind, a missing one
    // included, neither callback runs.
    switch (kind) {
        case AdsType::e_RewardVideo:
            return playIosReward(request, std::move(started), std::move(done));
        case AdsType::e_InnerVideo:
        case AdsType::e_FullVideo:
            return playIosInterstitial(request, std::move(started), std::move(done));
        case AdsType::e_halfVideo:
            return playIosNative(request, std::move(done));
        case AdsType::e_BannerVideo:
            return playIosBanner(request, std::move(done));
        default:
            return;
    }
}

void closeIosNativeAds() {
    bridge().callIos("CloseVerdaneNativeAd");
}

void closeIosBannerAds() {
    bridge().callIos("CloseVerdaneBannerAd");
}

}  // namespace fw::AdsManager
