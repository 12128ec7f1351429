// Money as the cash screens show it. Every amount is cut (never rounded) and printed from
// whole numbers, so that no inexact binary fraction decides a digit. Two units come from
// the services: balance units, 10000 to the yuan (red envelopes, cash coins, the manor), and
// fen, 100 to the yuan (tiers, options, records, prizes).
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Json.h"

namespace fw::money {

inline constexpr std::int64_t kUnitsPerFen = 100;

// A reply's number as a whole amount (the nearest one: the services send whole numbers);
// 0 for anything that is not a number or a numeric text.
std::int64_t whole(const eng::Json& value);
std::int64_t whole(double value);
// A field of a record, as above (0 when absent).
std::int64_t field(const eng::Json& record, const char* key);

// n ÷ 10^digits with exactly that many decimals: (30, 2) -> "0.30".
std::string fixed(std::int64_t n, int digits);
// n ÷ 10^digits without trailing zeros: (30, 2) -> "0.3", (2000, 2) -> "20".
std::string shortest(std::int64_t n, int digits);

// Balance units in yuan with two decimals, cut to the fen: 3099 -> "0.30".
std::string yuan(std::int64_t units);
// Balance units in yuan cut to the fen, without trailing zeros: 1999 -> "0.19",
// 5000 -> "0.5", 10000 -> "1".
std::string yuanShort(std::int64_t units);
// Fen in yuan without trailing zeros: 30 -> "0.3", 188 -> "1.88".
std::string fenShort(std::int64_t fen);
// Fen in yuan with two decimals: 150 -> "1.50".
std::string fenFixed(std::int64_t fen);

// The share part ÷ whole in `scale`-ths, cut: (1, 3) -> 33 hundredths; 0 without a whole or
// for a part of 0 or less.
std::int64_t percentOf(std::int64_t part, std::int64_t whole, std::int64_t scale = 100);

}  // namespace fw::money
