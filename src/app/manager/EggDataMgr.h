// The data manager of the golden eggs. (Least form until it is built.)
#pragma once

namespace fw {

class EggDataMgr {
public:
    static constexpr const char* kName = "EggDataMgr";
    // Back to the state before any login.
    void reset() {}
};

}  // namespace fw
