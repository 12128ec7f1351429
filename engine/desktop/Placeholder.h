// How a missing image is drawn: a rounded box tinted from the file name, with the file's
// base name written on it, so that every screen can be seen and used before its art exists.
#pragma once

#include <string>
#include <string_view>

#include "engine/base/Geometry.h"

namespace eng {

struct PlaceholderLook {
    Color4B fill;
    Color4B border;
    Color4B text;
    std::string label;  // the file name without folders and extension
};

// The same file name always gives the same look.
PlaceholderLook placeholderLook(std::string_view file);

// The size a placeholder takes when its node has none.
inline constexpr float kPlaceholderDefaultSide = 80.f;

}  // namespace eng
