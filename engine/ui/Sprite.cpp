/*
 * Holds a texture together with the rectangle, rotation, trim offset and untrimmed size that say
 * which part of it to show, and turns them into one image drawing. The texture, rectangle and
 * frame setters replace these values as a set and reset the content size, so a custom size has to
 * be given after them. makeDraw then stretches the trimmed picture to whatever content size is
 * current.
 */
#include "engine/ui/Sprite.h"

#include "engine/scene/Renderer.h"

namespace eng {

SpritePtr Sprite::create() {
    return std::make_shared<Sprite>();
}

SpritePtr Sprite::create(const std::string& file) {
    auto s = create();
    s->setTexture(file);
    return s;
}

SpritePtr Sprite::create(const std::string& file, const Rect& rect) {
    auto s = create();
    // Assigned directly, because setTexture would first select the whole image and size the sprite
    // to it.
    s->texture_ = TextureRegistry::getInstance().addImage(file);
    s->setTextureRect(rect);
    return s;
}

SpritePtr Sprite::createWithTexture(const TexturePtr& texture) {
    auto s = create();
    s->setTexture(texture);
    return s;
}

SpritePtr Sprite::createWithSpriteFrame(const SpriteFramePtr& frame) {
    auto s = create();
    s->setSpriteFrame(frame);
    return s;
}

SpritePtr Sprite::createWithSpriteFrameName(const std::string& name) {
    auto frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name);
    return frame ? createWithSpriteFrame(frame) : nullptr;
}

void Sprite::setTexture(const std::string& file) {
    setTexture(TextureRegistry::getInstance().addImage(file));
}

void Sprite::setTexture(const TexturePtr& texture) {
    texture_ = texture;
    // A null texture leaves the rectangle and size as they were; draw then shows nothing.
    if (!texture_) return;
    if (texture_->isMissing()) {
        // A missing image has no pixels to select, so the frame data is cleared and makeDraw
        // covers the whole content size.
        rect_ = {};
        rotated_ = false;
        frameOffset_ = {};
        untrimmed_ = {};
        setContentSize(kPlaceholderSize);
        return;
    }
    Size px = texture_->getContentSizeInPixels();
    setTextureRect(Rect{0, 0, px.width, px.height});
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, Size untrimmedSize) {
    rect_ = rect;
    rotated_ = rotated;
    // A plain rectangle carries no trim offset, so one left by an earlier sprite frame must go.
    frameOffset_ = {};
    untrimmed_ = untrimmedSize;
    setContentSize(untrimmedSize);
}

void Sprite::setSpriteFrame(const SpriteFramePtr& frame) {
    // A null frame is ignored and the sprite keeps what it shows.
    if (!frame) return;
    texture_ = frame->getTexture();
    rect_ = frame->getRect();
    rotated_ = frame->isRotated();
    frameOffset_ = frame->getOffset();
    untrimmed_ = frame->getOriginalSize();
    // Sized by the untrimmed frame, so frames trimmed differently keep the same bounds during an
    // animation.
    setContentSize(untrimmed_);
}

bool Sprite::setSpriteFrame(const std::string& name) {
    auto frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name);
    if (!frame) return false;
    setSpriteFrame(frame);
    return true;
}

SpriteFramePtr Sprite::getSpriteFrame() const {
    return SpriteFrame::create(texture_, rect_, rotated_, frameOffset_, untrimmed_);
}

bool Sprite::isFrameDisplayed(const SpriteFramePtr& frame) const {
    // Compares texture and rectangle only; rotation, offset and untrimmed size do not count.
    return frame && frame->getTexture() == texture_ && frame->getRect() == rect_;
}

std::string Sprite::programName() const {
    if (!programState_ || !programState_->getProgram()) return {};
    const std::string& name = programState_->getProgram()->getName();
    // The default program is reported as an empty name, the same as having no program state.
    return name == Program::kDefault ? std::string() : name;
}

ImageDraw Sprite::makeDraw() const {
    ImageDraw d;
    d.texture = texture_ ? texture_->getPath() : std::string();
    d.source = rect_;
    d.rotated = rotated_;
    d.flipX = flipX_;
    d.flipY = flipY_;
    d.color = Color4B(getDisplayedColor(), getDisplayedOpacity());
    d.program = programName();
    d.colorMatrix = programState_ ? programState_->getColorMatrix() : nullptr;
    d.additive = blend_ == BlendFunc::additive();
    // The trimmed rectangle sits inside the untrimmed one; both stretch to the content size.
    const Size& size = getContentSize();
    // With no untrimmed size the content size stands in, which makes both scales 1.
    Size full = untrimmed_.width > 0 && untrimmed_.height > 0 ? untrimmed_ : size;
    float sx = full.width > 0 ? size.width / full.width : 1.f;
    float sy = full.height > 0 ? size.height / full.height : 1.f;
    if (rect_.size.width > 0 && rect_.size.height > 0) {
        // A rotated frame lies on its side in the texture, so width and height swap to give its
        // upright size.
        Size drawn = rotated_ ? Size{rect_.size.height, rect_.size.width} : rect_.size;
        // Centres the trimmed part, shifts it by its offset, then scales. Untrimmed 100x80, drawn
        // 60x40, offset (5, -10) and content size 200x80 give scales 2 and 1, so the offset is
        // (50, 10) and the size 120x40.
        d.offset = {((full.width - drawn.width) / 2 + frameOffset_.x) * sx,
                    ((full.height - drawn.height) / 2 + frameOffset_.y) * sy};
        d.size = {drawn.width * sx, drawn.height * sy};
    } else {
        d.size = size;
    }
    return d;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!texture_) return;
    renderer.drawImage(makeDraw(), nodeToWorld);
}

void Sprite::copySpriteTo(Sprite& to) const {
    copyPropertiesTo(to);
    // Fields are copied directly, since the setters would reset the target's content size.
    to.texture_ = texture_;
    to.rect_ = rect_;
    to.rotated_ = rotated_;
    to.frameOffset_ = frameOffset_;
    to.untrimmed_ = untrimmed_;
    to.flipX_ = flipX_;
    to.flipY_ = flipY_;
    // The program state is cloned, not shared, so the copy has its own; the texture is shared.
    to.programState_ = programState_ ? programState_->clone() : nullptr;
    to.blend_ = blend_;
}

NodePtr Sprite::clone() const {
    auto s = create();
    copySpriteTo(*s);
    return s;
}

}  // namespace eng
