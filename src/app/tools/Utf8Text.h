// Walking a text character by character. Well-formed UTF-8 is decoded by the UTF-8 library;
// a byte that starts no well-formed sequence is taken by its value alone: 192-223 starts
// two bytes, 224-239 three, 240-247 four (cut short at the end), any other one byte.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace fw::tools::utf8text {

// Calls `fn` with every character in order; a false answer stops the walk.
void forEachChar(std::string_view text, const std::function<bool(std::string_view)>& fn);
// The characters in order.
std::vector<std::string_view> chars(std::string_view text);
bool isValid(std::string_view text);

}  // namespace fw::tools::utf8text
