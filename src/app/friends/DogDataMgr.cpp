/*
 * Finds a dog kind's skeleton in a fixed table: id 1 reads index 0, and ids outside 1 to 3 give
 * nothing.
 */
#include "app/friends/DogDataMgr.h"

#include <array>

namespace fw {

namespace {

constexpr std::array<const char*, 3> kSpines = {"friendpark/dog/chaiquan", "friendpark/dog/huangou",
                                                "friendpark/dog/heigou"};

}  // namespace

std::optional<DogDataMgr::DogConfig> DogDataMgr::getDogConfigById(int id) const {
    if (id < 1 || id > static_cast<int>(kSpines.size())) return std::nullopt;
    return DogConfig{id, kSpines[static_cast<std::size_t>(id - 1)]};
}

}  // namespace fw
