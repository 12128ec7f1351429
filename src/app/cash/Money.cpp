/*
 * Turns service numbers into int64 amounts and prints them as decimal text by integer division.
 * Input goes through whole() or field(), which give 0 for what they cannot read; the printing
 * functions all end in fixed(), which joins the sign, whole part and decimals from split().
 */
#include "app/cash/Money.h"

#include <cmath>
#include <limits>

#include "app/tools/Formatting.h"

namespace fw::money {

namespace {

std::int64_t power10(int digits) {
    std::int64_t p = 1;
    for (int i = 0; i < digits; ++i) p *= 10;
    return p;
}

// The sign, the whole part and the decimals of n ÷ 10^digits, cut towards zero.
struct Parts {
    bool negative;
    std::uint64_t whole;
    std::uint64_t decimals;
};

Parts split(std::int64_t n, int digits) {
    const auto p = static_cast<std::uint64_t>(power10(digits));
    // Adding 1 before negating keeps the lowest int64 from overflowing, since its magnitude does
    // not fit the signed type.
    const std::uint64_t magnitude =
        n < 0 ? static_cast<std::uint64_t>(-(n + 1)) + 1 : static_cast<std::uint64_t>(n);
    return {n < 0, magnitude / p, magnitude % p};
}

std::string padded(std::uint64_t decimals, int digits) {
    std::string text = std::to_string(decimals);
    return std::string(static_cast<std::size_t>(digits) - text.size(), '0') + text;
}

}  // namespace

std::int64_t whole(double value) {
    if (!std::isfinite(value)) return 0;
    constexpr double kLimit = 9.0e18;
    // llround has no defined result beyond the int64 range, so larger values saturate a little
    // before 2^63, about 9.22e18.
    if (value > kLimit) return std::numeric_limits<std::int64_t>::max();
    if (value < -kLimit) return std::numeric_limits<std::int64_t>::min();
    return std::llround(value);
}

std::int64_t whole(const eng::Json& value) {
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number()) return whole(value.get<double>());
    if (value.is_string()) return whole(tools::toNumber(value.get<std::string>()).value_or(0));
    return 0;
}

std::int64_t field(const eng::Json& record, const char* key) {
    if (!record.is_object()) return 0;
    const auto it = record.find(key);
    return it == record.end() ? 0 : whole(*it);
}

std::string fixed(std::int64_t n, int digits) {
    const Parts p = split(n, digits);
    const bool shownNegative = p.negative && (p.whole != 0 || p.decimals != 0);
    std::string text = (shownNegative ? "-" : "") + std::to_string(p.whole);
    // Zero digits must skip padded(): the remainder still prints as one character, so the fill
    // count would drop below zero.
    if (digits > 0) text += "." + padded(p.decimals, digits);
    return text;
}

std::string shortest(std::int64_t n, int digits) {
    std::string text = fixed(n, digits);
    // Without a decimal point the loop below would eat real zeros and turn 20 into 2.
    if (digits <= 0) return text;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text == "-0" ? "0" : text;
}

std::string yuan(std::int64_t units) {
    return fixed(units / kUnitsPerFen, 2);
}

std::string yuanShort(std::int64_t units) {
    return shortest(units / kUnitsPerFen, 2);
}

std::string fenShort(std::int64_t fen) {
    return shortest(fen, 2);
}

std::string fenFixed(std::int64_t fen) {
    return fixed(fen, 2);
}

std::int64_t percentOf(std::int64_t part, std::int64_t whole, std::int64_t scale) {
    if (whole <= 0 || part <= 0) return 0;
    // Multiplying first keeps the fraction: 1 * 100 / 3 is 33, while 1 / 3 is already 0. The
    // product has to fit int64.
    return part * scale / whole;
}

}  // namespace fw::money
