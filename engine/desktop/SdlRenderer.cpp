#include "engine/desktop/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/base/Log.h"
#include "engine/desktop/ColorFilter.h"
#include "engine/desktop/ImageFile.h"
#include "engine/desktop/ImageShrink.h"
#include "engine/desktop/Placeholder.h"
#include "engine/desktop/Shapes.h"
#include "engine/scene/Director.h"

namespace eng {

namespace {

SDL_Color sdlColor(Color4B c) {
    return {c.r, c.g, c.b, c.a};
}

std::uint8_t mul(std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>((static_cast<unsigned>(a) * b + 127) / 255);
}

Color4B withAlpha(Color4B c, std::uint8_t alpha) {
    c.a = mul(c.a, alpha);
    return c;
}

Color4B tinted(Color4B c, Color4B tint) {
    return {mul(c.r, tint.r), mul(c.g, tint.g), mul(c.b, tint.b), mul(c.a, tint.a)};
}

// How many pixels one node point covers (the mean of the two axes).
float scaleOf(const AffineTransform& t) {
    return std::sqrt(std::fabs(t.a * t.d - t.b * t.c));
}

AffineTransform flipped(int height) {
    return {1.f, 0.f, 0.f, -1.f, 0.f, static_cast<float>(height)};
}

// The most pixels one design point covers along either axis.
float widestScale(const AffineTransform& t) {
    return std::max(std::hypot(t.a, t.b), std::hypot(t.c, t.d));
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, FontCache& fonts)
    : sdl_(renderer),
      copies_(renderer),
      textures_(renderer),
      text_(renderer, fonts),
      fonts_(fonts) {
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    auto forget = [this](SDL_Texture* t) { copies_.forget(t); };
    textures_.setDestroyHook(forget);
    text_.setDestroyHook(forget);
}

SdlRenderer::~SdlRenderer() {
    dropTargets();
    for (auto& p : pool_) SDL_DestroyTexture(p.texture);
    if (frame_) SDL_DestroyTexture(frame_);
    if (still_) SDL_DestroyTexture(still_);
}

// ---- state

bool SdlRenderer::drawing() const {
    return !targets_.empty();
}

SdlRenderer::Box SdlRenderer::currentBox() {
    Target& t = top();
    return t.clips.empty() ? t.base : t.clips.back().box;
}

void SdlRenderer::pushTarget(SDL_Texture* texture, bool owned, int width, int height,
                             const AffineTransform& view, Box base) {
    targets_.push_back({texture, owned, width, height, view, {}, base});
}

void SdlRenderer::dropTargets() {
    for (auto& t : targets_) {
        for (auto& c : t.clips) dropClip(c);
        if (t.owned) SDL_DestroyTexture(t.texture);
    }
    targets_.clear();
}

SdlRenderer::Box SdlRenderer::clipBox(const Rect& rect, const AffineTransform& toPixels,
                                      Box outer) {
    Rect r = toPixels.applyToRect(rect);
    int x0 = static_cast<int>(std::lround(r.getMinX()));
    int y0 = static_cast<int>(std::lround(r.getMinY()));
    int x1 = static_cast<int>(std::lround(r.getMaxX()));
    int y1 = static_cast<int>(std::lround(r.getMaxY()));
    return Box{x0, y0, x1 - x0, y1 - y0}.intersect(outer);
}

// Fills the current box, replacing what is there (the clear of a tile, a mask, a layer).
void SdlRenderer::clearBox(Color4B color) {
    Box b = currentBox();
    SDL_Rect r{b.x, b.y, b.w, b.h};
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(sdl_, &r);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
}

SDL_Texture* SdlRenderer::currentSurface() {
    Target& t = top();
    for (auto it = t.clips.rbegin(); it != t.clips.rend(); ++it) {
        if (!it->stencil) continue;
        if (it->drawingMask && it->mask) return it->mask;
        if (!it->drawingMask && it->layer) return it->layer;
    }
    return t.texture;
}

void SdlRenderer::applyState() {
    if (targets_.empty()) {
        SDL_SetRenderTarget(sdl_, nullptr);
        SDL_RenderSetClipRect(sdl_, nullptr);
        return;
    }
    SDL_SetRenderTarget(sdl_, currentSurface());
    Box b = currentBox();
    SDL_Rect r{b.x, b.y, std::max(0, b.w), std::max(0, b.h)};
    SDL_RenderSetClipRect(sdl_, &r);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
}

AffineTransform SdlRenderer::pixelTransform(const AffineTransform& toWorld) {
    return top().view * toWorld;
}

AffineTransform SdlRenderer::directorView(int width, int height) const {
    if (!director_) return flipped(height);
    Size frame = director_->getFrameSize();
    if (frame.width <= 0 || frame.height <= 0) return flipped(height);
    float rx = static_cast<float>(width) / frame.width;
    float ry = static_cast<float>(height) / frame.height;
    Vec2 o = director_->designToFrame({0, 0});
    Vec2 ux = director_->designToFrame({1, 0}) - o;
    Vec2 uy = director_->designToFrame({0, 1}) - o;
    return {ux.x * rx, ux.y * ry, uy.x * rx, uy.y * ry, o.x * rx, o.y * ry};
}

// ---- frames

void SdlRenderer::beginFrame(const Size& /*designSize*/) {
    recording_ = false;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(sdl_, &w, &h) != 0 || w <= 0 || h <= 0) return;
    // Whatever an unfinished frame left open is dropped.
    dropTargets();
    if (!frame_ || w != frameW_ || h != frameH_) {
        if (frame_) SDL_DestroyTexture(frame_);
        if (still_) SDL_DestroyTexture(still_);
        still_ = nullptr;
        stillEnd_ = 0;
        frame_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        frameW_ = w;
        frameH_ = h;
        frameReady_ = false;
        std::erase_if(pool_, [&](const Pooled& p) {
            bool stale = !p.busy && (p.width != w || p.height != h);
            if (stale) SDL_DestroyTexture(p.texture);
            return stale;
        });
        if (!frame_) {
            logError(std::string("renderer: cannot make the frame texture: ") + SDL_GetError());
            return;
        }
    }
    const AffineTransform view = directorView(w, h);
    const AffineTransform& v = frameView_;
    if (view.a != v.a || view.b != v.b || view.c != v.c || view.d != v.d || view.tx != v.tx ||
        view.ty != v.ty) {
        frameReady_ = false;
    }
    frameView_ = view;
    // On the software renderer images are kept at the size the window shows them.
    if (software_) textures_.setDecodeScale(widestScale(view));
    textures_.nextFrame();
    text_.nextFrame();
    copies_.nextFrame();
    current().clear();
    recording_ = true;
}

void SdlRenderer::endFrame() {
    if (!recording_) return;
    recording_ = false;
    // A target begun and never ended during the frame is dropped.
    dropTargets();
    DrawList& list = current();
    const DrawList& before = previous();
    list.finish();
    const bool everything = !frameReady_;
    if (!everything) DrawList::pair(previous(), list);
    measure(list, before, everything);
    const std::size_t split = stillEnd(list);
    if (split > 0 && !still_) {
        still_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                   frameW_, frameH_);
    }
    damage_.reset(frameW_, frameH_);
    stale_.reset(frameW_, frameH_);
    if (everything || (split > 0 && stillEnd_ == 0)) {
        damage_.markAll();
        stale_.markAll();
    } else {
        markDamage(list, before, split);
    }
    work_ = {damage_.marked(), damage_.tiles(), list.size(), false};
    const bool layered = split > 0 && still_;
    for (const Box& box : damage_.boxes()) {
        if (!layered) {
            paintRange(list, box, 0, list.size(), frame_);
            continue;
        }
        if (stale_.marks(box)) paintRange(list, box, 0, split, still_);
        copyStill(box);
        paintRange(list, box, split, list.size(), nullptr);
    }
    if (damage_.any()) frameReady_ = true;
    stillEnd_ = layered ? split : 0;
    // What this frame did not draw may go now.
    textures_.trim();
    current_ ^= 1;
    if (!damage_.any() && !outputStale_) return;
    outputStale_ = false;
    applyState();
    SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(sdl_, frame_, nullptr, nullptr);
    frameDrawn_ = true;
    work_.presented = true;
}

