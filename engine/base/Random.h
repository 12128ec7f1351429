// The process's seeded random generator, and the device's own random source.
#pragma once

#include <cstdint>
#include <optional>

namespace eng {

class Random {
  public:
    void seed(std::uint64_t s);
    // A whole number in [lo, hi], both included; lo when hi < lo.
    std::int64_t range(std::int64_t lo, std::int64_t hi);
    // A number in [0, 1).
    double unit();

  private:
    std::uint64_t next();
    std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

// The generator the whole process draws from.
Random& random();

// A random number from the device, when it has a source (the desktop reads the kernel's).
std::optional<std::uint64_t> deviceRandom();

// A whole number in [lo, hi] drawn from the device's source, for what another party must
// not guess or share by chance (identities); from the process's generator only when the
// device has no source. lo when hi < lo.
std::int64_t deviceRange(std::int64_t lo, std::int64_t hi);

}  // namespace eng
