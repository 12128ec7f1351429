// The data manager of newcomer rewards. (Least form until it is built.)
#pragma once

namespace fw {

class NewcomerMgr {
public:
    static constexpr const char* kName = "NewcomerMgr";
};

}  // namespace fw