void SdlRenderer::redrawLastFrame() {
    if (!frameReady_ || recording_) return;
    paintRange(previous(), {0, 0, frameW_, frameH_}, 0, previous().size(), frame_);
}

void SdlRenderer::measure(DrawList& list, const DrawList& before, bool everything) {
    pushTarget(nullptr, false, frameW_, frameH_, frameView_, {0, 0, frameW_, frameH_});
    measuring_ = true;
    measureClips_.assign(1, {0, 0, frameW_, frameH_});
    for (std::size_t i = 0; i < list.size(); ++i) {
        DrawList::Command& c = list[i];
        switch (c.kind) {
            case DrawList::Kind::PushClip:
                measureClips_.push_back(
                    clipBox(c.clip, pixelTransform(c.toWorld), measureClips_.back()));
                continue;
            case DrawList::Kind::BeginStencil:
                measureClips_.push_back(measureClips_.back());
                continue;
            case DrawList::Kind::PopClip:
                if (measureClips_.size() > 1) measureClips_.pop_back();
                continue;
            case DrawList::Kind::EndStencil:
                continue;
            default:
                break;
        }
        if (!everything && c.pair >= 0) {
            c.footprint = before[static_cast<std::size_t>(c.pair)].footprint;
        } else {
            measured_ = {};
            paint(c);
            // A pixel of room on every side for the rounding of the primitives' edges.
            c.footprint = measured_.grown(1).intersect(measureClips_.back());
        }
        // What a scope can change is everything inside it.
        for (int s = c.scope; s >= 0; s = list[static_cast<std::size_t>(s)].scope) {
            Box& extent = list[static_cast<std::size_t>(s)].footprint;
            extent = extent.unite(c.footprint);
        }
    }
    findHidden(list);
    measuring_ = false;
    targets_.pop_back();
}

