/*
 * Draws a bar by giving the sprite a frame that covers just the lower part of the picture held in
 * frame_. The various setters accept a file, a texture, a sheet frame or a name, and all of them
 * end by storing a whole frame and calling draw. Because draw starts from frame_ each time, the
 * bar can grow again after it has shrunk. A refused picture throws before frame_ is replaced, so
 * the old one stays in use.
 */
#include "app/widgets/ProgressBarUp.h"

#include <stdexcept>

#include "app/widgets/NodeCompanion.h"

namespace fw {

ProgressBarUp::ProgressBarUp(const eng::SpritePtr& sprite, std::optional<double> maxPercent)
    : ProgressBarBase(sprite, maxPercent), frame_(shownFrame(*sprite)) {}

std::shared_ptr<ProgressBarUp> ProgressBarUp::create(const std::string& image, Mode mode,
                                                     std::optional<double> maxPercent) {
    // The picture has to be on the sprite before the bar is made, because the constructor takes
    // its whole frame from there.
    auto sprite = eng::Sprite::create();
    if (mode == Mode::PLIST) {
        sprite->setSpriteFrame(image);
    } else {
        sprite->setTexture(image);
    }
    return create(sprite, maxPercent);
}

std::shared_ptr<ProgressBarUp> ProgressBarUp::create(const eng::SpritePtr& sprite,
                                                     std::optional<double> maxPercent) {
    if (!sprite) return nullptr;
    // The existing bar is returned as it is, and maxPercent is ignored.
    if (auto existing = of(*sprite)) return existing;
    auto bar = std::make_shared<ProgressBarUp>(sprite, maxPercent);
    auto handle = attachCompanion(sprite, kProp, bar);
    bar->draw();
    return handle;
}

std::shared_ptr<ProgressBarUp> ProgressBarUp::of(const eng::Node& sprite) {
    return companionOf<ProgressBarUp>(sprite, kProp, &ProgressBarUp::getSprite);
}

void ProgressBarUp::setTexture(const std::string& file) {
    // An empty name becomes a null texture, so the other overload refuses it with kBadImage.
    setTexture(file.empty() ? nullptr : eng::TextureRegistry::getInstance().addImage(file));
}

void ProgressBarUp::setTexture(const eng::TexturePtr& texture) {
    // The engine's cache answers a placeholder for a picture it cannot read: no texture either.
    if (!texture || texture->isMissing()) throw std::invalid_argument(kBadImage);
    eng::Size px = texture->getContentSizeInPixels();
    frame_ = eng::SpriteFrame::create(texture, {0, 0, px.width, px.height}, false, {}, px);
    draw();
}

void ProgressBarUp::setSpriteFrame(const std::string& name) {
    setSpriteFrame(eng::SpriteFrameCache::getInstance().getSpriteFrameByName(name));
}

void ProgressBarUp::setSpriteFrame(const eng::SpriteFramePtr& frame) {
    if (!frame) throw std::invalid_argument(kBadImage);
    // The bar keeps its own copy, so later changes to the caller's frame do not reach it.
    frame_ = frame->clone();
    draw();
}

void ProgressBarUp::loadTexture(const std::string& image, Mode mode) {
    if (mode == Mode::PLIST) {
        setSpriteFrame(image);
    } else {
        setTexture(image);
    }
}

void ProgressBarUp::loadTextureEx(const Image& image, std::optional<Mode> mode) {
    // A texture or a frame already says what it is, so the mode matters only for a name.
    if (const auto* texture = std::get_if<eng::TexturePtr>(&image)) return setTexture(*texture);
    if (const auto* frame = std::get_if<eng::SpriteFramePtr>(&image)) return setSpriteFrame(*frame);
    const auto& name = std::get<std::string>(image);
    if (mode) return loadTexture(name, *mode);
    // A loaded sheet frame wins over a picture file of the same name.
    if (auto frame = eng::SpriteFrameCache::getInstance().getSpriteFrameByName(name)) {
        return setSpriteFrame(frame);
    }
    setTexture(name);
}

void ProgressBarUp::draw() {
    auto sprite = getSprite();
    if (!sprite || !frame_) return;
    const double f = fraction();
    const eng::Rect& r = frame_->getRect();
    const bool rotated = frame_->isRotated();
    // A frame stored turned keeps its shown bottom at the start of its stored width.
    const float height = rotated ? r.size.width : r.size.height;
    // The height to remove from the top: a picture 80 high at 0.25 loses 60 and keeps 20.
    const auto cut = static_cast<float>(height * (1 - f));
    eng::Vec2 offset = frame_->getOffset();
    // Lowers the centre by half the cut so that the bottom edge stays put: a cut of 60 moves it by
    // 30.
    offset.y -= cut / 2;
    // An upright frame loses its top rows, so its origin moves down by the cut. A turned one has
    // its bottom at the start of the stored width, so the origin stays and the width shrinks.
    eng::Rect shown =
        rotated ? eng::Rect{r.origin.x, r.origin.y, r.size.width - cut, r.size.height}
                : eng::Rect{r.origin.x, r.origin.y + cut, r.size.width, r.size.height - cut};
    const float kept = rotated ? shown.size.width : shown.size.height;
    // An empty rectangle would show the whole picture: an empty bar has no texture to draw.
    sprite->setSpriteFrame(eng::SpriteFrame::create(kept > 0 ? frame_->getTexture() : nullptr,
                                                    shown, rotated, offset,
                                                    frame_->getOriginalSize()));
}

}  // namespace fw
