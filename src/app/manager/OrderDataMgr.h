// The data manager of the orders. (Least form until it is built.)
#pragma once

namespace fw {

class OrderDataMgr {
public:
    static constexpr const char* kName = "OrderDataMgr";
    // Back to the state before any login.
    void reset() {}
};

}  // namespace fw
