/*
 * Fills a harvest claim from a table row and the view's origin in world space; other fields are
 * not set here.
 */
#include "app/gameCenter/HarvestRequest.h"

#include "app/table/PlantTable.h"
#include "engine/scene/Node.h"

namespace fw::farm {

GDataMgr::HarvestRequest harvestRequest(const PlantRow& row, const eng::Node& view) {
    GDataMgr::HarvestRequest request;
    request.id = row.sid;
    request.worldPos = view.convertToWorldSpace({0, 0});
    request.moneyCoins = row.profit;
    request.red = row.redbag;
    return request;
}

}  // namespace fw::farm
