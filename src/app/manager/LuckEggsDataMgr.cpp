/*
 * Runs the lucky-egg game, in which one play is one rewarded video. reqViewData fills `viewInfo`,
 * whose `today_surplus` holds the plays left, and reqOpenAward starts the video. The result does
 * not come back through that call but as a kWatchGuangGao event to onVideo, so listener() must
 * have run before a play. onVideo counts the play, turns the reply into an award level and three
 * symbols, and announces them. `bSmashing` is true from the start of the video until its failure
 * or result.
 */
#include "app/manager/LuckEggsDataMgr.h"

#include <algorithm>
#include <cmath>

#include "app/manager/ActivityEvents.h"
#include "app/manager/AdsManager.h"
#include "app/manager/AdsTools.h"
#include "app/manager/DataEvents.h"
#include "app/public/Enumerations.h"
#include "app/tools/Formatting.h"
#include "app/tools/SceneDelay.h"
#include "engine/base/Clock.h"
#include "mvc/Bus.h"

namespace fw {

namespace {

using eng::Json;

// The extension entry of the lucky-egg video as a request carries it.
Json labaEntry() {
    const ExtensionEntryPtr e = EC_ExtensionCfg().Adv.find("Laba");
    // Null tells isLabaRequest that there is no entry to compare with, so it then accepts no
    // request.
    if (!e) return nullptr;
    return Json{{"id", e->id}, {"source", e->source}, {"tip", e->tip}};
}

// The video event carries the request it belongs to; comparing the entry id keeps videos started
// for other purposes from counting as an egg play.
bool isLabaRequest(const Json& request) {
    const Json* ext = act::member(request, "extension");
    const Json laba = labaEntry();
    if (!ext || !ext->is_object() || laba.is_null()) return false;
    return act::number(act::field(*ext, "id")) == act::number(laba["id"]);
}

double numberAt(const Json& list, std::size_t i) {
    if (!list.is_array() || list.size() <= i) return 0;
    return act::number(list[i]).value_or(0);
}

}  // namespace

LuckEggsDataMgr::LuckEggsDataMgr() {
    reset();
}

// With `viewInfo` empty, reqOpenAward does nothing until the next info reply. The subscriptions
// are dropped too, so listener() must be called again.
void LuckEggsDataMgr::reset() {
    viewInfo = Json::object();
    bSmashing = false;
    recordData = Json::array();
    advListener = {};
    dayListener = {};
}

void LuckEggsDataMgr::listener() {
    // The two subscriptions are made and dropped together, so checking one is enough.
    if (advListener.get().valid()) return;
    advListener = act::listen(kWatchGuangGao,
                              life_.bind([this](const NetReply& reply, const AdRequest& request) {
                                  onVideo(reply, request);
                              }));
    dayListener = act::listen(kNeedZeroRefresh, life_.bind([this] { onDayChange(); }));
}

int LuckEggsDataMgr::getLastTimes() const {
    const Json* surplus = act::member(viewInfo, "today_surplus");
    return surplus ? static_cast<int>(act::wholeNumber(act::field(*surplus, "molecule", 0))) : 0;
}

// Creates `today_surplus` when it is missing, after which the checks for its presence in
// reqOpenAward and reqViewData succeed.
void LuckEggsDataMgr::setLastTimes(double left) {
    viewInfo["today_surplus"]["molecule"] = left;
}

double LuckEggsDataMgr::getPoolScore() const {
    return act::wholeNumber(act::field(viewInfo, "pool", 0));
}

std::optional<Json> LuckEggsDataMgr::getPrvUserInfo() const {
    const Json* last = act::member(viewInfo, "last_player");
    // A missing or non-positive time means there is no last player to show.
    if (!last || act::number(act::field(*last, "tm")).value_or(0) <= 0) return std::nullopt;
    return *last;
}

void LuckEggsDataMgr::reqViewData() {
    if (!links_.send) return;
    links_.send("laba", "info", Json::object(), life_.bind([this](const NetReply& reply) {
        if (!links::hasData(reply) || !reply.data->is_object()) {
            links::serverError(reply, links::showServerError);
            return;
        }
        // Once a count is held, it outlives later info replies: with 2 held and 3 in the reply, 2
        // stays. It has to be read before `viewInfo` is replaced.
        std::optional<int> heldLeft;
        if (act::member(viewInfo, "today_surplus")) heldLeft = getLastTimes();
        viewInfo = *reply.data;
        if (heldLeft) setLastTimes(*heldLeft);
        Json& last = viewInfo["last_player"];
        if (!last.is_object()) last = Json::object();
        const Json* name = act::member(last, "name");
        if (!name || (name->is_string() && name->get<std::string>().empty())) {
            last["name"] = "zu";
            last["value"] = 10000;
            last["tm"] = eng::clock().wall();
        }
        bus::notify(kUpdateLuckEggsData);
    }));
}

// A failed reply keeps the earlier records, while a reply without an item list empties them. The
// update event goes out in either case.
void LuckEggsDataMgr::reqRecordData() {
    if (!links_.send) return;
    links_.send("laba", "log", Json::object(), life_.bind([this](const NetReply& reply) {
        if (links::hasData(reply)) {
            const Json* items = act::member(*reply.data, "item");
            recordData = items && items->is_array() ? *items : Json::array();
        } else {
            links::serverError(reply, links::showServerError);
        }
        bus::notify(kUpdateLuckEggsRecord);
    }));
}

void LuckEggsDataMgr::reqOpenAward() {
    if (!act::member(viewInfo, "today_surplus")) return;
    if (!checkCanSmash()) {
        bus::notify(kUpdateEggLastTimes);
        return;
    }
    // Set before the ad is requested, so that a failure answered immediately can still clear it.
    bSmashing = true;
    const AdRequest request =
        makeAdRequest({{"types", AdsManager::AdsType::e_RewardVideo}, {"extension", labaEntry()}});
    tools::showAds(request, life_.bind([this](const tools::AdAnswer& answer) {
        // A shown ad is not yet a result: `bSmashing` stays set until onVideo receives the
        // server's reply.
        if (answer.ok) return;
        bSmashing = false;
        bus::notify(kSmashFaild);
    }));
}

void LuckEggsDataMgr::onVideo(const NetReply& reply, const AdRequest& request) {
    if (!request || !isLabaRequest(*request)) return;
    bSmashing = false;
    if (!links::hasData(reply)) {
        links::serverError(reply, links::showServerError);
        // The server's word that no plays are left overrides the local count; other errors leave
        // it alone.
        if (reply.errCode() == kNoPlaysLeft) {
            setLastTimes(0);
            bus::notify(kUpdateEggLastTimes);
        }
        bus::notify(kSmashFaild);
        return;
    }
    setLastTimes(std::max(0, getLastTimes() - 1));
    bus::notify(kUpdateEggLastTimes);

    const Json& data = *reply.data;
    Json award = act::field(data, "award", Json::object());
    if (!award.is_object()) award = Json::object();
    // Both kinds of money are merged into `redpack`. With redpack 30, savecoin 20 and a first
    // extension value of 10, the award shows 50 and `count` becomes 60; the second extension value
    // is the pool multiplier.
    const double redpack = act::number(act::field(award, "redpack", 0)).value_or(0) +
                           act::number(act::field(award, "savecoin", 0)).value_or(0);
    award["redpack"] = redpack;
    const Json extension = act::field(data, "extension", Json::array());
    const double count = numberAt(extension, 0) + redpack;
    const double multi = numberAt(extension, 1);

    const Outcome outcome = calculateAwardLevel(multi, count);
    const Json winLog = outcome.winLog ? Json(*outcome.winLog) : Json(nullptr);
    const Json symbols = calculateItemList(outcome.level);
    act::emitFirstHeard({kSmashSuccess.entry(symbols, award, winLog, data),
                         kOpenSmashEggsAward.entry(award, winLog, data)});
}

void LuckEggsDataMgr::onDayChange() {
    // The surplus is looked up when the delay ends, since an info reply may have replaced
    // `viewInfo` in those 3 seconds. The `contains` test keeps the lookup from creating an empty
    // entry.
    tools::delayOnRunningScene(3.f, life_.bind([this] {
        Json* surplus = viewInfo.contains("today_surplus") ? &viewInfo["today_surplus"] : nullptr;
        if (!surplus || !surplus->is_object()) return;
        (*surplus)["molecule"] = act::field(*surplus, "denominator", 0);
        bus::notify(kUpdateEggLastTimes);
    }));
}

// The first matching row wins. A row with a multiplier needs an exact match and ignores the count;
// a row with only a count accepts that amount or more, so such rows must run from the highest
// threshold down. With no match the default outcome is returned.
LuckEggsDataMgr::Outcome LuckEggsDataMgr::calculateAwardLevel(double multi, double count) {
    for (const AwardLevel& row : AwardLevelCfg) {
        const bool match = row.multi ? multi == *row.multi : row.count && count >= *row.count;
        if (!match) continue;
        Outcome o{row.level, std::nullopt};
        if (row.winLog) o.winLog = std::string(*row.winLog);
        return o;
    }
    return {};
}

std::vector<int> LuckEggsDataMgr::calculateItemList(int level) {
    std::vector<int> items;
    auto fill = [&](int symbol, int n) {
        items.insert(items.end(), static_cast<std::size_t>(n), symbol);
    };
    switch (level) {
        case E_AwardLevels::OneMan:
            fill(E_ItemValue::Man, 1);
            break;
        case E_AwardLevels::TwoMan:
            fill(E_ItemValue::Man, 2);
            break;
        case E_AwardLevels::ThreeMan:
            fill(E_ItemValue::Man, 3);
            break;
        case E_AwardLevels::OneRed:
            fill(E_ItemValue::Red, 1);
            break;
        case E_AwardLevels::TwoRed:
            fill(E_ItemValue::Red, 2);
            break;
        case E_AwardLevels::ThreeRed:
            fill(E_ItemValue::Red, 3);
            break;
        default:
            break;
    }
    // Pads the result to three symbols: TwoRed gives Red, Red, Other, and an unknown level gives
    // three Other.
    fill(E_ItemValue::Other, 3 - static_cast<int>(items.size()));
    return items;
}

// Relies on the first three table rows having a multiplier. The first one not above `multi` gives
// the title, and a value below them all falls back to the title of row 0.
std::pair<std::string, std::string> LuckEggsDataMgr::getMultiTitle(double multi) {
    std::string title = AwardLevelCfg[0].title;
    for (std::size_t i = 0; i < 3; ++i) {
        if (*AwardLevelCfg[i].multi <= multi) {
            title = AwardLevelCfg[i].title;
            break;
        }
    }
    return {tools::plainNumber(multi) + "%红包池", title};
}

// Rows from index 3 on must have a count, as it is read unchecked. A count below every threshold
// gives an empty title.
std::string LuckEggsDataMgr::getCountTitle(double count) {
    for (std::size_t i = 3; i < AwardLevelCfg.size(); ++i) {
        if (*AwardLevelCfg[i].count <= count) return AwardLevelCfg[i].title;
    }
    return {};
}

}  // namespace fw
