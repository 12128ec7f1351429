// What the reel's three sources share: reading numbers and lists out of the data the
// screen hands in, the strips' resting height, and the two guards every operation and
// callback runs under.
#pragma once

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "app/tools/SlotGrid.h"
#include "app/tools/slotRollMorePlace.h"
#include "engine/base/ErrorTrap.h"
#include "engine/base/Json.h"

namespace fw::slotreel {

// Every strip rests at this height.
inline constexpr float kStartY = 0.f;

inline double number(const eng::Json& v, double fallback = 0) {
    if (!v.is_number()) return fallback;
    double d = v.get<double>();
    return std::isfinite(d) ? d : fallback;
}

inline const eng::Json& item(const eng::Json& list, int column) {
    static const eng::Json none;
    if (!list.is_array() || column < 1 || static_cast<std::size_t>(column) > list.size())
        return none;
    return list[static_cast<std::size_t>(column - 1)];
}

inline std::size_t ix(int oneBased) {
    return static_cast<std::size_t>(oneBased - 1);
}

// Whole-number list of columns from a number or a list.
inline std::vector<int> columnList(const eng::Json& value) {
    std::vector<int> out;
    if (value.is_number()) out.push_back(slot::roundNumber(value));
    if (value.is_array())
        for (const auto& v : value) out.push_back(slot::roundNumber(v));
    return out;
}

}  // namespace fw::slotreel

namespace fw {

template <class Fn>
void slotRollMorePlace::guardedOp(Fn&& fn) {
    try {
        std::forward<Fn>(fn)();
    } catch (const slot::DataError& e) {
        eng::reportError("slot reel", e.what());
    }
}

template <class Fn, class... Args>
void slotRollMorePlace::fire(const Fn& fn, Args... args) {
    if (fn) eng::guarded("slot reel callback", [&] { fn(args...); });
}

}  // namespace fw
