// The renderer's state, its drawing calls for images, text and shapes, and offscreen targets.
#include "engine/desktop/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/Log.h"
#include "engine/desktop/ColorFilter.h"
#include "engine/desktop/ImageFile.h"
#include "engine/desktop/ImageShrink.h"
#include "engine/desktop/Placeholder.h"
#include "engine/desktop/SdlRendererParts.h"
#include "engine/desktop/Shapes.h"
#include "engine/scene/Director.h"

namespace eng {

using namespace sdldraw;

// The copies are keyed by texture pointer, so both texture owners report each texture they destroy
// through the hook. Otherwise a new texture at a reused address could be given the old one's
// scaled copies.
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

// Open targets go first, with their clips, while the pool still exists. The pool's textures are
// then destroyed whether or not they are marked busy.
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

// The innermost clip's box, or the target's base box when no clip is open. A target must be on the
// stack.
SdlRenderer::Box SdlRenderer::currentBox() {
    Target& t = top();
    return t.clips.empty() ? t.base : t.clips.back().box;
}

// Records the target without switching SDL to it; applyState does that. Ownership decides whether
// the texture is destroyed when the target is dropped.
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
    // The edges are rounded, not the width, so neighbouring clips meet without a gap or overlap. A
    // rectangle from 10.4 to 20.8 becomes 10 to 21, and one that starts at 20.8 starts at pixel
    // 21.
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
    // Without blending the colour's alpha is written too, so a transparent colour really empties
    // the box. Blending is switched back on for the draws that follow.
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(sdl_, &r);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
}

// Searches from the innermost clip outwards for the texture that drawing goes to. A stencil clip
// takes it into its mask while the mask is being drawn and into its layer afterwards; plain clips
// are skipped, as they only narrow the box. With neither, it is the target's own texture.
SDL_Texture* SdlRenderer::currentSurface() {
    Target& t = top();
    for (auto it = t.clips.rbegin(); it != t.clips.rend(); ++it) {
        if (!it->stencil) continue;
        if (it->drawingMask && it->mask) return it->mask;
        if (!it->drawingMask && it->layer) return it->layer;
    }
    return t.texture;
}

// Brings SDL in line with the target stack, and so has to follow a change to the targets or their
// clips. With no target left, drawing returns to the window without a clip.
void SdlRenderer::applyState() {
    if (targets_.empty()) {
        SDL_SetRenderTarget(sdl_, nullptr);
        SDL_RenderSetClipRect(sdl_, nullptr);
        return;
    }
    SDL_SetRenderTarget(sdl_, currentSurface());
    Box b = currentBox();
    // An intersection that came out negative is passed as zero size.
    SDL_Rect r{b.x, b.y, std::max(0, b.w), std::max(0, b.h)};
    SDL_RenderSetClipRect(sdl_, &r);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
}

AffineTransform SdlRenderer::pixelTransform(const AffineTransform& toWorld) {
    return top().view * toWorld;
}

AffineTransform SdlRenderer::directorView(int width, int height) const {
    // Without a director, or with an empty frame that would divide by zero, the view falls back to
    // the plain flipped one for this height.
    if (!director_) return flipped(height);
    Size frame = director_->getFrameSize();
    if (frame.width <= 0 || frame.height <= 0) return flipped(height);
    float rx = static_cast<float>(width) / frame.width;
    float ry = static_cast<float>(height) / frame.height;
    // An affine map is fixed by where the origin and the two unit points land, so three
    // conversions give the whole matrix. The differences are the axes and the origin's image is
    // the shift. All are then scaled from frame to output: an 800 by 600 frame shown at 1600 by
    // 1200 doubles each number.
    Vec2 o = director_->designToFrame({0, 0});
    Vec2 ux = director_->designToFrame({1, 0}) - o;
    Vec2 uy = director_->designToFrame({0, 1}) - o;
    return {ux.x * rx, ux.y * ry, uy.x * rx, uy.y * ry, o.x * rx, o.y * ry};
}

// ---- images

