// The data manager of the warehouse. (Least form until it is built.)
#pragma once

namespace fw {

class WareDataMgr {
public:
    static constexpr const char* kName = "WareDataMgr";
    // Back to the state before any login.
    void reset() {}
};

}  // namespace fw
