// The data manager of the lucky eggs. (Least form until it is built.)
#pragma once

namespace fw {

class LuckEggsDataMgr {
public:
    static constexpr const char* kName = "LuckEggsDataMgr";
    // Back to the state before any login.
    void reset() {}
};

}  // namespace fw
