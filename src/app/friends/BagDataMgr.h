// The bag: how many of each prop the player owns, as the local prop counts hold them
// (PropDataMgr), by the prop ids under which gifts arrive and leave (EC_PropCid).
#pragma once

namespace fw {

class BagDataMgr {
  public:
    static constexpr const char* kName = "BagDataMgr";

    // The number of that prop the player owns; 0 when none.
    double getGoodsNum(int propId) const;
};

}  // namespace fw
