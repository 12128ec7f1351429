/*
 * Scales an SDL surface into a new one by letting pixman average source areas directly over the
 * two surfaces' pixel memory. Images with alpha are premultiplied in place before the averaging
 * and the result is divided back afterwards; RGB24 sources skip both steps.
 */
#include "engine/desktop/ImageShrink.h"

#include <SDL.h>
#include <pixman.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

namespace eng {

namespace {

struct ImageUnref {
    void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using PixmanImage = std::unique_ptr<pixman_image_t, ImageUnref>;

// SDL names these formats by byte order in memory, pixman by bit position in a native word. On a
// little-endian machine the bytes R, G, B, A read as a word with alpha on top, hence a8b8g8r8.
constexpr bool kLittleEndian = SDL_BYTEORDER == SDL_LIL_ENDIAN;

// Pixman's name for the bytes of an SDL pixel format that the filter reads.
std::optional<pixman_format_code_t> pixmanFormat(Uint32 sdlFormat) {
    switch (sdlFormat) {
        case SDL_PIXELFORMAT_RGBA32:
            return kLittleEndian ? PIXMAN_a8b8g8r8 : PIXMAN_r8g8b8a8;
        case SDL_PIXELFORMAT_RGB24:
            return kLittleEndian ? PIXMAN_b8g8r8 : PIXMAN_r8g8b8;
        default:
            return std::nullopt;
    }
}

// Shares the surface's pixels instead of copying them, so the surface must outlive the image, and
// later changes to its pixels are seen by pixman.
PixmanImage wrap(SDL_Surface* s, pixman_format_code_t format) {
    return PixmanImage(pixman_image_create_bits(format, s->w, s->h,
                                                static_cast<std::uint32_t*>(s->pixels), s->pitch));
}

// Goes row by row so that padding at the end of a row is not treated as pixels.
void forEachRow(SDL_Surface* s, void (*f)(std::uint8_t*, std::size_t)) {
    for (int y = 0; y < s->h; ++y) {
        f(static_cast<std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch,
          static_cast<std::size_t>(s->w));
    }
}

// The source seen at `width` × `height`, each pixel the mean of the area it covers.
bool setShrinkFilter(pixman_image_t* source, double sx, double sy) {
    pixman_transform_t t;
    // The transform maps result coordinates to source ones, so the factors are source over result:
    // 800 pixels shrunk to 200 give 4.
    pixman_transform_init_scale(&t, pixman_double_to_fixed(sx), pixman_double_to_fixed(sy));
    int count = 0;
    // The box is as wide as the scale factor, 4 source pixels in that case, and at least 1, so
    // that a side that is not shrunk still samples a full pixel.
    pixman_fixed_t* params = pixman_filter_create_separable_convolution(
        &count, pixman_double_to_fixed(std::max(sx, 1.0)),
        pixman_double_to_fixed(std::max(sy, 1.0)), PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_IMPULSE,
        PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 4, 4);
    const bool ok =
        params && pixman_image_set_transform(source, &t) &&
        pixman_image_set_filter(source, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, count);
    // The image keeps its own copy of the parameters, so this array is released whether or not
    // setting them worked.
    std::free(params);
    // The edge pixels stand beyond the edge, so the border keeps its opacity.
    pixman_image_set_repeat(source, PIXMAN_REPEAT_PAD);
    return ok;
}

}  // namespace

void premultiplyAlpha(std::uint8_t* px, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, px += 4) {
        const unsigned a = px[3];
        if (a == 255) continue;
        // Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100.
        for (int k = 0; k < 3; ++k) px[k] = static_cast<std::uint8_t>((px[k] * a + 127) / 255);
    }
}

void unpremultiplyAlpha(std::uint8_t* px, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, px += 4) {
        const unsigned a = px[3];
        // Alpha 0 would divide by zero, and 255 changes nothing.
        if (a == 0 || a == 255) continue;
        // The division truncates, so 100 at alpha 128 comes back as 199, not 200. The cap handles
        // a channel that rounding left above its alpha.
        for (int k = 0; k < 3; ++k)
            px[k] = static_cast<std::uint8_t>(std::min(255u, px[k] * 255u / a));
    }
}

SDL_Surface* shrinkImage(SDL_Surface* source, int width, int height) {
    if (!source || width <= 0 || height <= 0 || source->w <= 0 || source->h <= 0) return nullptr;
    const auto format = pixmanFormat(source->format->format);
    if (!format) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) return nullptr;
    PixmanImage from = wrap(source, *format), to = wrap(out, *pixmanFormat(SDL_PIXELFORMAT_RGBA32));
    if (!from || !to ||
        !setShrinkFilter(from.get(), static_cast<double>(source->w) / width,
                         static_cast<double>(source->h) / height)) {
        SDL_FreeSurface(out);
        return nullptr;
    }
    const bool alpha = source->format->format == SDL_PIXELFORMAT_RGBA32;
    // Done after wrapping but before compositing: the wrapped image reads these same pixels.
    if (alpha) forEachRow(source, premultiplyAlpha);
    pixman_image_composite32(PIXMAN_OP_SRC, from.get(), nullptr, to.get(), 0, 0, 0, 0, 0, 0, width,
                             height);
    if (alpha) forEachRow(out, unpremultiplyAlpha);
    return out;
}

}  // namespace eng
