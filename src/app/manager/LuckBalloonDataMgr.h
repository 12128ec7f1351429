// The data manager of the lucky balloons. (Least form until it is built.)
#pragma once

namespace fw {

class LuckBalloonDataMgr {
public:
    static constexpr const char* kName = "LuckBalloonDataMgr";
    // Back to the state before any login.
    void reset() {}
};

}  // namespace fw
