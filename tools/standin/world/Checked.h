// Arithmetic on amounts, counts and times that the world stores: a result that does not fit
// in 64 bits throws instead of wrapping, so the handler's transaction rolls back and the
// request is answered with an error. Values read from a request or a stored record go
// through these before they are added to anything.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>

#include "engine/base/Json.h"

namespace standin::world {

class Overflow : public std::overflow_error {
  public:
    using std::overflow_error::overflow_error;
};

// a + b, or nothing when it does not fit.
inline std::optional<std::int64_t> sumWithin(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_add_overflow(a, b, &out)) return std::nullopt;
    return out;
}

// a + b; throws Overflow when it does not fit.
inline std::int64_t checkedAdd(std::int64_t a, std::int64_t b) {
    if (const auto out = sumWithin(a, b)) return *out;
    throw Overflow("an amount out of range");
}

// a * b; throws Overflow when it does not fit.
inline std::int64_t checkedMul(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_mul_overflow(a, b, &out)) throw Overflow("an amount out of range");
    return out;
}

// A member of a JSON record as a whole number that fits in 64 bits (a fraction gives its
// whole part): nothing when it is missing, not a number, not finite or out of range, never
// a wrapped value.
std::optional<std::int64_t> wholeNumber(const eng::Json& record, const char* key);

}  // namespace standin::world
