// The foods catalogue: the ingredients of the farm, by id. Lookups hand out copies.
#pragma once

#include <optional>
#include <vector>

#include "app/table/FoodTable.h"

namespace fw {

class FoodDataMgr {
  public:
    static constexpr const char* kName = "FoodDataMgr";

    FoodDataMgr() : rows_(makeFoodTable()) {}

    // A copy of the ingredient's row, or nothing for an id the table lacks.
    std::optional<FoodRow> getConfigById(int id) const;
    // The plant type that yields it, EC_plantType::Null for an id the table lacks.
    int getPlantTypeById(int id) const;
    void reset() {}

  private:
    const FoodRow* find(int id) const;

    std::vector<FoodRow> rows_;
};

}  // namespace fw
