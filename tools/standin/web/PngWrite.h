// Pictures the stand-in serves, written as PNG by libpng's simple interface.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace standin::web {

enum class PixelFormat { Gray, Rgba };

// The PNG bytes of `width` × `height` pixels in rows from the top (one byte a pixel for
// Gray, four for Rgba); nothing when libpng refuses them.
std::optional<std::string> writePng(const std::uint8_t* pixels, int width, int height,
                                    PixelFormat format);

}  // namespace standin::web
