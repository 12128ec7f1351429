/*
 * Draws a progress bar with a single protected Scale9Sprite child. Setters store their value and
 * call updateBar, which works out the anchor, position, visible part and size of the sprite from
 * the stored state. fullRect_ remembers the uncut image area, because the sprite's own texture
 * rect is narrowed as the percentage falls.
 */
#include "engine/ui/LoadingBar.h"

#include <algorithm>

#include "engine/ui/ImageView.h"

namespace eng {

std::shared_ptr<LoadingBar> LoadingBar::create() {
    return std::make_shared<LoadingBar>();
}

std::shared_ptr<LoadingBar> LoadingBar::create(const std::string& file, float percent) {
    auto b = create();
    b->loadTexture(file);
    b->setPercent(percent);
    return b;
}

LoadingBar::LoadingBar() {
    renderer_ = Scale9Sprite::create();
    renderer_->setScale9Enabled(false);
    renderer_->setAnchorPoint({0.f, 0.5f});
    addProtectedChild(renderer_, -1);
}

void LoadingBar::loadTexture(const std::string& file, TextureResType type) {
    file_ = file;
    loadSpriteImage(*renderer_, file, type);
    // Must be read before updateBar cuts the rect; taken afterwards, each cut would start from the
    // previous one.
    fullRect_ = renderer_->getTextureRect();
    updateContentSizeFromRenderer();
    updateBar();
}

void LoadingBar::setPercent(float percent) {
    percent_ = std::clamp(percent, 0.f, 100.f);
    updateBar();
}

void LoadingBar::setDirection(Direction d) {
    direction_ = d;
    updateBar();
}

void LoadingBar::setScale9Enabled(bool on) {
    scale9_ = on;
    renderer_->setScale9Enabled(on);
    // Switching scale9 off again does not set ignoreSize_ back.
    if (on) ignoreSize_ = false;
    updateContentSizeFromRenderer();
    updateBar();
}

Size LoadingBar::getNormalSize() const {
    if (!renderer_->getTexture() || renderer_->getTexture()->isMissing()) {
        return imageNaturalSize(*renderer_, customSize_);
    }
    // The uncut size, so the bar's natural size does not shrink with the percentage.
    return fullRect_.size;
}

void LoadingBar::onSizeChanged() {
    updateBar();
}

void LoadingBar::updateBar() {
    const Size& s = getContentSize();
    const float k = percent_ / 100.f;
    const bool left = direction_ == Direction::LEFT;
    // The sprite is pinned to the edge the bar grows from, so changing its width moves only the
    // other end.
    renderer_->setAnchorPoint({left ? 0.f : 1.f, 0.5f});
    renderer_->setPosition(left ? 0.f : s.width, s.height / 2);
    renderer_->setVisible(k > 0.f);
    const TexturePtr& t = renderer_->getTexture();
    // Here the sprite is resized to the filled width instead of being cut; this also covers a bar
    // without a usable image.
    if (scale9_ || !t || t->isMissing() || fullRect_.size.width <= 0) {
        renderer_->setContentSize({s.width * k, s.height});
        return;
    }
    // The shown part of the image is cut, not squeezed.
    Rect part = fullRect_;
    part.size.width = fullRect_.size.width * k;
    // A right-hand bar keeps the right end of the image. At 25% of a 200 wide image the part is 50
    // wide and starts 150 further in; in a bar 400 wide it is drawn 100 wide.
    if (!left) part.origin.x += fullRect_.size.width - part.size.width;
    renderer_->setTextureRect(part);
    float sx = fullRect_.size.width > 0 ? s.width / fullRect_.size.width : 1.f;
    float sy = fullRect_.size.height > 0 ? s.height / fullRect_.size.height : 1.f;
    renderer_->setContentSize({part.size.width * sx, part.size.height * sy});
}

void LoadingBar::copySpecialProperties(const Widget& from) {
    const auto& b = static_cast<const LoadingBar&>(from);
    // The sprite made by the constructor has to go first, or the copy would hold two.
    removeProtectedChild(renderer_.get());
    renderer_ = std::static_pointer_cast<Scale9Sprite>(b.renderer_->clone());
    addProtectedChild(renderer_, -1);
    file_ = b.file_;
    fullRect_ = b.fullRect_;
    percent_ = b.percent_;
    direction_ = b.direction_;
    scale9_ = b.scale9_;
}

}  // namespace eng
