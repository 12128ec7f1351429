/*
 * Derives a stable look for a missing image from its file name: a hash picks the hue, and fill and
 * border share that hue at different saturation and brightness. The label is the bare name.
 */
#include "engine/desktop/Placeholder.h"

#include <cmath>
#include <cstdint>

namespace eng {

namespace {

// The 32-bit FNV-1a hash; the multiplication is meant to wrap.
std::uint32_t fnv1a(std::string_view s) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// Expects a hue in degrees, not negative. Hue 90 with 0.45 and 0.85 falls in sector 1, with c =
// 0.3825, x = 0.19125 and m = 0.4675, giving (168, 217, 119).
Color4B fromHsv(float hue, float sat, float val) {
    float c = val * sat;
    float h = std::fmod(hue / 60.f, 6.f);
    float x = c * (1 - std::fabs(std::fmod(h, 2.f) - 1));
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(h)) {
        case 0:
            r = c, g = x;
            break;
        case 1:
            r = x, g = c;
            break;
        case 2:
            g = c, b = x;
            break;
        case 3:
            g = x, b = c;
            break;
        case 4:
            r = x, b = c;
            break;
        default:
            r = c, b = x;
            break;
    }
    float m = val - c;
    auto byte = [m](float v) { return static_cast<std::uint8_t>(std::lround((v + m) * 255)); };
    return {byte(r), byte(g), byte(b), 255};
}

std::string baseName(std::string_view file) {
    auto slash = file.find_last_of("/\\");
    if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
    auto dot = file.rfind('.');
    // A leading dot is no extension, so ".art" stays whole.
    if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
    return std::string(file);
}

}  // namespace

PlaceholderLook placeholderLook(std::string_view file) {
    // Hashes the full string, folders included.
    float hue = static_cast<float>(fnv1a(file) % 360u);
    PlaceholderLook look;
    look.fill = fromHsv(hue, 0.45f, 0.85f);
    look.border = fromHsv(hue, 0.6f, 0.5f);
    look.text = {40, 40, 40, 255};
    look.label = baseName(file);
    if (look.label.empty()) look.label = "?";
    return look;
}

}  // namespace eng
