// Making an image smaller for the window: straight-alpha RGBA pixels averaged over the area
// each new pixel covers (pixman's box filter), in premultiplied form, so that a transparent
// pixel lends no colour to its neighbours.
#pragma once

#include <cstddef>
#include <cstdint>

struct SDL_Surface;

namespace eng {

// A new RGBA32 surface (straight alpha) of `width` × `height` with the pixels of `source`
// shrunk into it; null when it can't be made or `source` is neither RGBA32 (straight alpha;
// its pixels are left premultiplied) nor RGB24.
SDL_Surface* shrinkImage(SDL_Surface* source, int width, int height);

void premultiplyAlpha(std::uint8_t* rgba, std::size_t pixels);
void unpremultiplyAlpha(std::uint8_t* rgba, std::size_t pixels);

}  // namespace eng
