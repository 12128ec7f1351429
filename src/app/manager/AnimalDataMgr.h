// The data manager of the animal pen. (Least form until it is built.)
#pragma once

namespace fw {

class AnimalDataMgr {
public:
    static constexpr const char* kName = "AnimalDataMgr";
    // Back to the state before any login.
    void reset() {}
};

}  // namespace fw
