/*
 * Sorts the plant table's rows by plant type once, at construction, and answers the lookups from
 * those lists. Growth time builds on the lookup by id, and the growth stage on the growth time.
 * The lists point into the manager's own row vector, so it must not grow or shrink afterwards.
 */
#include "app/manager/PlantDataMgr.h"

#include <algorithm>
#include <cmath>

#include "G.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/FarmServices.h"
#include "app/models/MainGame.h"
#include "app/public/Enumerations.h"
#include "engine/base/Random.h"

namespace fw {

namespace {

// The land facility's percent cut from growth times; nothing before the park is known.
std::optional<double> landBonus() {
    if (!farmGameReady()) return std::nullopt;
    return G::BaseDataMgr().getSomeThingAddtionRatio(EC_ParkArticle::land);
}

}  // namespace

PlantDataMgr::PlantDataMgr() : rows_(makePlantTable()) {
    for (PlantRow& row : rows_) {
        // A row of a type outside this range lands in no list, so no lookup finds it.
        if (row.type >= EC_plantType::fish && row.type <= EC_plantType::animal) {
            byType_[static_cast<std::size_t>(row.type - 1)].push_back(&row);
        }
    }
}

const PlantDataMgr::Rows& PlantDataMgr::getConfigByType(int plantType) const {
    static const Rows none;
    if (plantType < EC_plantType::fish || plantType > EC_plantType::animal) return none;
    return byType_[static_cast<std::size_t>(plantType - 1)];
}

PlantRow* PlantDataMgr::getConfigById(int plantType, int id) const {
    for (PlantRow* row : getConfigByType(plantType)) {
        if (row->id == id) return row;
    }
    return nullptr;
}

PlantRow* PlantDataMgr::getRandConfig(int plantType) const {
    const Rows& rows = getConfigByType(plantType);
    // An empty list would make the upper bound of the draw -1.
    if (rows.empty()) return nullptr;
    const auto last = static_cast<std::int64_t>(rows.size()) - 1;
    return rows[static_cast<std::size_t>(eng::random().range(0, last))];
}

double PlantDataMgr::getTime(int plantType, int id) const {
    const PlantRow* row = getConfigById(plantType, id);
    if (!row) return kMaxCd;
    // The cut is rounded down: a time of 90 with a 15 percent bonus loses 13, not 13.5, and leaves
    // 77.
    const double cut = std::floor(row->time * landBonus().value_or(0) / 100);
    return row->time - cut;
}

int PlantDataMgr::getStageByCD(int plantType, int id, double t) const {
    const double total = getTime(plantType, id);
    // A kind that grows in no time is grown at once.
    if (total <= 0) return 4;
    // With a total of 100, t = 30 gives 30 / 25 = 1.2, so stage 2; a t past the total gives more
    // than 4.
    return static_cast<int>(std::max(0.0, std::ceil(t / (total / 4))));
}

std::optional<int> PlantDataMgr::getIdBySid(int plantType, int sid) const {
    for (const PlantRow* row : getConfigByType(plantType)) {
        if (row->sid == sid) return row->id;
    }
    return std::nullopt;
}

eng::Json PlantDataMgr::getUnlockEntries(int plantType) const {
    eng::Json list = eng::Json::array();
    for (const PlantRow* row : getConfigByType(plantType)) {
        list.push_back({{"isUnlock", row->isUnlock}, {"id", row->id}});
    }
    return list;
}

bool lowerCountdown(double& cd, double seconds, bool speedUp) {
    if (seconds <= 0) return false;
    const double before = cd;
    cd = std::max(0.0, cd - seconds);
    if (speedUp && cd == 0) cd = 1;
    // Testing the earlier value reports the end once: an ordinary call taking 5 from 3 gives true,
    // the next one from 0 gives false.
    return before > 0 && cd == 0;
}

}  // namespace fw
