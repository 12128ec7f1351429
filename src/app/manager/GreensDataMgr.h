// The data manager of the dishes. (Least form until it is built.)
#pragma once

namespace fw {

class GreensDataMgr {
public:
    static constexpr const char* kName = "GreensDataMgr";
    // Back to the state before any login.
    void reset() {}
};

}  // namespace fw
