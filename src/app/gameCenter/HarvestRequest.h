// The harvest claim a farm view sends for its ripe produce: the produce's id, the coins and
// red envelopes its table row pays, and the view's place on screen, where the flight of
// the yield starts. The view adds what it does once the claim is answered.
#pragma once

#include "app/manager/GDataMgr.h"

namespace eng {
class Node;
}

namespace fw {

struct PlantRow;

namespace farm {

GDataMgr::HarvestRequest harvestRequest(const PlantRow& row, const eng::Node& view);

}  // namespace farm
}  // namespace fw
