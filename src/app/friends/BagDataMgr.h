// The bag: how many of each prop the player owns, as the local prop counts hold them
// (PropDataMgr), by the prop ids under which gifts arrive and leave (EC_PropCid); and the
// animals it holds for the animal bag (app/lobby/popui/BagView.h): one of each animal kind
// the player may place (as the kind shop sells them), raised on the bag's lands
// (LandDataMgr).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace fw {

class BagDataMgr {
  public:
    static constexpr const char* kName = "BagDataMgr";

    // An animal in the bag: its kind, its name and the land that raises it.
    struct GoodsRow {
        int cid = 0;
        std::string name;
        int landId = 0;
    };

    // The number of that prop the player owns; 0 when none.
    double getGoodsNum(int propId) const;

    // The animals in the bag, in the catalogue's order; none before the farm is loaded.
    std::vector<GoodsRow> getGoodsData() const;
    // The bag's row of that kind; nothing when the bag holds none.
    std::optional<GoodsRow> getGoodsConfigByCid(int cid) const;
};

}  // namespace fw
