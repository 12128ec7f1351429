// The crop, animal and fish catalogue: the plant table's rows grouped by plant type, with
// lookups by id, by the ingredient a kind yields and at random, and a kind's growth time
// with the land bonus of the park facilities and its growth stage. It holds no player data.
//
// Lookups hand out the table's own rows: callers may write into them (the farm sets `num`)
// and every later lookup sees it.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "app/table/PlantTable.h"
#include "engine/base/Json.h"

namespace fw {

class PlantDataMgr {
  public:
    static constexpr const char* kName = "PlantDataMgr";
    // The countdown of nothing growing, also the growth time of a kind the table lacks.
    static constexpr double kMaxCd = 9999999999999.0;

    using Rows = std::vector<PlantRow*>;

    PlantDataMgr();
    PlantDataMgr(const PlantDataMgr&) = delete;
    PlantDataMgr& operator=(const PlantDataMgr&) = delete;

    // The lists by plant type, fish, crops and animals (index = type - 1).
    const std::array<Rows, 3>& getConfig() const { return byType_; }
    // The rows of a plant type; none for another number.
    const Rows& getConfigByType(int plantType) const;
    PlantRow* getConfigById(int plantType, int id) const;
    // A row of the type, each equally likely; nullptr when the type has none.
    PlantRow* getRandConfig(int plantType) const;
    // Growth time in seconds with the land bonus; kMaxCd for a kind the table lacks.
    double getTime(int plantType, int id) const;
    // The growth stage after `t` seconds of growing: t over a quarter of the growth time,
    // rounded up (0 at sowing, 4 in the last quarter).
    int getStageByCD(int plantType, int id, double t) const;
    std::optional<int> getIdBySid(int plantType, int sid) const;
    // {id, isUnlock} of every row of a type: the first unlock list of a new player.
    eng::Json getUnlockEntries(int plantType) const;
    void reset() {}

  private:
    std::vector<PlantRow> rows_;
    std::array<Rows, 3> byType_;
};

// Takes `seconds` off a countdown of something growing, never below 0; a speed-up stops at
// 1, so it never finishes the growing. True when the countdown was running and is now 0.
bool lowerCountdown(double& cd, double seconds, bool speedUp);

}  // namespace fw
