// The data manager of the personal centre. (Least form until it is built.)
#pragma once

namespace fw {

class PersonalCenterDataMgr {
public:
    static constexpr const char* kName = "PersonalCenterDataMgr";
    // Back to the state before any login.
    void reset() {}
};

}  // namespace fw
