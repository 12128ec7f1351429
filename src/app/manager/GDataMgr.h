// The data manager of the farm save. (Least form until it is built.)
#pragma once

namespace fw {

class GDataMgr {
public:
    static constexpr const char* kName = "GDataMgr";
    // Back to the state before any login.
    void reset() {}
};

}  // namespace fw
