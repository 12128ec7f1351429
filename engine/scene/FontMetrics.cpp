/*
 * Keeps the one process-wide text measurer and falls back to a deterministic one while none is
 * installed.
 */
#include "engine/scene/FontMetrics.h"

namespace eng {

namespace {
FontMetrics* installed = nullptr;
}  // namespace

FontMetrics& FontMetrics::get() {
    static FixedFontMetrics fixed;
    return installed ? *installed : fixed;
}

FontMetrics* FontMetrics::set(FontMetrics* m) {
    FontMetrics* previous = installed;
    installed = m;
    return previous;
}

float FixedFontMetrics::lineWidth(std::string_view text, const std::string& /*font*/, float size) {
    float width = 0.f;
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        // The lead byte alone gives the character's length, so "aé" at size 20 measures 10 + 20 =
        // 30 points.
        std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        width += len == 1 ? size * 0.5f : size;
        i += len;
    }
    return width;
}

float FixedFontMetrics::lineHeight(const std::string& /*font*/, float size) {
    return size * 1.25f;
}

}  // namespace eng
