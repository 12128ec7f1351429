/*
 * Reads a JSON member as a signed 64-bit number, with one branch for each way JSON stores a
 * number, so that no cast can wrap.
 */
#include "standin/world/Checked.h"

#include <cmath>
#include <limits>

namespace standin::world {

std::optional<std::int64_t> wholeNumber(const eng::Json& record, const char* key) {
    if (!record.is_object()) return std::nullopt;
    const auto it = record.find(key);
    if (it == record.end()) return std::nullopt;
    // The integer test is true for unsigned values too; those need their own upper bound below.
    if (it->is_number_integer() && !it->is_number_unsigned()) return it->get<std::int64_t>();
    if (it->is_number_unsigned()) {
        const auto v = it->get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(v);
    }
    if (!it->is_number_float()) return std::nullopt;
    const double v = std::trunc(it->get<double>());
    // 2^63 is the first double past the range; -2^63 is inside it.
    constexpr double kLimit = 9223372036854775808.0;
    // Tested before the cast, because casting an out-of-range double is undefined.
    if (!std::isfinite(v) || v >= kLimit || v < -kLimit) return std::nullopt;
    return static_cast<std::int64_t>(v);
}

}  // namespace standin::world
