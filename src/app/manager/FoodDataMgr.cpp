/*
 * Searches the table's rows one by one; the first match wins, and the public lookups turn a miss
 * into an empty optional or the Null type.
 */
#include "app/manager/FoodDataMgr.h"

#include "app/public/Enumerations.h"

namespace fw {

const FoodRow* FoodDataMgr::find(int id) const {
    for (const FoodRow& row : rows_) {
        if (row.id == id) return &row;
    }
    return nullptr;
}

std::optional<FoodRow> FoodDataMgr::getConfigById(int id) const {
    const FoodRow* row = find(id);
    return row ? std::optional<FoodRow>(*row) : std::nullopt;
}

int FoodDataMgr::getPlantTypeById(int id) const {
    const FoodRow* row = find(id);
    return row ? row->plantType : EC_plantType::Null;
}

}  // namespace fw
