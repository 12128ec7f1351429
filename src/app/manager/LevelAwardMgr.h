// The data manager of the level awards. (Least form until it is built.)
#pragma once

namespace fw {

class LevelAwardMgr {
public:
    static constexpr const char* kName = "LevelAwardMgr";
    // Back to the state before any login.
    void reset() {}
};

}  // namespace fw
