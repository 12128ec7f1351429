// Colour filters applied on the CPU: the colour matrices that image draws carry and the
// named shader programs that stand for one ("gray").
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {

// A 4x5 row-major matrix: output channel k (red, green, blue, alpha) is the first four
// numbers of row k times the input channels (0..1) plus the fifth.
using ColorFilter = std::array<float, 20>;

// The filter of an image draw: its matrix when it has one of 20 numbers, else the filter
// its program stands for; nullopt when the image is drawn as it is.
std::optional<ColorFilter> filterFor(std::string_view program, const std::vector<float>* matrix);

// Filters straight-alpha RGBA pixels in place. The matrix works on premultiplied colours
// (as the GPU programs do), so each pixel is premultiplied before and divided after; the
// results are clamped to 0..255.
void applyColorFilter(const ColorFilter& filter, std::uint8_t* rgba, std::size_t pixels);
Color4B applyColorFilter(const ColorFilter& filter, Color4B color);

}  // namespace eng
