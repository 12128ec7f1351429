// The data manager of the fish pond. (Least form until it is built.)
#pragma once

namespace fw {

class FishDataMgr {
public:
    static constexpr const char* kName = "FishDataMgr";
    // Back to the state before any login.
    void reset() {}
};

}  // namespace fw
