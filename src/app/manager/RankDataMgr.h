// The data manager of the ranking boards. (Least form until it is built.)
#pragma once

namespace fw {

class RankDataMgr {
public:
    static constexpr const char* kName = "RankDataMgr";
    // Back to the state before any login.
    void reset() {}
};

}  // namespace fw
