/*
 * Turns the login's downloads into facility levels, video counts and unlock lists, and uploads
 * changes as whole records. Each of these three records has a gate that notes how its download
 * went, and later changes ask it before uploading, so that defaults filled in after a failed read
 * do not replace what the server holds. The limits must be applied before the counts, since the
 * zeroed count table takes its keys from them. A bonus joins two sources: the player's level
 * selects the entry in the facility row's config.
 */
#include "app/manager/ParkResources.h"

#include <algorithm>
#include <cmath>

#include "G.h"
#include "Log.h"
#include "app/manager/DataEvents.h"
#include "app/manager/ServerClock.h"
#include "mvc/AppBase.h"
#include "mvc/Bus.h"

namespace fw {

using eng::Json;

namespace {

// Entry `pos` of a list counted from 1, or nullptr.
const Json* at1(const Json& list, long pos) {
    // The range check comes before the cast, since a position of 0 or less would wrap to a huge
    // unsigned index.
    if (!list.is_array() || pos < 1 || pos > static_cast<long>(list.size())) return nullptr;
    return &list[static_cast<std::size_t>(pos - 1)];
}

std::optional<double> numberAt1(const Json& list, long pos) {
    const Json* v = at1(list, pos);
    if (!v || !v->is_number()) return std::nullopt;
    return v->get<double>();
}

// A missing or non-numeric member reads as 0, which backRestWatchAds() takes to mean no limit.
double numberIn(const Json& obj, const std::string& key) {
    if (!obj.is_object()) return 0;
    auto it = obj.find(key);
    return it != obj.end() && it->is_number() ? it->get<double>() : 0;
}

std::vector<int> defaultLevels() {
    return std::vector<int>(ParkResources::kFacilities, 1);
}

}  // namespace

// ---- park facilities

void ParkResources::setParkManageConfig(const NetReply& reply) {
    auto d = records::readDownload(reply);
    ParkManageData = d.stored() && d.value.is_array() ? d.value : Json::array();
}

void ParkResources::setParkLevel(const NetReply& reply) {
    auto d = records::readDownload(reply);
    // The gate sees the download itself, before defaults stand in for it and the two can no longer
    // be told apart.
    parkLevelGate_.noteRead(d);
    std::vector<int> levels;
    if (d.stored() && d.value.is_array()) {
        for (const Json& v : d.value) {
            // An unusable entry becomes level 1 instead of being left out, so the facilities after
            // it keep their positions: [2, "x", 3] gives 2, 1, 3.
            levels.push_back(v.is_number() ? static_cast<int>(std::lround(v.get<double>())) : 1);
        }
    }
    parkLevleData = levels.empty() ? defaultLevels() : std::move(levels);
}

int ParkResources::getSomeThingLevel(int index) const {
    if (!parkLevleData || index < 1 || index > static_cast<int>(parkLevleData->size())) return 1;
    return (*parkLevleData)[static_cast<std::size_t>(index - 1)];
}

void ParkResources::setSomeThingLevel(int index, int level) {
    if (index < 1) return;
    if (!parkLevleData) parkLevleData = defaultLevels();
    // Growing the list fills the gap with level 1: setting facility 6 in a list of 4 leaves
    // facility 5 at 1.
    if (index > static_cast<int>(parkLevleData->size())) {
        parkLevleData->resize(static_cast<std::size_t>(index), 1);
    }
    (*parkLevleData)[static_cast<std::size_t>(index - 1)] = level;
    // A closed gate holds back only the upload; the new level still counts in this session and the
    // event still goes out.
    if (parkLevelGate_.mayUpload()) {
        owner_.saveDataToServer(Json(*parkLevleData), records::kParkLevel);
    } else {
        log("park levels not uploaded: the stored levels were not read in this login");
    }
    bus::notify(kSomeThingUpLevel, index);
}

std::optional<double> ParkResources::bonusAt(int index, int level) const {
    const Json* row = at1(ParkManageData, index);
    if (!row || !row->is_object() || !row->contains("config")) return std::nullopt;
    return numberAt1((*row)["config"], level);
}

// An index past the end is taken as the last facility, unlike in backRealAddCoin(), which then
// returns the coins unchanged.
std::optional<double> ParkResources::getSomeThingAddtionRatio(std::optional<int> index) const {
    if (!parkLevleData || parkLevleData->empty()) return std::nullopt;
    int i = index.value_or(1);
    i = std::min(i, static_cast<int>(parkLevleData->size()));
    if (i < 1) return std::nullopt;
    return bonusAt(i, getSomeThingLevel(i));
}

double ParkResources::backRealAddCoin(std::optional<int> index, const Json& coins) const {
    const double value = coins.is_number() ? coins.get<double>() : 0;
    const int i = index.value_or(1);
    if (!parkLevleData || i < 1 || i > static_cast<int>(parkLevleData->size())) return value;
    auto bonus = bonusAt(i, getSomeThingLevel(i));
    if (!bonus) return value;
    // The bonus is a percentage: 150 coins with a bonus of 15 give 172.5, rounded down to 172.
    return std::floor(value * (100 + *bonus) / 100);
}

// ---- video limits and counts

void ParkResources::setLimitAdvConfig(const NetReply& reply) {
    auto d = records::readDownload(reply);
    const Json* cfg = nullptr;
    if (d.stored() && d.value.is_object()) {
        auto it = d.value.find("advCfg");
        if (it != d.value.end() && it->is_object()) cfg = &*it;
    }
    LimitAdvConfig = cfg ? *cfg : Json::object();
}

double ParkResources::getLimitAdvConfig(std::optional<int> role) const {
    if (!role) return 0;
    double limit = numberIn(LimitAdvConfig, std::to_string(*role));
    // The scarecrow's bonus is added as a number of videos, not a percentage: a limit of 5 with a
    // bonus of 2 gives 7.
    if (*role == EC_UiType::addSpeed2 && parkLevleData) {
        const int scarecrow = EC_ParkArticle::daocaoren;
        limit += bonusAt(scarecrow, getSomeThingLevel(scarecrow)).value_or(0);
    }
    return limit;
}

void ParkResources::resetOtherDayData() {
    Json counts = Json::object();
    // Roles without a configured limit get no key here, and addAdvWatchNum() skips a role that has
    // no key.
    for (const auto& [role, limit] : LimitAdvConfig.items()) counts[role] = 0;
    advWatchNumConfig = std::move(counts);
}

void ParkResources::setadvWatchNumConfig(const NetReply& reply) {
    // The zeros come first, so each early exit below leaves a fresh day instead of earlier counts.
    resetOtherDayData();
    auto d = records::readDownload(reply);
    advWatchGate_.noteRead(d);
    if (!d.stored() || !d.value.is_object()) return;
    const double passTime = std::floor(eng::json::getNumber(d.value, "passTime"));
    const auto today = ServerClock::dayNumber(owner_.currentServerTime());
    auto tab = d.value.find("tab");
    // The stored counts are taken only if their time falls on the server's current day;
    // yesterday's record leaves the zeros in place.
    if (ServerClock::dayNumber(passTime) == today && tab != d.value.end() && tab->is_object()) {
        advWatchNumConfig = *tab;
    }
}

double ParkResources::getadvWatchNum(std::optional<int> role) const {
    return role ? numberIn(advWatchNumConfig, std::to_string(*role)) : 0;
}

void ParkResources::addAdvWatchNum(std::optional<int> role) {
    if (!role) return;
    auto it = advWatchNumConfig.find(std::to_string(*role));
    if (it == advWatchNumConfig.end()) return;
    *it = (it->is_number() ? it->get<double>() : 0) + 1;
    // The count has already gone up in memory, so the limit holds for this session even without
    // the upload.
    if (!advWatchGate_.mayUpload()) {
        log("video counts not uploaded: today's stored counts were not read in this login");
        return;
    }
    // passTime dates the counts, and setadvWatchNumConfig() compares it with the current day at
    // the next read.
    Json record{{"tab", advWatchNumConfig}, {"passTime", owner_.currentServerTime()}};
    owner_.saveDataToServer(record, records::kAdvWatchNum);
}

// A limit of 5 with 3 videos watched leaves 2, and with 7 watched it leaves 0, never a negative
// number. A limit of 0 gives kUnlimited.
double ParkResources::backRestWatchAds(std::optional<int> role) const {
    if (!role) return kUnlimited;
    const double limit = getLimitAdvConfig(role);
    if (limit <= 0) return kUnlimited;
    return std::max(0.0, limit - getadvWatchNum(role));
}

// ---- unlocked kinds

void ParkResources::applyUnlockData(const NetReply& reply) {
    auto d = records::readDownload(reply);
    unlockGate_.noteRead(d);
    // A failed read must not pass for a new player, since the first list would then be uploaded
    // over the stored one.
    if (d.failed()) return;
    if (d.stored() && d.value.is_array()) {
        unlockState = d.value;
        return;
    }
    sendUnlockData();
}

void ParkResources::sendUnlockData() {
    Json lists = Json::array();
    // This order fixes the positions that getUnlockState() looks up by plant type, so an empty
    // list is still added to hold its place.
    for (int type : {EC_plantType::fish, EC_plantType::plants, EC_plantType::animal}) {
        Json list = Json::array();
        Json rows = owner_.kindsOfType(type);
        if (rows.is_array()) {
            for (const Json& row : rows) {
                list.push_back({{"isUnlock", eng::json::getInt(row, "isUnlock")},
                                {"id", eng::json::getInt(row, "id")}});
            }
        }
        lists.push_back(std::move(list));
    }
    unlockState = std::move(lists);
    // The list just built is complete, so the gate is opened by hand and later purchases can be
    // uploaded although nothing had been stored.
    unlockGate_.open();
    owner_.saveDataToServer(unlockState, records::kUnlock);
}

bool ParkResources::saveUnlockData() {
    if (!unlockGate_.mayUpload()) {
        log("unlocked kinds not uploaded: the stored list was not read in this login");
        return false;
    }
    owner_.saveDataToServer(unlockState, records::kUnlock);
    return true;
}

// Nothing means the kind is not listed, which differs from a listed kind whose isUnlock is 0.
std::optional<int> ParkResources::getUnlockState(int plantType, int kindId) const {
    const Json* list = at1(unlockState, plantType);
    if (!list || !list->is_array()) return std::nullopt;
    for (const Json& entry : *list) {
        if (eng::json::getInt(entry, "id", -1) == kindId) {
            return static_cast<int>(eng::json::getInt(entry, "isUnlock"));
        }
    }
    return std::nullopt;
}

// ---- free red packets

void ParkResources::setFreeRedPackRanges(const NetReply& reply) {
    auto d = records::readDownload(reply);
    // Without a usable download the ranges already in the table stay as they are.
    if (!d.stored() || !d.value.is_object()) return;
    for (const auto& [idText, range] : d.value.items()) {
        // JSON member names are text, so "12" is parsed to the number 12 for the comparison; a
        // name that is no number is skipped.
        auto id = eng::json::parse(idText);
        if (!id || !id->is_number()) continue;
        for (auto& [name, entry] : EC_ExtensionCfg().Free.entries) {
            if (entry && entry->id == id->get<double>()) entry->randArea = range;
        }
    }
}

// Levels and counts stay readable here, but with their gates forgotten they cannot be uploaded
// until they are read again.
void ParkResources::resetParkResources() {
    unlockState = Json::array();
    unlockGate_.forget();
    parkLevelGate_.forget();
    advWatchGate_.forget();
}

void ParkResources::forgetPlayer() {
    parkLevleData.reset();
    advWatchNumConfig = Json::object();
    unlockState = Json::array();
    parkLevelGate_.forget();
    advWatchGate_.forget();
    unlockGate_.forget();
}

}  // namespace fw
