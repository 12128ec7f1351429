// The fixed-length number lists of the activity records: the first N entries of a JSON
// list as whole numbers (money::whole), those the list lacks, or all of them when it is no
// list, 0.
#pragma once

#include <array>
#include <cstddef>

#include "app/cash/Money.h"
#include "engine/base/Json.h"

namespace fw {

template <std::size_t N>
std::array<int, N> wholeNumbers(const eng::Json& list) {
    std::array<int, N> out{};
    for (std::size_t i = 0; i < N && list.is_array() && i < list.size(); ++i)
        out[i] = static_cast<int>(money::whole(list[i]));
    return out;
}

}  // namespace fw
