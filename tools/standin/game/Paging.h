// The page of a listing that a request names by its "start_pos" (the first row, from 0)
// and "count" (rows wanted, at most `most`): what lies of it inside the listing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "standin/game/GameServer.h"

namespace standin::game {

template <class T>
std::span<const T> requestedPage(const PlayerCall& c, const std::vector<T>& all,
                                 std::int64_t most) {
    const auto from = static_cast<std::size_t>(std::max<std::int64_t>(0, c.num("start_pos")));
    const auto count = static_cast<std::size_t>(std::clamp<std::int64_t>(c.num("count"), 0, most));
    if (from >= all.size()) return {};
    return std::span<const T>(all).subspan(from, std::min(count, all.size() - from));
}

}  // namespace standin::game
