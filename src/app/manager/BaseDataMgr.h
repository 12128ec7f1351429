// The data manager of the player's base record and currencies. (Least form until it is built.)
#pragma once

namespace fw {

class BaseDataMgr {
public:
    static constexpr const char* kName = "BaseDataMgr";
    // Back to the state before any login.
    void reset() {}
};

}  // namespace fw
