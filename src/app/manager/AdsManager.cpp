// The report of a watched rewarded video (`finish` of `video`) and what its reply credits.
#include "app/manager/AdsManager.h"

#include <cmath>

#include "G.h"
#include "Log.h"
#include "app/manager/AdsGlobals.h"
#include "app/manager/BaseDataMgr.h"
#include "app/network/DeviceReports.h"
#include "app/network/HttpNetwork.h"
#include "app/public/AwardBook.h"
#include "app/public/Enumerations.h"
#include "app/tools/RewardFlight.h"
#include "config/NetConfig.h"
#include "engine/base/Clock.h"
#include "engine/platform/Platform.h"
#include "mvc/Bus.h"

namespace fw::AdsManager {

namespace {

using eng::Json;

// Granted without a play: the desktop build, or every advert hidden.
bool grantedWithoutPlay() {
    return eng::platform::target() == eng::platform::kWindows || G::NetConfig().HideAds;
}

// A missing member and one that act::number cannot read both come out as 0, so callers need no
// check of their own.
double numberOf(const Json& obj, std::string_view key) {
    const Json* v = act::member(obj, key);
    return v ? act::number(*v).value_or(0) : 0;
}

// The advert's value: its eCPM (yuan per thousand shows) times 10, the price of one show
// in ten-thousandths of a yuan.
double advertValue(const Json& req) {
    // Without a play there is no measured eCPM, so the configured TestEcpmRmb stands in for it. An
    // ecpmRmb of 25.5 gives 255; a request without one gives 0.
    const double ecpm =
        grantedWithoutPlay() ? G::NetConfig().TestEcpmRmb : numberOf(req, "ecpmRmb");
    return ecpm * 10;
}

std::string showId(const Json& req) {
    if (grantedWithoutPlay()) {
        // No network supplied an id here, so one is built from the player and the whole second:
        // uid 1234 at 1700000000.8 gives acs12341700000000.
        const auto now = static_cast<std::int64_t>(std::floor(eng::clock().wall()));
        return "acs" + std::to_string(links::ownUid()) + std::to_string(now);
    }
    const Json* v = act::member(req, "showID");
    if (v && v->is_string()) return v->get<std::string>();
    // A numeric id loses its fraction; a null one, which an iOS result can leave, falls through to
    // the empty text below.
    if (v && v->is_number()) return std::to_string(static_cast<std::int64_t>(v->get<double>()));
    return {};
}

// The reward source of the request's extension entry, which tells the server what the video
// pays for (the lucky eggs' prize); 0 without one.
double rewardSource(const Json& req) {
    const Json* ext = act::member(req, "extension");
    return ext && ext->is_object() ? numberOf(*ext, "source") : 0;
}

// adv_location is the value rounded to the nearest whole number, halves going up, and never below
// 0: 255.4 gives 255 and 255.5 gives 256.
Json reportRecord(const Json& req, int click, double value) {
    Json info{{"provider_id", act::wholeNumber(act::field(req, "adsTypes", 0))},
              {"adc_type", AdsType::e_RewardVideo},
              {"click", click},
              {"time", 0},
              {"os_type", 0},
              {"adv_location", std::max(0.0, std::floor(value + 0.5))},
              {"adv_show_id", showId(req)},
              {"extension", rewardSource(req)}};
    return {{"info", info}};
}

// The fly items of the award, by the role that asked for the video.
FlyAwardList awardFlight(int role, const Json& award) {
    FlyAwardList items;
    // Which amounts fly depends on the role: dailyTask, girlGift and getGfit fly nothing,
    // plantGift only savecoin, and other roles all three amounts. The rest of the reply is applied
    // whatever the role.
    if (role == EC_UiType::dailyTask || role == EC_UiType::girlGift) return items;
    auto add = [&](int kind, const char* key) {
        const double amount = numberOf(award, key);
        if (amount <= 0) return;
        FlyAwardItem item;
        item.uiType = kind;
        item.count = amount;
        items.push_back(std::move(item));
    };
    if (role != EC_UiType::getGfit) add(awards::flyKindOf("video.finish.savecoin"), "savecoin");
    if (role != EC_UiType::getGfit && role != EC_UiType::plantGift) {
        add(awards::flyKindOf("video.finish.redpack"), "redpack");
        add(awards::flyKindOf("video.finish.cashcoin"), "cashcoin");
    }
    return items;
}

// Booleans and numbers decide; null and texts are false, even the text "true".
bool truthy(const Json* v) {
    if (!v) return false;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number()) return v->get<double>() != 0;
    return false;
}

void applyReport(const Json& data, const AdRequest& request) {
    BaseDataMgr& base = G::BaseDataMgr();
    // Each progress pair is written only when the reply carries it, so a reply without one keeps
    // the counts already held.
    if (const Json* acc = act::member(data, "day_video_progress_acc")) {
        base.setTodayWatchVideoAcc(numberOf(*acc, "molecule"));
        base.setDayTotalVideoAcc(numberOf(*acc, "denominator"));
    }
    if (const Json* mac = act::member(data, "day_video_progress_mac")) {
        base.setTodayWatchVideoMac(numberOf(*mac, "molecule"));
        base.setDayTotalVideoMac(numberOf(*mac, "denominator"));
    }
    const int role = static_cast<int>(act::wholeNumber(act::field(*request, "uiType", 0)));
    const Json award = act::field(data, "award", Json::object());
    FlyAwardList items = awardFlight(role, award);
    if (!items.empty()) tools::onLimitedTimeLayer(std::move(items));
    // The watch is counted here, on a reply with data, even when its award is empty.
    base.addWatchVideo();
    base.addAdvWatchNum(role);
    if (truthy(act::member(data, "risk"))) {
        auto& devices = G::HttpNetwork().devices();
        if (eng::platform::name() == "ios") {
            devices.postIosShuZiCDID();
        } else {
            devices.postAliYunDeviceToken();
        }
    }
    if (const Json* roleInfo = act::member(award, "role")) {
        if (const Json* exp = act::member(*roleInfo, "experience")) base.setExp(*exp);
        base.setLevel(static_cast<int>(act::wholeNumber(act::field(*roleInfo, "level", 0))));
    }
}

}  // namespace

ActivityLinks& links() {
    return G::AdsGlobals().links;
}

void saveData(const AdRequest& request, int click) {
    if (!request || !request->is_object()) return;
    // The mark lives in the shared record, so a second call with the same request stops here,
    // whichever screen or listener makes it.
    if (truthy(act::member(*request, "isNotifyServer"))) return;
    const int kind = static_cast<int>(act::wholeNumber(act::field(*request, "types", 0)));
    // Types 2 to 5 are not reported; 1 passes, and so does a request without types, which reads as
    // 0.
    if (kind >= AdsType::e_BannerVideo && kind <= AdsType::e_FullVideo) return;

    const double value = advertValue(*request);
    // The value is handed over before the send, so it does not wait for the reply or depend on its
    // success.
    if (G::hasFrame()) G::BaseDataMgr().addWatchVideoForApi(value);
    const Json record = reportRecord(*request, click, value);
    // Marked before the send: a refusal answers at once, and its listeners may report again.
    (*request)["isNotifyServer"] = true;
    if (!links().send) return;
    links().send("video", "finish", record, [request](const NetReply& reply) {
        // The data is applied before the listeners run, so they see the new counts. They are told
        // of a failed reply too; the captured request keeps the record alive until then.
        if (links::hasData(reply) && G::hasFrame()) applyReport(*reply.data, request);
        bus::notify(kWatchGuangGao, reply, request);
    });
}

}  // namespace fw::AdsManager
