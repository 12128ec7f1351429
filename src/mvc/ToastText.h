// What a toast says: a text as it is, or the hint text of a code. A code is a number, a
// string of digits, or digits, a colon and bracketed parameters ("17:[x][y]") that fill
// the hint text's placeholders in order.
#pragma once

#include <optional>
#include <string>

#include "engine/base/Json.h"

namespace fw {

// The text to show; nothing when the argument is absent or holds no visible character.
std::optional<std::string> toastText(const eng::Json& textOrCode);

}  // namespace fw