void SdlRenderer::drawImage(const ImageDraw& d, const AffineTransform& toWorld) {
    // While recording, the call is stored with a stamp of its texture and nothing is painted.
    // Fully transparent images are not stored.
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
    // The lengths of the transformed unit axes, which give the scale along each side even when the
    // image is turned.
    const float sx = std::hypot(t.a, t.b), sy = std::hypot(t.c, t.d);
    ImageUse use{d.source, {}, true};
    Size quad = d.size;
    if (quad.width <= 0 || quad.height <= 0) {
        // Drawn at the part's own size (or the file's, for the whole).
        quad = d.rotated ? Size{d.source.size.height, d.source.size.width} : d.source.size;
        if (quad.width <= 0 || quad.height <= 0) {
            // With no size known from the draw or its source, the drawn field carries the two
            // scales instead of a pixel size.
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
    // In measuring mode an image with a given size is not decoded. One without a size has to be
    // loaded below, because its dimensions decide the quad.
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
    // A colour filter does not move the quad, so measuring skips it. If the filtered texture can't
    // be had, the plain one is drawn.
    if (auto filter = measuring_ ? std::nullopt : filterFor(d.program, d.colorMatrix)) {
        if (SDL_Texture* f = textures_.filtered(d.texture, *filter)) tex = f;
    }
    auto W = static_cast<float>(img->width), H = static_cast<float>(img->height);
    // The source is the image's pixels as they are stored; a rotated one shows transposed.
    Rect src = d.source;
    // An empty source means the whole image.
    if (src.size.width <= 0 || src.size.height <= 0) src = {0, 0, W, H};
    // A rotated part stored 30 wide and 50 high shows 50 wide and 30 high.
    Size shown = d.rotated ? Size{src.size.height, src.size.width} : src.size;
    Size size = d.size.width > 0 && d.size.height > 0 ? d.size : shown;

    // Node coordinates grow upwards, so the offset is the bottom left corner and yt is the top
    // edge. The corners are listed in the same order as the texture corners below, which pairs
    // them by index.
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
    // Flips swap the texture corners after the rotation has been settled, so they mirror the image
    // as shown, not as stored. A horizontal flip exchanges left and right within the top pair and
    // the bottom pair.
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
        // SDL's geometry calls take texture coordinates as fractions of the image's size, from 0
        // to 1.
        uv[i * 2] = t[i].x / W;
        uv[i * 2 + 1] = t[i].y / H;
    }
    // The blend mode belongs to the shared texture, so it is set back after the quad or later
    // draws of this image would add as well.
    if (d.additive && !measuring_) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_ADD);
    // The opaque mark describes the unfiltered pixels, so it is not passed on for a filtered
    // texture.
    quad(tex, corners, uv, d.color, d.rotated, img->opaque && tex == img->texture);
    if (d.additive && !measuring_) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::drawPlaceholder(const ImageDraw& d, const AffineTransform& toPixels) {
    Rect box{d.offset, d.size};
    // Without a size to go by, a default square is centred on the offset.
    if (d.size.width <= 0 || d.size.height <= 0) {
        constexpr float side = kPlaceholderDefaultSide;
        box = {d.offset - Vec2(side / 2, side / 2), Size(side, side)};
    }
    PlaceholderLook look = placeholderLook(d.texture);
    // There is no texture to filter here, so the tint and then the filter are applied to each flat
    // colour directly.
    auto filter = filterFor(d.program, d.colorMatrix);
    auto paint = [&](Color4B c) {
        c = tinted(c, d.color);
        return filter ? applyColorFilter(*filter, c) : c;
    };
    // The floor keeps the divisions by the scale below finite when the node is shrunk to nothing.
    float scale = std::max(scaleOf(toPixels), 1e-3f);
    float radius = std::min(std::min(box.size.width, box.size.height) * 0.12f, 24.f);
    // Two output pixels wide at any zoom, but at most a quarter of the shorter side, so the inner
    // box keeps a positive size. A 100 by 40 box at scale 2 gets a border of 1 and an inner box of
    // 98 by 38.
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
    // A label 180 wide in a box 100 wide may take 90, so its font size is halved. It is measured
    // again below because glyph widths don't scale exactly with the pixel size.
    if (width > box.size.width * 0.9f) fontSize *= box.size.width * 0.9f / width;
    px = static_cast<int>(std::lround(fontSize * scale));
    if (px < 6) return;
    width = static_cast<float>(fonts_.width(look.label, {}, px)) / scale;
    float lineH = static_cast<float>(fonts_.lineSkip({}, px)) / scale;
    TextDraw label;
    label.text = look.label;
    label.fontSize = fontSize;
    label.color = paint(look.text);
    // A text's origin is the top left of its line box, hence half a line above the middle.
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
    // Glyphs are made at the size they reach on the output, so they stay sharp. Size 20 at scale
    // 1.5 is made at 30 pixels, and k, 20 / 30, turns its texture pixels back into node points.
    // Beyond 512 pixels the texture is stretched instead.
    int px = std::clamp(static_cast<int>(std::lround(td.fontSize * scale)), 1, 512);
    float k = td.fontSize / static_cast<float>(px);  // node points per texture pixel
    int style = (td.bold ? FontCache::kBold : 0) | (td.underline ? FontCache::kUnderline : 0);
    // A requested outline is at least one pixel, so it does not vanish when drawn small.
    int outline = td.outlineSize > 0.f
                      ? std::max(1, static_cast<int>(std::lround(td.outlineSize * scale)))
                      : 0;
    const TextPainter::Line* fill = text_.line(td.text, td.font, px, style, 0);
    if (!fill) return;
    // When the outline can't be made, the text is still drawn without it.
    const TextPainter::Line* edge =
        outline > 0 ? text_.line(td.text, td.font, px, style, outline) : nullptr;

    // The glyph box sits in the middle of the line box that starts at the origin.
    float lineH = static_cast<float>(fonts_.lineSkip(td.font, px)) * k;
    float glyphH = static_cast<float>(fill->height) * k;
    // With a line height of 24 and glyphs 20 high, the texture's top sits 2 below the origin.
    // Glyphs taller than the line start at the origin.
    Vec2 at{td.origin.x, td.origin.y - std::max(0.f, lineH - glyphH) / 2};
    // The outlined texture reaches further out on each side, so it starts that much further left
    // and up to keep the letters aligned.
    Vec2 edgeAt = at + Vec2(-static_cast<float>(outline) * k, static_cast<float>(outline) * k);

    if (td.shadow) {
        Color4B shadow = withAlpha(td.shadowColor, td.color.a);
        // The shadow takes the outlined shape when there is one. It is painted first, then the
        // outline, then the fill, each over the one before.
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

// ---- shapes

void SdlRenderer::drawPolygon(const std::vector<Vec2>& points, Color4B fill,
                              const AffineTransform& toWorld) {
    if (recording()) {
        // Fewer than three points enclose no area, so nothing is recorded for them.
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
    // Too short to have a direction, and dividing by the length below would blow up.
    if (len < 1e-4f) return;
    // Lines thinner than one output pixel are widened to one, so they remain visible.
    float half = std::max(1.f, width * scaleOf(toPixels)) / 2;
    // The direction turned a quarter and scaled to half the width. From (0, 0) to (30, 40) with
    // half width 1 it is (-0.8, 0.6); adding and subtracting it at both ends gives the four
    // corners.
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
    // An overlay covers the whole current box, so that box is added to the measured area and
    // nothing is painted.
    if (measuring_) {
        measured_ = measured_.unite(currentBox());
        return;
    }
    SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, color.a);
    // No rectangle means the whole target, which SDL cuts to the clip set by applyState.
    SDL_RenderFillRect(sdl_, nullptr);
}

// ---- offscreen

SDL_Texture* SdlRenderer::acquire(int w, int h, bool streaming) {
    // Reuses a free texture of exactly this size and kind. It still holds its previous contents,
    // so the caller has to overwrite or clear what it uses.
    for (auto& p : pool_) {
        if (!p.busy && p.width == w && p.height == h && p.streaming == streaming) {
            p.busy = true;
            return p.texture;
        }
    }
    SDL_Texture* t =
        SDL_CreateTexture(sdl_, streaming ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_ARGB8888,
                          streaming ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_TARGET, w, h);
    // A failed creation leaves the pool as it was, and the caller gets null.
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    pool_.push_back({t, w, h, streaming, true});
    return t;
}

// Returns the texture to the pool without destroying it; null and textures outside the pool are
// ignored.
void SdlRenderer::release(SDL_Texture* texture) {
    if (!texture) return;
    for (auto& p : pool_) {
        if (p.texture == texture) p.busy = false;
    }
}

// Opens an offscreen target that endTarget closes and reads back. A false return has pushed
// nothing, so it must not be paired with endTarget. Sides are rounded first, so 0.4 counts as zero
// and is refused.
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
    // The new texture must be SDL's target before the clear, or the clear would hit whatever was
    // drawn to before.
    applyState();
    SDL_SetRenderDrawColor(sdl_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(sdl_);
    return true;
}

bool SdlRenderer::endTarget(PixelImage& out) {
    // Targets that don't own their texture were not opened by beginTarget and can't be ended here.
    if (targets_.empty() || !top().owned) return false;
    Target t = std::move(top());
    targets_.pop_back();
    // Clips left open on the target are dropped with it.
    for (auto& c : t.clips) dropClip(c);
    out.width = t.width;
    out.height = t.height;
    out.rgba.assign(static_cast<std::size_t>(t.width) * t.height * 4, 0);
    bool ok = readPixels(t.texture, {0, 0, t.width, t.height}, out.rgba.data());
    // Blending over a transparent ground leaves colours multiplied by their alpha: red 255 at
    // alpha 128 is stored as about 128. Dividing it out gives the plain colour back. When the read
    // fails this is skipped and false is returned.
    if (ok) unpremultiplyAlpha(out.rgba.data(), static_cast<std::size_t>(t.width) * t.height);
    SDL_DestroyTexture(t.texture);
    // The popped target's texture is gone, so SDL is pointed at the target below it, or at the
    // window.
    applyState();
    return ok;
}

bool SdlRenderer::saveImage(const PixelImage& image, const std::string& path, ImageFormat format,
                            int quality) {
    return saveImageFile(image, path, format, quality);
}

}  // namespace eng