// From the top down: a top-level command (with its whole scope) is hidden when its footprint
// lies in the cover of a later one; the covers are those of the opaque pictures not hidden
// themselves. What is hidden is never drawn, so its image is never decoded.
void SdlRenderer::findHidden(DrawList& list) {
    covers_.clear();
    for (std::size_t i = list.size(); i-- > 0;) {
        DrawList::Command& c = list[i];
        c.hidden = false;
        if (c.scope >= 0 || (!c.draws() && !c.opensScope()) || c.footprint.empty()) continue;
        c.hidden = std::any_of(covers_.begin(), covers_.end(),
                               [&](const Box& cover) { return cover.holds(c.footprint); });
        if (c.hidden) {
            for (int k = static_cast<int>(i) + 1; k <= c.close; ++k) {
                list[static_cast<std::size_t>(k)].hidden = true;
            }
        } else if (c.kind == DrawList::Kind::Image) {
            const Box cover = coverOf(c);
            if (!cover.empty()) covers_.push_back(cover);
        }
    }
}

// The pixels a picture certainly paints opaque: an upright image without transparency,
// tint alpha or filter, copied on the software renderer; empty for any other.
SdlRenderer::Box SdlRenderer::coverOf(const DrawList::Command& c) {
    const ImageDraw& d = c.image;
    if (!software_ || d.color.a != 255 || d.additive || c.hasMatrix ||
        filterFor(d.program, nullptr)) {
        return {};
    }
    const TextureCache::Image* img = textures_.image(d.texture);
    if (!img || !img->opaque) return {};
    measuringCover_ = true;
    cover_ = {};
    paint(c);
    measuringCover_ = false;
    return cover_;
}

void SdlRenderer::markDamage(const DrawList& list, const DrawList& before, std::size_t split) {
    // Changed commands; and for the still layer, the commands below it that changed or
    // crossed its top, whose places the layer must be drawn again in.
    auto mark = [&](const DrawList::Command& c, bool below, const DrawList& other,
                    std::size_t otherSplit) {
        if (!c.draws()) return;
        if (c.pair < 0) damage_.mark(c.footprint);
        // Uncovered or covered: the layers it is drawn in change there.
        if (c.pair >= 0 && c.hidden != other[static_cast<std::size_t>(c.pair)].hidden) {
            stale_.mark(c.footprint);
            damage_.mark(c.footprint);
        }
        const bool otherBelow = c.pair >= 0 && static_cast<std::size_t>(c.pair) < otherSplit;
        if ((below && (c.pair < 0 || !otherBelow)) || (!below && otherBelow)) {
            stale_.mark(c.footprint);
            damage_.mark(c.footprint);
        }
    };
    for (std::size_t i = 0; i < before.size(); ++i) {
        mark(before[i], i < stillEnd_, list, split);
    }
    for (std::size_t i = 0; i < list.size(); ++i) mark(list[i], i < split, before, stillEnd_);
}

