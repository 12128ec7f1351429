/*
 * Keeps the dish rows and one unlocked level per player. A dish's level is its position in `rows_`
 * plus 1; lookups, images, merging and the lock state all rest on that, so rows may be added at
 * the end but not reordered or removed. `readData` merges the server's rows and loads the level,
 * and lookups work out `lockState` afresh on each copy.
 */
#include "app/manager/GreensDataMgr.h"

#include <algorithm>
#include <string>

#include "G.h"
#include "Log.h"
#include "app/manager/DataEvents.h"
#include "engine/ui/SpriteFrame.h"
#include "mvc/AppBase.h"
#include "mvc/Bus.h"

namespace fw {

using eng::Json;

namespace {

std::string imageOf(std::size_t position) {
    return "greens/" + std::to_string(position) + ".png";
}

std::vector<FoodNeed> foodsOf(const Json& list) {
    std::vector<FoodNeed> foods;
    for (const Json& entry : list) {
        if (!entry.is_object()) continue;
        const FoodNeed need{static_cast<int>(wholeNumber(entry.value("id", Json()))),
                            static_cast<int>(wholeNumber(entry.value("num", Json())))};
        // An ingredient counts only with an id and a count above 0: a recipe never gives.
        if (need.id > 0 && need.num > 0) foods.push_back(need);
    }
    return foods;
}

// Every member of the server's row that the dish has overwrites it; a member of another
// type than the dish's field is left out.
void mergeInto(GreensRow& row, const Json& from) {
    for (const auto& [key, v] : from.items()) {
        if (key == "id" && v.is_number()) {
            // A changed id does not move the dish: `getConfigById` works from the position, so
            // 2003 still finds the third row.
            row.id = static_cast<int>(wholeNumber(v));
        } else if (key == "name" && v.is_string()) {
            row.name = v.get<std::string>();
        } else if (key == "coin" && v.is_number()) {
            row.coin = static_cast<int>(wholeNumber(v));
        } else if (key == "redpack" && v.is_number()) {
            row.redpack = static_cast<int>(wholeNumber(v));
        } else if (key == "makTime" && v.is_number()) {
            row.makTime = v.get<double>();
        } else if (key == "foods" && v.is_array()) {
            // Replaces the whole recipe instead of adding to it; an empty list leaves the dish
            // without ingredients.
            row.foods = foodsOf(v);
        } else if (key == "image" && v.is_string()) {
            row.image = v.get<std::string>();
        } else if (key == "makNum" && v.is_number()) {
            row.makNum = v.get<double>();
        }
    }
}

}  // namespace

// `record_` is built from `links_`, so `links_` has to stay declared before it in the class.
GreensDataMgr::GreensDataMgr()
    : rows_(makeGreensTable()), links_(FarmLinks::defaults()), record_(kRecord, links_) {
    for (std::size_t i = 0; i < rows_.size(); ++i) rows_[i].image = imageOf(i + 1);
    auto& cache = eng::SpriteFrameCache::getInstance();
    // The sprite frame cache is shared, so the sheet is loaded only if it is not there yet.
    if (!cache.isSpriteFramesWithFileLoaded("greens/Plist.plist")) {
        cache.addSpriteFramesWithFile("greens/Plist.plist");
    }
}

// The rows stay, so dishes merged from the resource outlive a change of login.
void GreensDataMgr::reset() {
    unlockLevel_ = 0;
    record_.forget();
}

GreensRow GreensDataMgr::copyOf(std::size_t index) const {
    GreensRow row = rows_[index];
    // True means unlocked, whatever the name suggests: at unlocked level 2, indexes 0 and 1 get
    // true and index 2 gets false.
    row.lockState = static_cast<int>(index + 1) <= unlockLevel_;
    return row;
}

std::vector<GreensRow> GreensDataMgr::getGreensList() const {
    std::vector<GreensRow> list;
    for (std::size_t i = 0; i < rows_.size(); ++i) list.push_back(copyOf(i));
    return list;
}

std::optional<GreensRow> GreensDataMgr::getConfigByLevel(int level) const {
    // Id 2000 becomes level 0 and finds nothing; 2001 is level 1, the row at index 0.
    if (level < 1 || level > static_cast<int>(rows_.size())) return std::nullopt;
    return copyOf(static_cast<std::size_t>(level - 1));
}

int GreensDataMgr::getRandMaxLevel() const {
    // Nothing random here: with 10 dishes, level 3 gives 4 and level 10 stays 10.
    return std::min(unlockLevel_ + 1, static_cast<int>(rows_.size()));
}

void GreensDataMgr::unlockByLevel(int level) {
    if (level > static_cast<int>(rows_.size())) return;
    // The level only rises and is saved only then, but the event below goes out also when the
    // level was already reached.
    if (level > unlockLevel_) {
        unlockLevel_ = level;
        saveData();
    }
    bus::notify(kUnlockGreens);
}

void GreensDataMgr::mergeRows(const Json& rows) {
    if (!rows.is_array()) return;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // One row is added per pass, so `rows_[i]` exists below. An entry past the end that is no
        // object still adds a dish with just its image, which keeps later positions right.
        if (i >= rows_.size()) {
            GreensRow added;
            added.image = imageOf(i + 1);
            rows_.push_back(std::move(added));
        }
        if (rows[i].is_object()) mergeInto(rows_[i], rows[i]);
    }
}

void GreensDataMgr::readData(std::function<void()> done) {
    readResourceAndRecord(
        links_, record_, kResource,
        [this](const records::Download& d) {
            if (d.stored()) mergeRows(d.value);
        },
        [this](const records::Download& d) {
            // Anything but a stored object leaves the level at 0.
            unlockLevel_ = 0;
            if (d.stored() && d.value.is_object()) {
                unlockLevel_ = static_cast<int>(wholeNumber(d.value.value("unlockLevel", Json())));
            }
        },
        std::move(done));
}

void GreensDataMgr::saveData() {
    record_.save({{"unlockLevel", unlockLevel_}});
}

}  // namespace fw
