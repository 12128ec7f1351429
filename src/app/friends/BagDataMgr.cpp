/*
 * Answers what the bag holds by asking the prop, plant and land managers on each call, keeping no
 * copy of its own. Without a frame or a loaded farm it reports zero or an empty list.
 */
#include "app/friends/BagDataMgr.h"

#include "G.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/FarmServices.h"
#include "app/manager/LandDataMgr.h"
#include "app/manager/PlantDataMgr.h"
#include "app/manager/PropDataMgr.h"
#include "app/models/MainGame.h"
#include "app/public/Enumerations.h"

namespace fw {

double BagDataMgr::getGoodsNum(int propId) const {
    if (!G::hasFrame()) return 0;
    return G::MainGame().get<PropDataMgr>().count(propId);
}

std::vector<BagDataMgr::GoodsRow> BagDataMgr::getGoodsData() const {
    std::vector<GoodsRow> rows;
    if (!farmGameReady()) return rows;
    // Every kind takes a land of the first level: the first land stands for them all.
    const int landId = G::MainGame().get<LandDataMgr>().getLandByIdxToId(1);
    const BaseDataMgr& base = G::BaseDataMgr();
    for (const PlantRow* kind :
         G::MainGame().get<PlantDataMgr>().getConfigByType(EC_plantType::animal)) {
        // Only a state of 0 leaves a kind out; a kind with no state counts as 1.
        if (base.getUnlockState(EC_plantType::animal, kind->id).value_or(1) != 0) {
            rows.push_back({kind->id, kind->name, landId});
        }
    }
    return rows;
}

std::optional<BagDataMgr::GoodsRow> BagDataMgr::getGoodsConfigByCid(int cid) const {
    for (GoodsRow& row : getGoodsData()) {
        // The list is a temporary built for this call, so the row can be moved out.
        if (row.cid == cid) return std::move(row);
    }
    return std::nullopt;
}

}  // namespace fw
