// The data manager of the stoves. (Least form until it is built.)
#pragma once

namespace fw {

class StoveDataMgr {
public:
    static constexpr const char* kName = "StoveDataMgr";
    // Back to the state before any login.
    void reset() {}
};

}  // namespace fw
