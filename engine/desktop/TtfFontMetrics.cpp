/*
 * Measures at the nearest whole pixel size and scales the result back: at size 12.4 the font is
 * opened at 12, and a width of 60 becomes 62.
 */
#include "engine/desktop/TtfFontMetrics.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

int pixelSize(float size) {
    return std::clamp(static_cast<int>(std::lround(size)), 1, 512);
}

}  // namespace

float TtfFontMetrics::lineWidth(std::string_view text, const std::string& font, float size) {
    if (text.empty() || size <= 0.f) return 0.f;
    int px = pixelSize(size);
    return static_cast<float>(fonts_.width(text, font, px)) * size / static_cast<float>(px);
}

float TtfFontMetrics::lineHeight(const std::string& font, float size) {
    if (size <= 0.f) return 0.f;
    int px = pixelSize(size);
    int skip = fonts_.lineSkip(font, px);
    // Without a usable line skip the height is estimated, 25 for size 20.
    if (skip <= 0) return size * 1.25f;
    return static_cast<float>(skip) * size / static_cast<float>(px);
}

}  // namespace eng
