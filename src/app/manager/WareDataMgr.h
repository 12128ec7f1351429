// The warehouse: how many of each ingredient and of each dish the player holds. Every
// change is stored at once in the player's record "ware" and announced on the bus
// ("foodItemData", "greensItemData") so that open screens redraw. No count is negative.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "app/manager/FarmServices.h"
#include "engine/base/Json.h"

namespace fw {

// The two kinds of stock.
namespace E_WareType {
inline constexpr int Food = 1, Greens = 2;
}

class WareDataMgr {
  public:
    static constexpr const char* kName = "WareDataMgr";
    static constexpr const char* kRecord = "ware";

    using Counts = std::map<int, std::int64_t>;

    WareDataMgr();
    WareDataMgr(const WareDataMgr&) = delete;
    WareDataMgr& operator=(const WareDataMgr&) = delete;

    FarmLinks& links() { return links_; }

    // Empties both maps, nothing read (every login).
    void reset();
    const Counts& getFoodItems() const { return foods_; }
    std::int64_t getFoodCount(int id) const;
    // Adds a signed amount (a result below 0 is 0), saves, emits "foodItemData" (id, amount).
    void addFoodCount(int id, std::int64_t amount = 1);
    // Entries {id, count} (one, or a list); those lacking either are skipped. Saves and
    // emits "foodItemData" without arguments once, when something changed.
    void batchAddFondCount(const eng::Json& entries);
    const Counts& getGreensItems() const { return greens_; }
    std::int64_t getGreensCount(int id) const;
    // Adds a signed amount (a result below 0 is 0), saves, emits "greensItemData" (id).
    void addGreensCount(int id, std::int64_t amount = 1);

    // Reads the record; `done` runs once the read has answered.
    void readData(std::function<void()> done = {});
    void saveData();

  private:
    static void add(Counts& counts, int id, std::int64_t amount);

    Counts foods_;
    Counts greens_;
    FarmLinks links_;
    FarmRecord record_;
};

}  // namespace fw
