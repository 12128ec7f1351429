/*
 * Draws a face for a name by testing sample points against a stack of shapes, then hands the
 * pixels to the PNG writer. The name only picks the disc's colour, through a hash, so equal names
 * and sizes give the same pixels and no state is kept between calls. A point takes the colour of
 * the frontmost shape covering it, and points outside the disc stay transparent.
 */
#include "standin/web/HeadImage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "standin/web/PngWrite.h"

namespace standin::web {

namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

// The discs behind the face: sky, pink, grass, sun, purple, orange of the game's palette.
constexpr std::array<Rgb, 6> kDiscs = {{{0xa7, 0xe0, 0xf7},
                                        {0xff, 0x9f, 0xb2},
                                        {0xa5, 0xd8, 0x5e},
                                        {0xff, 0xdb, 0x4d},
                                        {0xa7, 0x7b, 0xe0},
                                        {0xff, 0x9b, 0x2f}}};
constexpr Rgb kSkin{0xff, 0xe0, 0xbd};
constexpr Rgb kHair{0x9c, 0x5f, 0x2e};
constexpr Rgb kInk{0x5b, 0x37, 0x18};
constexpr Rgb kCheek{0xff, 0x9f, 0xb2};
constexpr int kSamples = 4;  // per pixel side, for smooth edges

// What covers a point of the unit square (0..1, y down), back to front; nothing outside.
using Shape = std::function<bool(double x, double y)>;

bool inCircle(double x, double y, double cx, double cy, double r) {
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

struct Layer {
    Shape shape;
    Rgb colour;
};

// The order matters: a later layer hides an earlier one, so hair, eyes, cheeks and mouth must
// follow the skin.
std::vector<Layer> faceOf(Rgb disc) {
    return {
        {[](double x, double y) { return inCircle(x, y, 0.5, 0.5, 0.5); }, disc},
        {[](double x, double y) { return inCircle(x, y, 0.5, 0.56, 0.3); }, kSkin},
        // The hair: the top of the face, down to a fringe.
        {[](double x, double y) { return inCircle(x, y, 0.5, 0.52, 0.31) && y < 0.42; }, kHair},
        {[](double x, double y) { return inCircle(x, y, 0.4, 0.56, 0.035); }, kInk},
        {[](double x, double y) { return inCircle(x, y, 0.6, 0.56, 0.035); }, kInk},
        {[](double x, double y) { return inCircle(x, y, 0.33, 0.65, 0.045); }, kCheek},
        {[](double x, double y) { return inCircle(x, y, 0.67, 0.65, 0.045); }, kCheek},
        // The smile: a thin arc below the eyes.
        {[](double x, double y) {
             // Of the ring between 0.09 and 0.115 around (0.5, 0.6), only the part below y 0.64 is
             // kept, reaching down to 0.715.
             const double d = std::hypot(x - 0.5, y - 0.6);
             return y > 0.64 && d > 0.09 && d < 0.115;
         },
         kInk},
    };
}

// FNV-1a in 32 bits, where unsigned overflow wraps by design. Another hash would give many names a
// different disc.
std::uint32_t hashOf(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return h;
}

}  // namespace

bool isHeadName(std::string_view name) {
    if (name.empty() || name.size() > 32) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_';
    });
}

std::optional<std::string> headPng(std::string_view name, int side) {
    // The limit of 1024 keeps the pixel buffer at 4 MiB at most.
    if (!isHeadName(name) || side <= 0 || side > 1024) return std::nullopt;
    const std::vector<Layer> layers = faceOf(kDiscs[hashOf(name) % kDiscs.size()]);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side) * side * 4, 0);
    for (int py = 0; py < side; ++py) {
        for (int px = 0; px < side; ++px) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int s = 0; s < kSamples * kSamples; ++s) {
                // Sample s sits in the middle of one cell of a 4 by 4 grid: s = 6 is column 2, row
                // 1, at offsets 0.625 and 0.375 of the pixel.
                const double x = (px + (s % kSamples + 0.5) / kSamples) / side;
                const double y = (py + (s / kSamples + 0.5) / kSamples) / side;
                const Layer* top = nullptr;
                for (const Layer& l : layers) {
                    if (l.shape(x, y)) top = &l;
                }
                if (!top) continue;
                r += top->colour.r;
                g += top->colour.g;
                b += top->colour.b;
                a += 1;
            }
            std::uint8_t* out = &rgba[(static_cast<std::size_t>(py) * side + px) * 4];
            // Colour is averaged over the hits alone, because PNG alpha is not premultiplied;
            // dividing by all 16 samples would darken the rim. Without hits the pixel keeps its
            // zeros.
            if (a > 0) {
                out[0] = static_cast<std::uint8_t>(r / a);
                out[1] = static_cast<std::uint8_t>(g / a);
                out[2] = static_cast<std::uint8_t>(b / a);
            }
            // Coverage becomes alpha: 8 hits of 16 give 127.5, cut to 127.
            out[3] = static_cast<std::uint8_t>(255 * a / (kSamples * kSamples));
        }
    }
    return writePng(rgba.data(), side, side, PixelFormat::Rgba);
}

}  // namespace standin::web