// The still layer ends after the last command that covers a quarter of the frame or more
// (a backdrop, the ground, a dimming cover), at the top level of the list; 0 when no such
// command has anything above it.
std::size_t SdlRenderer::stillEnd(const DrawList& list) const {
    const long quarter = static_cast<long>(frameW_) * frameH_ / 4;
    std::size_t last = list.size();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const DrawList::Command& c = list[i];
        if (c.draws() && static_cast<long>(c.footprint.w) * c.footprint.h >= quarter) last = i;
    }
    if (last == list.size()) return 0;
    int top = static_cast<int>(last);
    while (list[static_cast<std::size_t>(top)].scope >= 0) {
        top = list[static_cast<std::size_t>(top)].scope;
    }
    const int close = list[static_cast<std::size_t>(top)].close;
    const std::size_t end = static_cast<std::size_t>(close > top ? close : top) + 1;
    return end < list.size() ? end : 0;
}

void SdlRenderer::copyStill(const Box& box) {
    pushTarget(frame_, false, frameW_, frameH_, frameView_, box);
    applyState();
    const SDL_Rect r{box.x, box.y, box.w, box.h};
    SDL_SetTextureBlendMode(still_, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(sdl_, still_, &r, &r);
    dropTargets();
}

// Draws the commands [from, to) that reach into `box`: onto `target` cleared there first,
// or, without one, onto the frame as it is.
void SdlRenderer::paintRange(const DrawList& list, const Box& box, std::size_t from, std::size_t to,
                             SDL_Texture* target) {
    pushTarget(target ? target : frame_, false, frameW_, frameH_, frameView_, box);
    applyState();
    if (target) clearBox({0, 0, 0, 255});
    for (std::size_t i = from; i < to; ++i) {
        const DrawList::Command& c = list[i];
        if (c.opensScope() && (c.hidden || !c.footprint.intersects(box))) {
            // Nothing of the scope reaches the box: on past its close.
            if (c.close > static_cast<int>(i)) i = static_cast<std::size_t>(c.close);
            continue;
        }
        if (c.draws() && (c.hidden || !c.footprint.intersects(box))) continue;
        paint(c);
    }
    dropTargets();
}

void SdlRenderer::paint(const DrawList::Command& c) {
    switch (c.kind) {
        case DrawList::Kind::Image:
            paintImage(c.imageDraw(), c.toWorld);
            break;
        case DrawList::Kind::Text:
            if (drawing() && !currentBox().empty()) drawTextLine(c.text, pixelTransform(c.toWorld));
            break;
        case DrawList::Kind::Polygon:
            paintPolygon(c.points, c.color, c.toWorld);
            break;
        case DrawList::Kind::Line:
            paintLine(c.from, c.to, c.width, c.color, c.toWorld);
            break;
        case DrawList::Kind::Overlay:
            paintOverlay(c.color);
            break;
        case DrawList::Kind::PushClip:
            paintPushClip(c.clip, c.toWorld);
            break;
        case DrawList::Kind::BeginStencil:
            paintBeginStencil(c.threshold, c.inverted);
            break;
        case DrawList::Kind::EndStencil:
            paintEndStencil();
            break;
        case DrawList::Kind::PopClip:
            paintPopClip();
            break;
    }
}

bool SdlRenderer::takeFrameDrawn() {
    return std::exchange(frameDrawn_, false);
}

bool SdlRenderer::readFrame(PixelImage& out) {
    if (!frameReady_ || !frame_) return false;
    out.width = frameW_;
    out.height = frameH_;
    out.rgba.assign(static_cast<std::size_t>(frameW_) * frameH_ * 4, 0);
    bool ok = readPixels(frame_, {0, 0, frameW_, frameH_}, out.rgba.data());
    applyState();
    return ok;
}

bool SdlRenderer::readPixels(SDL_Texture* texture, const Box& box, std::uint8_t* rgba) {
    SDL_SetRenderTarget(sdl_, texture);
    SDL_Rect r{box.x, box.y, box.w, box.h};
    return SDL_RenderReadPixels(sdl_, &r, SDL_PIXELFORMAT_RGBA32, rgba, box.w * 4) == 0;
}

// ---- primitives

void SdlRenderer::fill(SDL_Texture* texture, const SDL_Vertex* vertices, int count,
                       const int* indices, int indexCount) {
    float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, vertices[i].position.x);
        x1 = std::max(x1, vertices[i].position.x);
        y0 = std::min(y0, vertices[i].position.y);
        y1 = std::max(y1, vertices[i].position.y);
    }
    // Far outside the frame a box is only the frame's.
    auto edge = [](float v) { return std::clamp(v, -1e6f, 1e6f); };
    const int bx = static_cast<int>(std::floor(edge(x0)));
    const int by = static_cast<int>(std::floor(edge(y0)));
    const Box b{bx, by, static_cast<int>(std::ceil(edge(x1))) - bx,
                static_cast<int>(std::ceil(edge(y1))) - by};
    if (measuring_) {
        measured_ = measured_.unite(b.intersect(currentBox().grown(2)));
        return;
    }
    noteDrawn(b);
    SDL_RenderGeometry(sdl_, texture, vertices, count, indices, indexCount);
}

