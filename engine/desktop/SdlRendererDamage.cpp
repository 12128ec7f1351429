// Damage tracking: where each command of a frame lands, what of it lies hidden, which tiles
// changed since the last frame, the still layer beneath them, and the drawing of a box.
#include <SDL.h>

#include <algorithm>

#include "engine/desktop/ColorFilter.h"
#include "engine/desktop/SdlRenderer.h"

namespace eng {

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

}  // namespace eng
