// The data manager of the crop, animal and fish catalogue. (Least form until it is built.)
#pragma once

#include "engine/base/Json.h"

namespace fw {

class PlantDataMgr {
public:
    static constexpr const char* kName = "PlantDataMgr";
    // Back to the state before any login.
    void reset() {}
    // The catalogue's rows of one plant type.
    eng::Json getConfigByType(int /*plantType*/) const { return eng::Json::array(); }
};

}  // namespace fw
