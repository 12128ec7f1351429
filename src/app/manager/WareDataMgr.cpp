/*
 * Keeps the warehouse's food and greens counts by id in memory and mirrors both maps in one stored
 * record. A change is applied, saved and only then announced, so listeners that ask back get the
 * new count. Reading the record replaces both maps and raises no event; its end is told through
 * the callback alone.
 */
#include "app/manager/WareDataMgr.h"

#include <charconv>
#include <string>

#include "G.h"
#include "Log.h"
#include "app/manager/DataEvents.h"
#include "mvc/AppBase.h"
#include "mvc/Bus.h"

namespace fw {

using eng::Json;

namespace {

// A map of the record: member names are ids in decimal digits.
WareDataMgr::Counts countsOf(const Json& map) {
    WareDataMgr::Counts counts;
    if (!map.is_object()) return counts;
    for (const auto& [key, value] : map.items()) {
        int id = 0;
        auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), id);
        // The whole name must be a number that fits an int: "12" is taken, "12x" or an empty name
        // is skipped.
        if (ec != std::errc() || end != key.data() + key.size()) continue;
        counts[id] = std::max<std::int64_t>(0, wholeNumber(value));
    }
    return counts;
}

Json recordOf(const WareDataMgr::Counts& counts) {
    Json map = Json::object();
    for (const auto& [id, count] : counts) map[std::to_string(id)] = count;
    return map;
}

// Looks up without operator[], which would add a zero entry for each id asked about and so put it
// into the next save.
std::int64_t countIn(const WareDataMgr::Counts& counts, int id) {
    auto it = counts.find(id);
    return it == counts.end() ? 0 : it->second;
}

}  // namespace

WareDataMgr::WareDataMgr() : links_(FarmLinks::defaults()), record_(kRecord, links_) {}

void WareDataMgr::reset() {
    foods_.clear();
    greens_.clear();
    record_.forget();
}

void WareDataMgr::add(Counts& counts, int id, std::int64_t amount) {
    // An unknown id starts at 0. Amounts may be negative: 3 with -5 gives -2, which is logged and
    // kept as 0.
    std::int64_t& count = counts[id];
    count += amount;
    if (count < 0) {
        log_error("warehouse count below 0, kept at 0:", id, amount);
        count = 0;
    }
}

std::int64_t WareDataMgr::getFoodCount(int id) const {
    return countIn(foods_, id);
}

std::int64_t WareDataMgr::getGreensCount(int id) const {
    return countIn(greens_, id);
}

void WareDataMgr::addFoodCount(int id, std::int64_t amount) {
    add(foods_, id, amount);
    saveData();
    // The event carries the amount asked for, even when the count stopped at 0 before using all of
    // it.
    bus::notify(kFoodItemData, FoodChange{id, amount});
}

void WareDataMgr::addGreensCount(int id, std::int64_t amount) {
    add(greens_, id, amount);
    saveData();
    bus::notify(kGreensItemData, id);
}

void WareDataMgr::batchAddFondCount(const Json& entries) {
    // A single entry may come without a list around it.
    const Json list = entries.is_object() ? Json::array({entries}) : entries;
    if (!list.is_array()) return;
    bool changed = false;
    for (const Json& e : list) {
        if (!e.is_object() || !e.contains("id") || !e.contains("count")) continue;
        if (!e["id"].is_number() || !e["count"].is_number()) continue;
        add(foods_, static_cast<int>(wholeNumber(e["id"])), wholeNumber(e["count"]));
        changed = true;
    }
    // When no entry was usable there is nothing to save or announce. Otherwise the whole batch
    // costs one save and one event.
    if (!changed) return;
    saveData();
    // No single change is named, which tells listeners that several foods may have changed.
    bus::notify(kFoodItemData, std::nullopt);
}

void WareDataMgr::readData(std::function<void()> done) {
    record_.read([this, done = std::move(done)](const records::Download& d) {
        // A failed download keeps the counts in memory; one that succeeds but finds no record
        // leaves both maps empty.
        if (!d.failed()) {
            foods_.clear();
            greens_.clear();
            if (d.stored() && d.value.is_object()) {
                foods_ = countsOf(d.value.value("foodItems", Json()));
                greens_ = countsOf(d.value.value("greensItems", Json()));
            }
        }
        // Runs after a failure too, and is not told which case it was.
        if (done) done();
    });
}

void WareDataMgr::saveData() {
    record_.save({{"foodItems", recordOf(foods_)}, {"greensItems", recordOf(greens_)}});
}

}  // namespace fw