void SdlRenderer::noteDrawn(const Box& b) {
    Target& t = top();
    for (auto it = t.clips.rbegin(); it != t.clips.rend(); ++it) {
        if (!it->stencil) continue;
        if (it->drawingMask) {
            // Remember what the mask shapes cover: only that part of the content is kept.
            it->drawn = it->anyDrawn ? it->drawn.unite(b) : b;
            it->anyDrawn = true;
        }
        break;
    }
}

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

void SdlRenderer::quad(SDL_Texture* texture, const Vec2 corners[4], const float uv[8],
                       Color4B color, bool turnedTexture, bool opaque) {
    SDL_Vertex v[5];
    for (int i = 0; i < 4; ++i) {
        v[i].position = {corners[i].x, corners[i].y};
        v[i].color = sdlColor(color);
        v[i].tex_coord = {uv[i * 2], uv[i * 2 + 1]};
    }
    // SDL's software renderer draws two triangles that make an upright rectangle as a
    // plain copy, losing a texture turned or mirrored by the node or turned in its sheet.
    // Four triangles around the centre keep it.
    bool upright = std::fabs(corners[1].y - corners[0].y) < 1e-3f && corners[0].x < corners[1].x &&
                   corners[0].y < corners[3].y;
    if (texture && upright && !turnedTexture && software_ &&
        copyUpright(texture, corners, uv, color, opaque)) {
        return;
    }
    if (texture && (turnedTexture || !upright)) {
        Vec2 mid = (corners[0] + corners[2]) / 2;
        v[4] = {{mid.x, mid.y}, sdlColor(color), {(uv[0] + uv[4]) / 2, (uv[1] + uv[5]) / 2}};
        static constexpr int kFan[12] = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
        fill(texture, v, 5, kFan, 12);
        return;
    }
    // The plain copy rounds its place and its size apart, which opens a pixel's gap between
    // neighbours (the slices of a nine-slice box); corners on whole pixels meet exactly.
    if (texture) {
        for (int i = 0; i < 4; ++i)
            v[i].position = {std::round(v[i].position.x), std::round(v[i].position.y)};
    }
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    fill(texture, v, 4, kIndices, 6);
}

void SdlRenderer::fillPolygon(const std::vector<Vec2>& points, Color4B color,
                              const AffineTransform& toPixels) {
    if (points.size() < 3 || color.a == 0) return;
    std::vector<int> indices = triangulate(points);
    if (indices.empty()) return;
    std::vector<SDL_Vertex> v(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        Vec2 p = toPixels.apply(points[i]);
        v[i] = {{p.x, p.y}, sdlColor(color), {0.f, 0.f}};
    }
    fill(nullptr, v.data(), static_cast<int>(v.size()), indices.data(),
         static_cast<int>(indices.size()));
}

// ---- images

void SdlRenderer::drawImage(const ImageDraw& d, const AffineTransform& toWorld) {
    if (recording()) {
        if (d.color.a != 0)
            current().addImage(d, toWorld, textures_.stamp(d.texture, useOf(d, toWorld)));
        return;
    }
    paintImage(d, toWorld);
}

// How the frame shows the image: its part and the output pixels the part covers.
ImageUse SdlRenderer::useOf(const ImageDraw& d, const AffineTransform& toWorld) const {
    const AffineTransform t = frameView_ * toWorld;
    const float sx = std::hypot(t.a, t.b), sy = std::hypot(t.c, t.d);
    ImageUse use{d.source, {}, true};
    Size quad = d.size;
    if (quad.width <= 0 || quad.height <= 0) {
        // Drawn at the part's own size (or the file's, for the whole).
        quad = d.rotated ? Size{d.source.size.height, d.source.size.width} : d.source.size;
        if (quad.width <= 0 || quad.height <= 0) {
            use.sized = false;
            use.drawn = {sx, sy};
            return use;
        }
    }
    // The part is stored turned for a rotated frame: its width runs along the quad's height.
    use.drawn = d.rotated ? Size{quad.height * sy, quad.width * sx}
                          : Size{quad.width * sx, quad.height * sy};
    return use;
}

