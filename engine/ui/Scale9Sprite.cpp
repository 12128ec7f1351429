/*
 * Cuts a sprite's image into a 3 x 3 grid around the cap insets and draws the pieces to fill the
 * content size. effectiveInsets settles the middle rectangle, and draw derives the source and
 * target widths and heights from it. When slicing is off, or the image is rotated, missing or
 * empty, drawing falls back to Sprite. Gray and normal looks differ by the program state that
 * setState installs.
 */
#include "engine/ui/Scale9Sprite.h"

#include <algorithm>

#include "engine/scene/Renderer.h"

namespace eng {

Scale9SpritePtr Scale9Sprite::create() {
    return std::make_shared<Scale9Sprite>();
}

Scale9SpritePtr Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
    auto s = create();
    s->setTexture(file);
    s->capInsets_ = capInsets;
    return s;
}

Scale9SpritePtr Scale9Sprite::createWithSpriteFrame(const SpriteFramePtr& frame,
                                                    const Rect& capInsets) {
    auto s = create();
    s->Sprite::setSpriteFrame(frame);
    s->capInsets_ = capInsets;
    return s;
}

Scale9SpritePtr Scale9Sprite::createWithSpriteFrameName(const std::string& name,
                                                        const Rect& capInsets) {
    auto frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name);
    return frame ? createWithSpriteFrame(frame, capInsets) : nullptr;
}

void Scale9Sprite::setState(State s) {
    state_ = s;
    auto& cache = ProgramCache::getInstance();
    setProgramState(ProgramState::create(
        cache.getProgram(s == State::Gray ? Program::kGray : Program::kDefault)));
}

// Holds the insets within the image, so no source column or row is negative. In a 30 x 30 image,
// insets (10, 10, 40, 5) become (10, 10, 20, 5), which leaves no right column; insets without a
// width or height give (10, 10, 10, 10).
Rect Scale9Sprite::effectiveInsets() const {
    const Size& px = rect_.size;
    if (capInsets_.size.width > 0 && capInsets_.size.height > 0) {
        float x = std::clamp(capInsets_.origin.x, 0.f, px.width);
        float y = std::clamp(capInsets_.origin.y, 0.f, px.height);
        return {x, y, std::min(capInsets_.size.width, px.width - x),
                std::min(capInsets_.size.height, px.height - y)};
    }
    return {px.width / 3, px.height / 3, px.width / 3, px.height / 3};
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!texture_) return;
    const bool sliceable = sliced_ && !rotated_ && !texture_->isMissing() && rect_.size.width > 0 &&
                           rect_.size.height > 0;
    if (!sliceable) {
        Sprite::draw(renderer, nodeToWorld);
        return;
    }
    const Rect in = effectiveInsets();
    const Size& size = getContentSize();
    const float srcW[3] = {in.origin.x, in.size.width, rect_.size.width - in.getMaxX()};
    const float srcH[3] = {in.origin.y, in.size.height, rect_.size.height - in.getMaxY()};
    // Corners shrink together when the box is smaller than the two of them.
    float l = srcW[0], r = srcW[2], t = srcH[0], b = srcH[2];
    // The target widths shrink while the source widths stay, so corners are scaled and not
    // cropped. Corners of 20 and 20 in a width of 30 get k = 0.75 and become 15 and 15, with
    // nothing left for the middle.
    if (l + r > size.width && l + r > 0) {
        float k = size.width / (l + r);
        l *= k;
        r *= k;
    }
    if (t + b > size.height && t + b > 0) {
        float k = size.height / (t + b);
        t *= k;
        b *= k;
    }
    const float dstW[3] = {l, std::max(0.f, size.width - l - r), r};
    const float dstH[3] = {t, std::max(0.f, size.height - t - b), b};

    ImageDraw base = makeDraw();
    float srcY = rect_.origin.y;
    // Source rows run down from the image's top while the node's y runs up, so the target starts
    // at the full height and descends: in a box 100 high with a top row of 10, the first row
    // stands at y = 90.
    float dstTop = size.height;
    for (int row = 0; row < 3; ++row) {
        float srcX = rect_.origin.x;
        float dstX = 0.f;
        for (int col = 0; col < 3; ++col) {
            if (dstW[col] > 0 && dstH[row] > 0 && srcW[col] > 0 && srcH[row] > 0) {
                ImageDraw piece = base;
                piece.source = Rect{srcX, srcY, srcW[col], srcH[row]};
                piece.offset = {dstX, dstTop - dstH[row]};
                piece.size = {dstW[col], dstH[row]};
                renderer.drawImage(piece, nodeToWorld);
            }
            // The cursors advance for skipped pieces too, or the pieces after an empty column
            // would be taken from the wrong place.
            srcX += srcW[col];
            dstX += dstW[col];
        }
        srcY += srcH[row];
        dstTop -= dstH[row];
    }
}

NodePtr Scale9Sprite::clone() const {
    auto s = create();
    copySpriteTo(*s);
    s->capInsets_ = capInsets_;
    s->sliced_ = sliced_;
    s->state_ = state_;
    return s;
}

}  // namespace eng
