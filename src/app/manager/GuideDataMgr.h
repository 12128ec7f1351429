// The data manager of the new-player guide. (Least form until it is built.)
#pragma once

namespace fw {

class GuideDataMgr {
public:
    static constexpr const char* kName = "GuideDataMgr";
    // Back to the state before any login.
    void reset() {}
};

}  // namespace fw
