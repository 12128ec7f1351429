// Upright pictures on the software renderer, drawn from copies scaled to their drawn size.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/desktop/SdlRenderer.h"

namespace eng {

// An upright textured rectangle on the software renderer: the pixels of a copy of the
// drawn size (ScaledCopies), so that the picture does not depend on the clip.
bool SdlRenderer::copyUpright(SDL_Texture* texture, const Vec2 corners[4], const float uv[8],
                              Color4B color, bool opaque) {
    int tw = 0, th = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) != 0 || tw <= 0 || th <= 0) {
        return false;
    }
    const int x0 = static_cast<int>(std::lround(corners[0].x));
    const int y0 = static_cast<int>(std::lround(corners[0].y));
    Box dst{x0, y0, static_cast<int>(std::lround(corners[2].x)) - x0,
            static_cast<int>(std::lround(corners[2].y)) - y0};
    if (dst.empty()) return true;
    const float u0 = std::min(uv[0], uv[2]) * static_cast<float>(tw);
    const float u1 = std::max(uv[0], uv[2]) * static_cast<float>(tw);
    const float v0 = std::min(uv[1], uv[5]) * static_cast<float>(th);
    const float v1 = std::max(uv[1], uv[5]) * static_cast<float>(th);
    ScaledCopies::Source src{static_cast<int>(std::lround(u0)),
                             static_cast<int>(std::lround(v0)),
                             0,
                             0,
                             uv[0] > uv[2],
                             uv[1] > uv[5]};
    src.w = static_cast<int>(std::lround(u1)) - src.x;
    src.h = static_cast<int>(std::lround(v1)) - src.y;
    if (src.w <= 0 || src.h <= 0) return true;
    // A whole texture placed on half pixels rounds to a pixel more or less than its size:
    // it is drawn at its own size, not through a copy a pixel larger.
    const bool whole = src.x == 0 && src.y == 0 && src.w == tw && src.h == th;
    const bool ownSize = whole && !src.flipX && !src.flipY && std::abs(dst.w - src.w) <= 1 &&
                         std::abs(dst.h - src.h) <= 1;
    if (ownSize) dst = {dst.x, dst.y, src.w, src.h};
    if (measuring_) {
        measured_ = measured_.unite(dst.intersect(currentBox().grown(2)));
        if (measuringCover_) cover_ = dst.intersect(currentBox());
        return true;
    }
    noteDrawn(dst);
    SDL_Texture* shown = texture;
    SDL_Rect from{src.x, src.y, src.w, src.h};
    if (src.w != dst.w || src.h != dst.h || src.flipX || src.flipY) {
        shown = copies_.get(texture, src, dst.w, dst.h);
        applyState();
        if (!shown) return false;
        from = {0, 0, dst.w, dst.h};
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        SDL_GetTextureBlendMode(texture, &mode);
        SDL_SetTextureBlendMode(shown, mode);
    }
    const SDL_Rect to{dst.x, dst.y, dst.w, dst.h};
    SDL_SetTextureColorMod(shown, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(shown, color.a);
    // Blending a picture without transparency gives its own pixels: they are copied.
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(shown, &mode);
    const bool copied = opaque && color.a == 255 && mode == SDL_BLENDMODE_BLEND;
    if (copied) SDL_SetTextureBlendMode(shown, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(sdl_, shown, &from, &to);
    if (copied) SDL_SetTextureBlendMode(shown, mode);
    SDL_SetTextureColorMod(shown, 255, 255, 255);
    SDL_SetTextureAlphaMod(shown, 255);
    return true;
}

}  // namespace eng
