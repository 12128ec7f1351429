// The data manager of the farm plots. (Least form until it is built.)
#pragma once

namespace fw {

class LandDataMgr {
public:
    static constexpr const char* kName = "LandDataMgr";
    // Back to the state before any login.
    void reset() {}
};

}  // namespace fw
