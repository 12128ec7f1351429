/*
 * Chooses a 4x5 colour matrix for an image draw and applies it on the CPU to a row of pixels or to
 * a single colour. Both forms run the same per-pixel step, so a plain colour and an image pixel of
 * equal value come out equal.
 */
#include "engine/desktop/ColorFilter.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// The luma grey of the ITU-R BT.709 weights.
constexpr ColorFilter kGray = {
    0.2126f, 0.7152f, 0.0722f, 0.f, 0.f,  //
    0.2126f, 0.7152f, 0.0722f, 0.f, 0.f,  //
    0.2126f, 0.7152f, 0.0722f, 0.f, 0.f,  //
    0.f,     0.f,     0.f,     1.f, 0.f,
};

std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

void filterPixel(const ColorFilter& m, std::uint8_t* px) {
    float a = px[3] / 255.f;
    float in[4] = {px[0] / 255.f * a, px[1] / 255.f * a, px[2] / 255.f * a, a};
    float out[4];
    for (int k = 0; k < 4; ++k) {
        const float* row = &m[static_cast<std::size_t>(k) * 5];
        // With the grey matrix, opaque red (255, 0, 0) gives 0.2126 in each colour row, which is
        // stored as 54.
        out[k] = row[0] * in[0] + row[1] * in[1] + row[2] * in[2] + row[3] * in[3] + row[4];
    }
    float outA = std::clamp(out[3], 0.f, 1.f);
    // Dividing by the clamped alpha undoes the premultiplying; a fully transparent result has
    // nothing to divide by and becomes black.
    for (int k = 0; k < 3; ++k) px[k] = outA > 0.f ? toByte(out[k] / outA) : 0;
    px[3] = toByte(outA);
}

}  // namespace

std::optional<ColorFilter> filterFor(std::string_view program, const std::vector<float>* matrix) {
    // A matrix of any other length is ignored, and the program name decides.
    if (matrix && matrix->size() == 20) {
        ColorFilter f;
        std::copy(matrix->begin(), matrix->end(), f.begin());
        return f;
    }
    if (program == "gray") return kGray;
    return std::nullopt;
}

void applyColorFilter(const ColorFilter& filter, std::uint8_t* rgba, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i) filterPixel(filter, rgba + i * 4);
}

Color4B applyColorFilter(const ColorFilter& filter, Color4B color) {
    std::uint8_t px[4] = {color.r, color.g, color.b, color.a};
    filterPixel(filter, px);
    return {px[0], px[1], px[2], px[3]};
}

}  // namespace eng
