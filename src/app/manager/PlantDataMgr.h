// The data manager of the crop, animal and fish catalogue. (Least form until it is built.)
#pragma once

namespace fw {

class PlantDataMgr {
public:
    static constexpr const char* kName = "PlantDataMgr";
    // Back to the state before any login.
    void reset() {}
};

}  // namespace fw