void SdlRenderer::paintImage(const ImageDraw& d, const AffineTransform& toWorld) {
    if (!drawing() || currentBox().empty() || d.color.a == 0) return;
    AffineTransform toPixels = pixelTransform(toWorld);
    const bool sized = d.size.width > 0 && d.size.height > 0;
    if (measuring_ && sized && !textures_.loaded(d.texture)) {
        // Where an image not decoded yet lands needs only its size.
        measureQuad(d, toPixels);
        return;
    }
    const TextureCache::Image* img = textures_.image(d.texture);
    if (!img) {
        drawPlaceholder(d, toPixels);
        return;
    }
    SDL_Texture* tex = img->texture;
    if (auto filter = measuring_ ? std::nullopt : filterFor(d.program, d.colorMatrix)) {
        if (SDL_Texture* f = textures_.filtered(d.texture, *filter)) tex = f;
    }
    auto W = static_cast<float>(img->width), H = static_cast<float>(img->height);
    // The source is the image's pixels as they are stored; a rotated one shows transposed.
    Rect src = d.source;
    if (src.size.width <= 0 || src.size.height <= 0) src = {0, 0, W, H};
    Size shown = d.rotated ? Size{src.size.height, src.size.width} : src.size;
    Size size = d.size.width > 0 && d.size.height > 0 ? d.size : shown;

    float x0 = d.offset.x, x1 = x0 + size.width, yb = d.offset.y, yt = yb + size.height;
    Vec2 corners[4] = {toPixels.apply({x0, yt}), toPixels.apply({x1, yt}), toPixels.apply({x1, yb}),
                       toPixels.apply({x0, yb})};
    // Texture corners in the order top-left, top-right, bottom-right, bottom-left.
    float sx = src.origin.x, sy = src.origin.y, sw = src.size.width, sh = src.size.height;
    Vec2 t[4];
    if (d.rotated) {
        // Stored turned a quarter clockwise: its top edge runs down the source's right side.
        t[0] = {sx + sw, sy};
        t[1] = {sx + sw, sy + sh};
        t[2] = {sx, sy + sh};
        t[3] = {sx, sy};
    } else {
        t[0] = {sx, sy};
        t[1] = {sx + sw, sy};
        t[2] = {sx + sw, sy + sh};
        t[3] = {sx, sy + sh};
    }
    if (d.flipX) {
        std::swap(t[0], t[1]);
        std::swap(t[2], t[3]);
    }
    if (d.flipY) {
        std::swap(t[0], t[3]);
        std::swap(t[1], t[2]);
    }
    float uv[8];
    for (int i = 0; i < 4; ++i) {
        uv[i * 2] = t[i].x / W;
        uv[i * 2 + 1] = t[i].y / H;
    }
    if (d.additive && !measuring_) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_ADD);
    quad(tex, corners, uv, d.color, d.rotated, img->opaque && tex == img->texture);
    if (d.additive && !measuring_) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::measureQuad(const ImageDraw& d, const AffineTransform& toPixels) {
    const float x0 = d.offset.x, x1 = x0 + d.size.width, yb = d.offset.y, yt = yb + d.size.height;
    const Vec2 corners[4] = {toPixels.apply({x0, yt}), toPixels.apply({x1, yt}),
                             toPixels.apply({x1, yb}), toPixels.apply({x0, yb})};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {{corners[i].x, corners[i].y}, sdlColor(d.color), {0, 0}};
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    fill(nullptr, v, 4, kIndices, 6);
}

