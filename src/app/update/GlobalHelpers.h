// Helpers the updater brings for the whole process: the plain-text split, the deep copy of
// a value and the child search along a dotted path of child names.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Json.h"
#include "engine/scene/Node.h"

namespace fw {

// The pieces between occurrences of `delimiter` (matched whole, as plain text), left to
// right: consecutive delimiters give empty pieces, and so do a delimiter at either end; a
// text without it gives one piece. An empty delimiter gives nothing.
std::optional<std::vector<std::string>> split(std::string_view input, std::string_view delimiter);

// A deep copy of a value.
inline eng::Json clone(const eng::Json& value) {
    return value;
}

// Walks down from `node` along "a.b.c": each part names a direct child of the node found
// for the part before. Nothing when a part is not found.
eng::Node* getChildByWalkName(const eng::Node& node, std::string_view walkName);

}  // namespace fw
