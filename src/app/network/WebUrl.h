// Addresses of the game's web service: a base address ending in "?action=", the action's
// name, then "&key=value" for every query key in the action's order. Whole numbers are
// written in decimal; every value is percent-encoded as UTF-8 (letters, digits and
// "-._~" stay, every other byte becomes "%XX"), so no value can add or change a key.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace fw::web {

// A query value: a whole number or a text.
class QueryValue {
  public:
    QueryValue(std::int64_t n) : value_(n) {}  // NOLINT: both kinds convert implicitly
    QueryValue(int n) : value_(static_cast<std::int64_t>(n)) {}       // NOLINT
    QueryValue(std::string text) : value_(std::move(text)) {}         // NOLINT
    QueryValue(std::string_view text) : value_(std::string(text)) {}  // NOLINT
    QueryValue(const char* text) : value_(std::string(text)) {}       // NOLINT

    // The value as it is placed in the address.
    std::string encoded() const;

  private:
    std::variant<std::int64_t, std::string> value_;
};

using QueryKeys = std::vector<std::pair<std::string, QueryValue>>;

std::string percentEncode(std::string_view text);

// `base` (ending in "?action="), the action and the keys in order.
std::string address(std::string_view base, std::string_view action, const QueryKeys& keys);

// The address as the log shows it: the values of the keys that identify a person or a
// device (union id, device marks and ids, user agent) are masked.
std::string forLog(std::string_view url);

}  // namespace fw::web
