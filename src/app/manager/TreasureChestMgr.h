// The data manager of the treasure-chest activity. (Least form until it is built.)
#pragma once

namespace fw {

class TreasureChestMgr {
public:
    static constexpr const char* kName = "TreasureChestMgr";
    // Back to the state before any login.
    void reset() {}
};

}  // namespace fw