void SdlRenderer::drawPlaceholder(const ImageDraw& d, const AffineTransform& toPixels) {
    Rect box{d.offset, d.size};
    if (d.size.width <= 0 || d.size.height <= 0) {
        constexpr float side = kPlaceholderDefaultSide;
        box = {d.offset - Vec2(side / 2, side / 2), Size(side, side)};
    }
    PlaceholderLook look = placeholderLook(d.texture);
    auto filter = filterFor(d.program, d.colorMatrix);
    auto paint = [&](Color4B c) {
        c = tinted(c, d.color);
        return filter ? applyColorFilter(*filter, c) : c;
    };
    float scale = std::max(scaleOf(toPixels), 1e-3f);
    float radius = std::min(std::min(box.size.width, box.size.height) * 0.12f, 24.f);
    float border = std::min(2.f / scale, std::min(box.size.width, box.size.height) / 4);
    fillPolygon(roundedRect(box, radius), paint(look.border), toPixels);
    Rect inner{box.origin + Vec2(border, border),
               Size(box.size.width - 2 * border, box.size.height - 2 * border)};
    fillPolygon(roundedRect(inner, radius - border), paint(look.fill), toPixels);

    // The name, as large as fits, left out when it would be unreadably small.
    float fontSize = std::min(box.size.height * 0.28f, 40.f);
    int px = static_cast<int>(std::lround(fontSize * scale));
    if (px < 6) return;
    float width = static_cast<float>(fonts_.width(look.label, {}, px)) / scale;
    if (width > box.size.width * 0.9f) fontSize *= box.size.width * 0.9f / width;
    px = static_cast<int>(std::lround(fontSize * scale));
    if (px < 6) return;
    width = static_cast<float>(fonts_.width(look.label, {}, px)) / scale;
    float lineH = static_cast<float>(fonts_.lineSkip({}, px)) / scale;
    TextDraw label;
    label.text = look.label;
    label.fontSize = fontSize;
    label.color = paint(look.text);
    label.origin = {box.getMidX() - width / 2, box.getMidY() + lineH / 2};
    drawTextLine(label, toPixels);
}

// ---- text

void SdlRenderer::drawText(const TextDraw& text, const AffineTransform& toWorld) {
    if (recording()) {
        current().addText(text, toWorld);
        return;
    }
    if (!drawing() || currentBox().empty()) return;
    drawTextLine(text, pixelTransform(toWorld));
}

void SdlRenderer::drawTextLine(const TextDraw& td, const AffineTransform& toPixels) {
    if (td.text.empty() || td.fontSize <= 0.f || td.color.a == 0) return;
    float scale = scaleOf(toPixels);
    if (scale <= 0.f) return;
    int px = std::clamp(static_cast<int>(std::lround(td.fontSize * scale)), 1, 512);
    float k = td.fontSize / static_cast<float>(px);  // node points per texture pixel
    int style = (td.bold ? FontCache::kBold : 0) | (td.underline ? FontCache::kUnderline : 0);
    int outline = td.outlineSize > 0.f
                      ? std::max(1, static_cast<int>(std::lround(td.outlineSize * scale)))
                      : 0;
    const TextPainter::Line* fill = text_.line(td.text, td.font, px, style, 0);
    if (!fill) return;
    const TextPainter::Line* edge =
        outline > 0 ? text_.line(td.text, td.font, px, style, outline) : nullptr;

    // The glyph box sits in the middle of the line box that starts at the origin.
    float lineH = static_cast<float>(fonts_.lineSkip(td.font, px)) * k;
    float glyphH = static_cast<float>(fill->height) * k;
    Vec2 at{td.origin.x, td.origin.y - std::max(0.f, lineH - glyphH) / 2};
    Vec2 edgeAt = at + Vec2(-static_cast<float>(outline) * k, static_cast<float>(outline) * k);

    if (td.shadow) {
        Color4B shadow = withAlpha(td.shadowColor, td.color.a);
        const TextPainter::Line* shape = edge ? edge : fill;
        textQuad(shape->texture, shape->width, shape->height,
                 (edge ? edgeAt : at) + td.shadowOffset, k, shadow, toPixels);
    }
    if (edge) {
        textQuad(edge->texture, edge->width, edge->height, edgeAt, k,
                 withAlpha(td.outlineColor, td.color.a), toPixels);
    }
    textQuad(fill->texture, fill->width, fill->height, at, k, td.color, toPixels);
}

