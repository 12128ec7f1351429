// Rectangle clips and stencil clips.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/Log.h"
#include "engine/desktop/ImageShrink.h"
#include "engine/desktop/SdlRenderer.h"
#include "engine/desktop/SdlRendererParts.h"

namespace eng {

using namespace sdldraw;

// Keeps the current target's stack of clips and turns stencil shapes into per-pixel clipping.
// While a frame is recorded the public calls only add to the draw list; the paint functions do the
// work when that list is painted or a call draws directly. A stencil's shapes go into a mask, its
// end turns the mask into coverage bytes and opens a layer for the content, and the pop blends the
// covered part of that layer into the enclosing clip.
void SdlRenderer::pushClipRect(const Rect& rect, const AffineTransform& toWorld) {
    if (recording()) {
        current().pushClip(rect, toWorld);
        return;
    }
    paintPushClip(rect, toWorld);
}

void SdlRenderer::paintPushClip(const Rect& rect, const AffineTransform& toWorld) {
    if (!drawing()) return;
    Clip c;
    c.box = clipBox(rect, pixelTransform(toWorld), currentBox());
    top().clips.push_back(std::move(c));
    applyState();
}

void SdlRenderer::beginStencil(float alphaThreshold, bool inverted) {
    if (recording()) {
        current().beginStencil(alphaThreshold, inverted);
        return;
    }
    paintBeginStencil(alphaThreshold, inverted);
}

void SdlRenderer::paintBeginStencil(float alphaThreshold, bool inverted) {
    if (!drawing()) return;
    Clip c;
    c.stencil = true;
    c.drawingMask = true;
    c.threshold = alphaThreshold;
    c.inverted = inverted;
    c.box = currentBox();
    c.mask = acquire(top().width, top().height, false);
    top().clips.push_back(std::move(c));
    applyState();
    if (top().clips.back().mask) {
        // The mask must start at alpha 0, because finishMask takes the alpha it finds there for
        // the shapes' own.
        clearBox({0, 0, 0, 0});
    } else {
        // No mask to draw into: the shapes are not drawn and the content is not clipped.
        logWarn(std::string("renderer: stencil clipping unavailable: ") + SDL_GetError());
        // drawingMask stays set, so the matching end still passes its guard; finishMask then
        // clears the flag and returns early.
        top().clips.back().stencil = false;
    }
}

void SdlRenderer::endStencil() {
    if (recording()) {
        current().endStencil();
        return;
    }
    paintEndStencil();
}

void SdlRenderer::paintEndStencil() {
    if (!drawing() || top().clips.empty() || !top().clips.back().drawingMask) return;
    finishMask(top().clips.back());
    applyState();
    if (top().clips.back().layer) clearBox({0, 0, 0, 0});
}

void SdlRenderer::finishMask(Clip& c) {
    c.drawingMask = false;
    if (!c.stencil) return;
    Box outer = c.box;
    Box region = outer;
    // Content shows only where shapes landed, so the box shrinks to the overlap: a box from 0 to
    // 100 and shapes from 80 to 130 leave x 80, width 20. Without shapes the region is empty and
    // hides everything. An inverted stencil shows what lies around the shapes, so it keeps the
    // whole box.
    if (!c.inverted) {
        int x0 = std::max(outer.x, c.drawn.x), y0 = std::max(outer.y, c.drawn.y);
        int x1 = std::min(outer.x + outer.w, c.drawn.x + c.drawn.w);
        int y1 = std::min(outer.y + outer.h, c.drawn.y + c.drawn.h);
        region = c.anyDrawn ? Box{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)} : Box{};
    }
    c.box = region;
    if (!region.empty()) {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(region.w) * region.h * 4);
        std::size_t n = static_cast<std::size_t>(region.w) * region.h;
        // Full coverage is the fallback: when the mask cannot be read, the content shows across
        // the whole region.
        c.coverage.assign(n, 255);
        if (readPixels(c.mask, region, px.data())) {
            // A threshold of 1 or more keeps every pixel the shapes touched.
            int limit = c.threshold >= 1.f
                            ? 0
                            : std::clamp(static_cast<int>(std::lround(c.threshold * 255)), 0, 254);
            for (std::size_t i = 0; i < n; ++i) {
                bool inside = px[i * 4 + 3] > limit;
                c.coverage[i] = inside != c.inverted ? 255 : 0;
            }
        }
        c.layer = acquire(top().width, top().height, false);
    }
    release(c.mask);
    c.mask = nullptr;
    // Without a layer the content is drawn straight away, clipped to the region only.
    if (!c.layer) c.stencil = false;
}

void SdlRenderer::popClip() {
    if (recording()) {
        current().popClip();
        return;
    }
    paintPopClip();
}

void SdlRenderer::paintPopClip() {
    if (!drawing() || top().clips.empty()) return;
    if (top().clips.back().drawingMask) finishMask(top().clips.back());
    // The clip leaves the stack before it is composed, so that the result is drawn through the
    // enclosing clip.
    Clip c = std::move(top().clips.back());
    top().clips.pop_back();
    applyState();
    if (c.layer) composeStencil(std::move(c));
}

void SdlRenderer::composeStencil(Clip c) {
    const Box& r = c.box;
    std::size_t n = static_cast<std::size_t>(r.w) * r.h;
    std::vector<std::uint8_t> px(n * 4);
    bool ok = readPixels(c.layer, r, px.data());
    release(c.layer);
    // readPixels left the layer bound as the render target; the copy below must land in the
    // enclosing surface instead.
    applyState();
    if (!ok) return;
    // The layer holds colours blended onto transparent black: divide the alpha out.
    unpremultiplyAlpha(px.data(), n);
    for (std::size_t i = 0; i < n; ++i) px[i * 4 + 3] = mul(px[i * 4 + 3], c.coverage[i]);
    SDL_Texture* tmp = acquire(top().width, top().height, true);
    if (!tmp) return;
    SDL_Rect src{0, 0, r.w, r.h};
    SDL_Rect dst{r.x, r.y, r.w, r.h};
    SDL_UpdateTexture(tmp, &src, px.data(), r.w * 4);
    SDL_RenderCopy(sdl_, tmp, &src, &dst);
    release(tmp);
}

// Gives both textures back without composing; the cleared pointers keep the clip from using them
// again.
void SdlRenderer::dropClip(Clip& c) {
    release(c.mask);
    release(c.layer);
    c.mask = c.layer = nullptr;
}

}  // namespace eng
