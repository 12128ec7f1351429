/*
 * Moves a fixed row of stoves from locked to free to cooking to finished and back to free, with
 * indexes counted from 1. makeGreens stores the nominal time and the server time at the start; the
 * time left is worked out from these two when asked for, so no timer runs here. updateStoveInfo
 * turns passed time into the finished state, which recvStoveGreens needs before it pays out.
 * Changes go into stoves_ first and are then written as one whole record by saveData; readData
 * rebuilds the row from that record.
 */
#include "app/manager/StoveDataMgr.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "G.h"
#include "Log.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/DataEvents.h"
#include "app/manager/GreensDataMgr.h"
#include "app/manager/WareDataMgr.h"
#include "app/models/MainGame.h"
#include "app/public/Enumerations.h"
#include "mvc/AppBase.h"
#include "mvc/Bus.h"

namespace fw {

using eng::Json;

namespace {

StoveInfo newStove(int idx) {
    return {idx <= 2 ? StoveState::free : StoveState::lock, std::nullopt};
}

std::optional<MakeInfo> makeInfoOf(const Json& j) {
    if (!j.is_object()) return std::nullopt;
    auto number = [&](const char* key) -> std::optional<double> {
        auto it = j.find(key);
        if (it == j.end() || !it->is_number()) return std::nullopt;
        return it->get<double>();
    };
    // One missing or mistyped field rejects the whole dish, so no half-filled one reaches the time
    // sums.
    auto id = number("greensId"), begin = number("beginTime"), time = number("makeTime");
    if (!id || !begin || !time) return std::nullopt;
    return MakeInfo{static_cast<int>(wholeNumber(*id)), *begin, *time};
}

// A stored stove; nothing when it is not one (its position then takes a new stove).
std::optional<StoveInfo> stoveOf(const Json& j) {
    if (!j.is_object()) return std::nullopt;
    auto state = j.find("state");
    if (state == j.end() || !state->is_number_integer()) return std::nullopt;
    StoveInfo s{state->get<int>(), makeInfoOf(j.value("makeInfo", Json()))};
    if (s.state < StoveState::lock || s.state > StoveState::over) return std::nullopt;
    // A dish in the making needs what it is: without it the stove is free again.
    if (s.state >= StoveState::make && !s.makeInfo) s = {StoveState::free, std::nullopt};
    if (s.state < StoveState::make) s.makeInfo.reset();
    return s;
}

WareDataMgr* warehouse() {
    return farmGameReady() ? &G::MainGame().get<WareDataMgr>() : nullptr;
}

}  // namespace

Json StoveInfo::toJson() const {
    Json j = {{"state", state}};
    if (makeInfo) {
        j["makeInfo"] = {{"greensId", makeInfo->greensId},
                         {"beginTime", makeInfo->beginTime},
                         {"makeTime", makeInfo->makeTime}};
    }
    return j;
}

StoveDataMgr::StoveDataMgr() : links_(FarmLinks::defaults()), record_(kRecord, links_) {
    reset();
}

void StoveDataMgr::reset() {
    stoves_.clear();
    for (int i = 1; i <= stoveCount; ++i) stoves_.push_back(newStove(i));
    record_.forget();
}

const StoveInfo* StoveDataMgr::stove(int idx) const {
    if (idx < 1 || idx > static_cast<int>(stoves_.size())) return nullptr;
    return &stoves_[static_cast<std::size_t>(idx - 1)];
}

StoveInfo* StoveDataMgr::getStoveInfo(int idx) {
    return const_cast<StoveInfo*>(stove(idx));
}

std::optional<int> StoveDataMgr::getStoveState(int idx) const {
    const StoveInfo* s = stove(idx);
    return s ? std::optional<int>(s->state) : std::nullopt;
}

bool StoveDataMgr::ismakeStove() const {
    return std::any_of(stoves_.begin(), stoves_.end(),
                       [](const StoveInfo& s) { return s.state == StoveState::make; });
}

// The pointer goes into stoves_ and stays good until reset or applyRecord rebuilds the vector.
StoveInfo* StoveDataMgr::firstIn(int state) {
    for (StoveInfo& s : stoves_) {
        if (s.state == state) return &s;
    }
    return nullptr;
}

void StoveDataMgr::unLockStove() {
    int idx = 0;
    if (StoveInfo* s = firstIn(StoveState::lock)) {
        s->state = StoveState::free;
        // The distance from the first element counts from 0, so the third stove gives 2 + 1 = 3.
        // With nothing locked idx stays 0, and the save and the event still follow.
        idx = static_cast<int>(s - stoves_.data()) + 1;
    }
    saveData();
    bus::notify(kUnlockStove, idx, true);
}

int StoveDataMgr::makeGreens(int greensId, bool byVideo) {
    StoveInfo* s = firstIn(StoveState::free);
    if (!s) {
        if (links_.toast) links_.toast("没有空闲的灶台了");
        return 0;
    }
    std::optional<GreensRow> dish;
    if (farmGameReady()) dish = G::MainGame().get<GreensDataMgr>().getConfigById(greensId);
    WareDataMgr* ware = warehouse();
    if (!dish || !ware) {
        if (links_.toast) links_.toast("菜肴配置错误" + std::to_string(greensId));
        return 0;
    }
    if (!byVideo) {
        // All ingredients are checked before any is taken, so a shortage in the last one leaves
        // the warehouse and the stove as they were.
        for (const FoodNeed& need : dish->foods) {
            if (ware->getFoodCount(need.id) < need.num) return -1;
        }
        Json taken = Json::array();
        for (const FoodNeed& need : dish->foods)
            taken.push_back({{"id", need.id}, {"count", -need.num}});
        ware->batchAddFondCount(taken);
    }
    s->state = StoveState::make;
    // The nominal time is kept and the bonus applied at each reading, so a bonus that changes
    // during cooking also changes the time left.
    s->makeInfo = MakeInfo{greensId, farmServerTime(), dish->makTime};
    const int idx = static_cast<int>(s - stoves_.data()) + 1;

    bus::notify(kMakeCai);
    if (links_.setLongTask) links_.setLongTask(greensId, EC_LongTaskType::Dishes);
    if (links_.addTaskNum) links_.addTaskNum(kCookTask);
    saveData();
    return idx;
}

double StoveDataMgr::stoveBonus() const {
    if (!farmGameReady()) return 0;
    return G::BaseDataMgr().getSomeThingAddtionRatio(EC_ParkArticle::zaotai).value_or(0);
}

double StoveDataMgr::speedRatio() const {
    return (100 - stoveBonus()) / 100;
}

double StoveDataMgr::realMakeTime(double makeTime, double ratio) {
    return std::ceil(makeTime * ratio);
}

double StoveDataMgr::realMakeTime(const MakeInfo& info) const {
    return realMakeTime(info.makeTime, speedRatio());
}

// With a bonus of 50, a nominal 1001 seconds becomes ceil(500.5) = 501, so 200 seconds after the
// start 301 are left. Once the time has passed the result stays at 0, even while the state still
// says cooking.
double StoveDataMgr::getRestTime(int idx) const {
    const StoveInfo* s = stove(idx);
    if (!s || s->state != StoveState::make || !s->makeInfo) return 0;
    const double elapsed = farmServerTime() - s->makeInfo->beginTime;
    return std::max(0.0, realMakeTime(*s->makeInfo) - elapsed);
}

// Changes the states in memory without saving or notifying. A stored record may still say cooking:
// its beginTime lets this step find the dish finished again after the next read.
void StoveDataMgr::updateStoveInfo() {
    const double now = farmServerTime();
    for (StoveInfo& s : stoves_) {
        if (s.state != StoveState::make || !s.makeInfo) continue;
        if (now - s.makeInfo->beginTime >= realMakeTime(*s.makeInfo)) s.state = StoveState::over;
    }
}

void StoveDataMgr::overMakeGreens() {
    const double now = farmServerTime();
    for (StoveInfo& s : stoves_) {
        if (s.state != StoveState::make || !s.makeInfo) continue;
        const double rest = realMakeTime(*s.makeInfo) - (now - s.makeInfo->beginTime);
        // With no bonus, a dish of 1000 seconds begun 100 seconds ago has 900 left: the first
        // speed-up lowers makeTime to 400 and leaves 300, the second finishes it. Exactly 600 left
        // finishes at once.
        if (rest > kSpeedUpSeconds) {
            s.makeInfo->makeTime -= kSpeedUpSeconds;
        } else {
            s.state = StoveState::over;
        }
    }
    saveData();
    bus::notify(kRefreshAllStove);
}

std::optional<StoveDataMgr::Collected> StoveDataMgr::recvStoveGreens(int idx) {
    StoveInfo* s = getStoveInfo(idx);
    if (!s || s->state != StoveState::over || !s->makeInfo || !farmGameReady()) return std::nullopt;
    auto dish = G::MainGame().get<GreensDataMgr>().getConfigById(s->makeInfo->greensId);
    if (!dish) return std::nullopt;
    const int count =
        std::max(1, static_cast<int>(wholeNumber(dish->makNum ? Json(*dish->makNum) : Json())));
    // The id is read from makeInfo, so the dish must go into the warehouse before the stove is
    // emptied.
    G::MainGame().get<WareDataMgr>().addGreensCount(s->makeInfo->greensId, count);
    *s = {StoveState::free, std::nullopt};
    saveData();
    bus::notify(kRecvStove, idx);
    return Collected{dish->name, count};
}

void StoveDataMgr::applyRecord(const Json& record) {
    const Json list = record.is_object() ? record.value("stoveInfo", Json::array()) : Json::array();
    stoves_.clear();
    for (int i = 1; i <= stoveCount; ++i) {
        const std::size_t at = static_cast<std::size_t>(i - 1);
        // Entries are matched by position. A short list, a bad entry or a null record gives the
        // default stove there, and entries beyond the sixth are ignored.
        std::optional<StoveInfo> stored =
            list.is_array() && at < list.size() ? stoveOf(list[at]) : std::nullopt;
        stoves_.push_back(stored.value_or(newStove(i)));
    }
}

void StoveDataMgr::readData(std::function<void()> done) {
    record_.read([this, done = std::move(done)](const records::Download& d) {
        // A failed read keeps the stoves as they are, while an answer with nothing stored passes
        // null and puts all of them back to the defaults. done runs in both cases, so a caller
        // waiting on it goes on.
        if (!d.failed()) applyRecord(d.stored() ? d.value : Json());
        if (done) done();
    });
}

void StoveDataMgr::saveData() {
    Json list = Json::array();
    for (const StoveInfo& s : stoves_) list.push_back(s.toJson());
    record_.save({{"stoveInfo", std::move(list)}});
}

}  // namespace fw
