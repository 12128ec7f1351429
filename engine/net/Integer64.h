// The holder of a 64-bit whole number through which the legacy key-table reader hands
// out 64-bit values.
#pragma once

#include <cstdint>

namespace eng {

class Integer64 {
  public:
    Integer64() = default;
    explicit Integer64(std::int64_t v) : value_(v) {}
    std::int64_t getvalue() const { return value_; }
    void setvalue(std::int64_t v) { value_ = v; }

  private:
    std::int64_t value_ = 0;
};

}  // namespace eng
