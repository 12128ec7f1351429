// The data manager of the dividend activations. (Least form until it is built.)
#pragma once

namespace fw {

class ShareBonusDataMgr {
public:
    static constexpr const char* kName = "ShareBonusDataMgr";
};

}  // namespace fw
