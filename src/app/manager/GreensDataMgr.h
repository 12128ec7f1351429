// The dishes catalogue ("greens") with the player's unlocked dish level. The dishes come
// from the built-in table; the server resource "greens.json" may change rows and add
// dishes beyond the table (for the rest of the run). The unlocked level is the record
// "greens" of the player. Lookups hand out copies, each with its `lockState`.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "app/manager/FarmServices.h"
#include "app/table/GreensTable.h"
#include "engine/base/Json.h"

namespace fw {

class GreensDataMgr {
  public:
    static constexpr const char* kName = "GreensDataMgr";
    static constexpr const char* kRecord = "greens";
    static constexpr const char* kResource = "greens.json";
    // A dish's level is its id minus this.
    static constexpr int kIdBase = 2000;

    GreensDataMgr();
    GreensDataMgr(const GreensDataMgr&) = delete;
    GreensDataMgr& operator=(const GreensDataMgr&) = delete;

    FarmLinks& links() { return links_; }

    // Unlocked level 0, nothing read (every login).
    void reset();
    std::vector<GreensRow> getGreensList() const;
    std::optional<GreensRow> getConfigByLevel(int level) const;
    std::optional<GreensRow> getConfigById(int id) const { return getConfigByLevel(id - kIdBase); }
    int getUnlockLevel() const { return unlockLevel_; }
    // The next level to unlock, at most the last dish's.
    int getRandMaxLevel() const;
    // Raises the unlocked level to `level` (saved) and emits "unlockGreens"; a level past
    // the last dish does nothing.
    void unlockByLevel(int level);
    void unlockById(int id) { unlockByLevel(id - kIdBase); }
    // Merges "greens.json" and reads the record; `done` runs once both have answered.
    void readData(std::function<void()> done = {});
    void saveData();

    // Merges the dish rows of the resource, position by position (from 1).
    void mergeRows(const eng::Json& rows);

  private:
    GreensRow copyOf(std::size_t index) const;

    std::vector<GreensRow> rows_;
    int unlockLevel_ = 0;
    FarmLinks links_;
    FarmRecord record_;
};

}  // namespace fw
