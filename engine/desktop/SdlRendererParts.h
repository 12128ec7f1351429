// Small helpers the renderer's sources share: colours, alpha and the scale of a transform.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/base/Geometry.h"

namespace eng::sdldraw {

inline SDL_Color sdlColor(Color4B c) {
    return {c.r, c.g, c.b, c.a};
}

inline std::uint8_t mul(std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>((static_cast<unsigned>(a) * b + 127) / 255);
}

inline Color4B withAlpha(Color4B c, std::uint8_t alpha) {
    c.a = mul(c.a, alpha);
    return c;
}

inline Color4B tinted(Color4B c, Color4B tint) {
    return {mul(c.r, tint.r), mul(c.g, tint.g), mul(c.b, tint.b), mul(c.a, tint.a)};
}

// How many pixels one node point covers (the mean of the two axes).
inline float scaleOf(const AffineTransform& t) {
    return std::sqrt(std::fabs(t.a * t.d - t.b * t.c));
}

inline AffineTransform flipped(int height) {
    return {1.f, 0.f, 0.f, -1.f, 0.f, static_cast<float>(height)};
}

// The most pixels one design point covers along either axis.
inline float widestScale(const AffineTransform& t) {
    return std::max(std::hypot(t.a, t.b), std::hypot(t.c, t.d));
}

}  // namespace eng::sdldraw
