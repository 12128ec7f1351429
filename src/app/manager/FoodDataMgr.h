// The data manager of the foods. (Least form until it is built.)
#pragma once

namespace fw {

class FoodDataMgr {
public:
    static constexpr const char* kName = "FoodDataMgr";
    // Back to the state before any login.
    void reset() {}
};

}  // namespace fw
