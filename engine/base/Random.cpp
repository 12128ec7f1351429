/*
 * Draws whole numbers and fractions from a 64-bit state that every draw steps forward and
 * scrambles, or from the kernel's random device. Both sources go through one mapping into a range,
 * and a failed device read falls back to the process's generator. The state is one word without a
 * lock, so a seed repeats its draws only for the same order of calls.
 */
#include "engine/base/Random.h"

#include <fstream>

namespace eng {

void Random::seed(std::uint64_t s) {
    state_ = s;
}

// splitmix64: small, fast, and good enough for game draws.
std::uint64_t Random::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

namespace {

std::int64_t inRange(std::uint64_t bits, std::int64_t lo, std::int64_t hi) {
    if (hi <= lo) return lo;
    auto span = static_cast<std::uint64_t>(hi - lo) + 1;
    if (span == 0) return static_cast<std::int64_t>(bits);  // the whole 64-bit range
    return lo + static_cast<std::int64_t>(bits % span);
}

}  // namespace

std::int64_t Random::range(std::int64_t lo, std::int64_t hi) {
    // An empty or one-value range makes no draw, so the sequence stays where it was.
    return hi <= lo ? lo : inRange(next(), lo, hi);
}

double Random::unit() {
    // The 53 bits kept fit a double exactly, so the largest result is 1 - 2^-53.
    return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
}

Random& random() {
    static Random instance;
    return instance;
}

std::optional<std::uint64_t> deviceRandom() {
    std::ifstream in("/dev/urandom", std::ios::binary);
    std::uint64_t value = 0;
    if (!in.read(reinterpret_cast<char*>(&value), sizeof value)) return std::nullopt;
    return value;
}

std::int64_t deviceRange(std::int64_t lo, std::int64_t hi) {
    if (hi <= lo) return lo;
    if (auto bits = deviceRandom()) return inRange(*bits, lo, hi);
    return random().range(lo, hi);
}

}  // namespace eng
