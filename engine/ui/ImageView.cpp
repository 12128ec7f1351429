/*
 * Shows one picture through a single sprite that fills the widget. Loading or changing the visible
 * part ends in updateContentSizeFromRenderer, and onSizeChanged then fits the sprite to the
 * resulting size. The two free functions at the top, for loading and measuring a sprite, also
 * serve other widgets.
 */
#include "engine/ui/ImageView.h"

namespace eng {

// `given` is the fallback when the sprite has no texture, and also for a missing one if either
// side is positive.
Size imageNaturalSize(const Sprite& sprite, const Size& given) {
    const TexturePtr& t = sprite.getTexture();
    if (!t) return given;
    if (t->isMissing())
        return given.width > 0 || given.height > 0 ? given : Sprite::kPlaceholderSize;
    Rect r = sprite.getTextureRect();
    // A rotated frame lies on its side in its sheet, so a stored 30 x 80 is reported as 80 x 30.
    return sprite.isTextureRectRotated() ? Size{r.size.height, r.size.width} : r.size;
}

// False means that no image was set: the name was empty or the sprite frame was not accepted. For
// a file the result is true even if the texture turns out to be missing; ask the texture's
// isMissing for that.
bool loadSpriteImage(Sprite& sprite, const std::string& file, Widget::TextureResType type) {
    if (file.empty()) return false;
    if (type == Widget::TextureResType::PLIST) return sprite.setSpriteFrame(file);
    sprite.setTexture(file);
    return true;
}

std::shared_ptr<ImageView> ImageView::create() {
    return std::make_shared<ImageView>();
}

std::shared_ptr<ImageView> ImageView::create(const std::string& file, TextureResType type) {
    auto v = create();
    v->loadTexture(file, type);
    return v;
}

ImageView::ImageView() {
    renderer_ = Scale9Sprite::create();
    renderer_->setScale9Enabled(false);
    renderer_->setAnchorPoint({0.5f, 0.5f});
    addProtectedChild(renderer_, -1);
}

void ImageView::loadTexture(const std::string& file, TextureResType type) {
    file_ = file;
    resType_ = type;
    loadSpriteImage(*renderer_, file, type);
    updateContentSizeFromRenderer();
}

void ImageView::setTextureRect(const Rect& rect) {
    renderer_->setTextureRect(rect);
    updateContentSizeFromRenderer();
}

void ImageView::setScale9Enabled(bool on) {
    scale9_ = on;
    renderer_->setScale9Enabled(on);
    // A stretchable image is meant to take a size other than its own, so this must be off before
    // the size is worked out below.
    if (on) ignoreSize_ = false;
    updateContentSizeFromRenderer();
}

void ImageView::setCapInsets(const Rect& insets) {
    renderer_->setCapInsets(insets);
}

Size ImageView::getNormalSize() const {
    return imageNaturalSize(*renderer_, customSize_);
}

void ImageView::onSizeChanged() {
    const Size& s = getContentSize();
    renderer_->setPosition(s.width / 2, s.height / 2);
    // The sprite takes the widget's whole size, so a size unlike the picture's stretches it.
    renderer_->setContentSize(s);
}

void ImageView::copySpecialProperties(const Widget& from) {
    const auto& v = static_cast<const ImageView&>(from);
    file_ = v.file_;
    resType_ = v.resType_;
    scale9_ = v.scale9_;
    // Cloned rather than shared, since a sprite belongs to one parent and later changes must not
    // reach the original.
    auto copy = std::static_pointer_cast<Scale9Sprite>(v.renderer_->clone());
    removeProtectedChild(renderer_.get());
    renderer_ = copy;
    addProtectedChild(renderer_, -1);
}

}  // namespace eng
