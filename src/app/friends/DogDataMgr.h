// The guard dogs of the farms: each dog kind's skeleton (its animations are named by
// EC_DogSpineAniName, a farm without a dog has EC_ErrorId).
#pragma once

#include <optional>
#include <string>

#include "app/public/Enumerations.h"

namespace fw {

class DogDataMgr {
  public:
    static constexpr const char* kName = "DogDataMgr";

    struct DogConfig {
        int id = 0;
        std::string spinePath;  // the skeleton's files without ".json" / ".atlas"
    };
    // The config of a dog kind; nothing for a kind without one.
    std::optional<DogConfig> getDogConfigById(int id) const;
    void reset() {}
};

}  // namespace fw
