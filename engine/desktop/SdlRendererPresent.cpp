// A frame from its beginning to the present: the draw list recorded, the damage drawn, the
// frame copied to the output; and the frame read back.
#include <SDL.h>

#include <utility>

#include "engine/base/Log.h"
#include "engine/desktop/SdlRenderer.h"
#include "engine/desktop/SdlRendererParts.h"

namespace eng {

using namespace sdldraw;

// Turns a recorded list of drawing commands into a kept frame texture and copies that to the
// output only when needed. beginFrame matches the texture to the output and opens an empty list;
// endFrame compares it with the previous list, repaints the damaged boxes and swaps the two lists.
// frameReady_ being false forces a full repaint. If beginFrame fails, recording_ stays false and
// endFrame does nothing.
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
    // A new view moves every command's pixels even when the list itself is unchanged, so the old
    // frame cannot be reused.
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
    // The order matters: measure reuses the footprints of paired commands, stillEnd needs the
    // measured footprints, and markDamage needs the pairs, the footprints and the split.
    if (!everything) DrawList::pair(previous(), list);
    measure(list, before, everything);
    const std::size_t split = stillEnd(list);
    if (split > 0 && !still_) {
        still_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                   frameW_, frameH_);
    }
    damage_.reset(frameW_, frameH_);
    stale_.reset(frameW_, frameH_);
    // With stillEnd_ at 0 the still layer holds nothing usable, so a layer that starts now is
    // drawn whole.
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
        // stale_ is only ever marked together with damage_, so visiting the damaged boxes also
        // reaches each stale place. With 10 commands and a split of 3, commands 0 to 2 come from
        // the layer and 3 to 9 are painted over its copy.
        if (stale_.marks(box)) paintRange(list, box, 0, split, still_);
        copyStill(box);
        paintRange(list, box, split, list.size(), nullptr);
    }
    if (damage_.any()) frameReady_ = true;
    stillEnd_ = layered ? split : 0;
    // What this frame did not draw may go now.
    textures_.trim();
    // The finished list becomes previous(), which the next frame is compared with and
    // redrawLastFrame paints from.
    current_ ^= 1;
    // A stale output with no damage skips the painting but still gets the kept frame copied again.
    if (!damage_.any() && !outputStale_) return;
    outputStale_ = false;
    applyState();
    SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(sdl_, frame_, nullptr, nullptr);
    frameDrawn_ = true;
    work_.presented = true;
}

// Paints every unhidden command straight into the frame texture, without the still layer; it does
// not copy the result to the output.
void SdlRenderer::redrawLastFrame() {
    if (!frameReady_ || recording_) return;
    paintRange(previous(), {0, 0, frameW_, frameH_}, 0, previous().size(), frame_);
}

// Reading the flag resets it. A frame that changed nothing and was not copied to the output does
// not set it.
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

// Leaves `texture` bound as the render target, so callers run applyState afterwards. Rows are
// packed without padding: a box of 10 by 5 needs 200 bytes.
bool SdlRenderer::readPixels(SDL_Texture* texture, const Box& box, std::uint8_t* rgba) {
    SDL_SetRenderTarget(sdl_, texture);
    SDL_Rect r{box.x, box.y, box.w, box.h};
    return SDL_RenderReadPixels(sdl_, &r, SDL_PIXELFORMAT_RGBA32, rgba, box.w * 4) == 0;
}

}  // namespace eng
