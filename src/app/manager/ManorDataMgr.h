// The data manager of the invitation estate. (Least form until it is built.)
#pragma once

namespace fw {

class ManorDataMgr {
public:
    static constexpr const char* kName = "ManorDataMgr";
    // Back to the state before any login.
    void reset() {}
    // The daily reset at midnight of the server day.
    void resetByWeeHours() {}
};

}  // namespace fw