void SdlRenderer::textQuad(SDL_Texture* texture, int w, int h, Vec2 topLeft, float pointsPerPixel,
                           Color4B color, const AffineTransform& toPixels) {
    if (color.a == 0) return;
    float pw = static_cast<float>(w) * pointsPerPixel, ph = static_cast<float>(h) * pointsPerPixel;
    Vec2 corners[4] = {toPixels.apply(topLeft), toPixels.apply(topLeft + Vec2(pw, 0)),
                       toPixels.apply(topLeft + Vec2(pw, -ph)),
                       toPixels.apply(topLeft + Vec2(0, -ph))};
    static constexpr float kWhole[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    quad(texture, corners, kWhole, color);
}

// ---- shapes

void SdlRenderer::drawPolygon(const std::vector<Vec2>& points, Color4B fill,
                              const AffineTransform& toWorld) {
    if (recording()) {
        if (points.size() >= 3 && fill.a != 0) current().addPolygon(points, fill, toWorld);
        return;
    }
    paintPolygon(points, fill, toWorld);
}

void SdlRenderer::paintPolygon(const std::vector<Vec2>& points, Color4B fill,
                               const AffineTransform& toWorld) {
    if (!drawing() || currentBox().empty()) return;
    fillPolygon(points, fill, pixelTransform(toWorld));
}

void SdlRenderer::drawLine(Vec2 from, Vec2 to, float width, Color4B color,
                           const AffineTransform& toWorld) {
    if (recording()) {
        if (color.a != 0) current().addLine(from, to, width, color, toWorld);
        return;
    }
    paintLine(from, to, width, color, toWorld);
}

void SdlRenderer::paintLine(Vec2 from, Vec2 to, float width, Color4B color,
                            const AffineTransform& toWorld) {
    if (!drawing() || currentBox().empty() || color.a == 0) return;
    AffineTransform toPixels = pixelTransform(toWorld);
    Vec2 p0 = toPixels.apply(from), p1 = toPixels.apply(to);
    Vec2 d = p1 - p0;
    float len = d.length();
    if (len < 1e-4f) return;
    float half = std::max(1.f, width * scaleOf(toPixels)) / 2;
    Vec2 n = Vec2(-d.y, d.x) * (half / len);
    Vec2 corners[4] = {p0 + n, p1 + n, p1 - n, p0 - n};
    static constexpr float kNone[8] = {};
    quad(nullptr, corners, kNone, color);
}

void SdlRenderer::drawOverlay(Color4B color) {
    if (recording()) {
        if (color.a != 0) current().addOverlay(color);
        return;
    }
    paintOverlay(color);
}

void SdlRenderer::paintOverlay(Color4B color) {
    if (!drawing() || currentBox().empty() || color.a == 0) return;
    if (measuring_) {
        measured_ = measured_.unite(currentBox());
        return;
    }
    SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(sdl_, nullptr);
}

// ---- clipping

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
        clearBox({0, 0, 0, 0});
    } else {
        // No mask to draw into: the shapes are not drawn and the content is not clipped.
        logWarn(std::string("renderer: stencil clipping unavailable: ") + SDL_GetError());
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

void SdlRenderer::dropClip(Clip& c) {
    release(c.mask);
    release(c.layer);
    c.mask = c.layer = nullptr;
}

// ---- offscreen

SDL_Texture* SdlRenderer::acquire(int w, int h, bool streaming) {
    for (auto& p : pool_) {
        if (!p.busy && p.width == w && p.height == h && p.streaming == streaming) {
            p.busy = true;
            return p.texture;
        }
    }
    SDL_Texture* t =
        SDL_CreateTexture(sdl_, streaming ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_ARGB8888,
                          streaming ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    pool_.push_back({t, w, h, streaming, true});
    return t;
}

void SdlRenderer::release(SDL_Texture* texture) {
    if (!texture) return;
    for (auto& p : pool_) {
        if (p.texture == texture) p.busy = false;
    }
}

bool SdlRenderer::beginTarget(Size pixels, Color4B clear) {
    int w = static_cast<int>(std::lround(pixels.width));
    int h = static_cast<int>(std::lround(pixels.height));
    if (w <= 0 || h <= 0 || w > kMaxTargetSide || h > kMaxTargetSide) return false;
    SDL_Texture* t =
        SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) {
        logWarn(std::string("renderer: cannot make an offscreen target: ") + SDL_GetError());
        return false;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    pushTarget(t, true, w, h, flipped(h), {0, 0, w, h});
    applyState();
    SDL_SetRenderDrawColor(sdl_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(sdl_);
    return true;
}

bool SdlRenderer::endTarget(PixelImage& out) {
    if (targets_.empty() || !top().owned) return false;
    Target t = std::move(top());
    targets_.pop_back();
    for (auto& c : t.clips) dropClip(c);
    out.width = t.width;
    out.height = t.height;
    out.rgba.assign(static_cast<std::size_t>(t.width) * t.height * 4, 0);
    bool ok = readPixels(t.texture, {0, 0, t.width, t.height}, out.rgba.data());
    if (ok) unpremultiplyAlpha(out.rgba.data(), static_cast<std::size_t>(t.width) * t.height);
    SDL_DestroyTexture(t.texture);
    applyState();
    return ok;
}

bool SdlRenderer::saveImage(const PixelImage& image, const std::string& path, ImageFormat format,
                            int quality) {
    return saveImageFile(image, path, format, quality);
}

}  // namespace eng
