/*
 * Draws a panel's background, clips its children on request and arranges them in a column or row.
 * A size change recentres the background image and, unless the type is ABSOLUTE, runs doLayout
 * again; setLayoutType runs it too. The background colour is painted by draw, while the image is a
 * protected child node with a life of its own.
 */
#include "engine/ui/Layout.h"

#include "engine/scene/Renderer.h"

namespace eng {

std::shared_ptr<Layout> Layout::create() {
    return std::make_shared<Layout>();
}

Layout::Layout() {
    // Puts the anchor at the lower left corner, so the panel's position is that of its corner.
    setAnchorPoint({0.f, 0.f});
    ignoreSize_ = false;
}

void Layout::setBackGroundColorType(BackGroundColorType type) {
    colorType_ = type;
}

void Layout::setBackGroundColor(const Color3B& color) {
    color_ = color;
}

void Layout::setBackGroundColor(const Color3B& start, const Color3B& end) {
    gradientStart_ = start;
    gradientEnd_ = end;
}

void Layout::setBackGroundColorOpacity(std::uint8_t opacity) {
    colorOpacity_ = opacity;
}

void Layout::setBackGroundImage(const std::string& file, TextureResType type) {
    if (file.empty()) {
        removeBackGroundImage();
        return;
    }
    // The sprite is created once and reused, so a later call only swaps its picture.
    if (!backImage_) {
        backImage_ = Scale9Sprite::create();
        backImage_->setAnchorPoint({0.5f, 0.5f});
        addProtectedChild(backImage_, -1);
    }
    if (type == TextureResType::PLIST) {
        backImage_->setSpriteFrame(file);
    } else {
        backImage_->setTexture(file);
    }
    backImage_->setScale9Enabled(backImageScale9_);
    // Centres the new image and sizes it if needed, which depends on the texture just loaded.
    onSizeChanged();
}

void Layout::setBackGroundImageScale9Enabled(bool on) {
    backImageScale9_ = on;
    if (backImage_) backImage_->setScale9Enabled(on);
    onSizeChanged();
}

void Layout::setBackGroundImageCapInsets(const Rect& insets) {
    // The insets are kept by the sprite, not by the panel, so an image has to be set first.
    if (backImage_) backImage_->setCapInsets(insets);
}

void Layout::removeBackGroundImage() {
    if (!backImage_) return;
    // The child is detached before the reset, while the pointer that identifies it is still held.
    removeProtectedChild(backImage_.get());
    backImage_.reset();
}

void Layout::onSizeChanged() {
    const Size& s = getContentSize();
    if (backImage_) {
        backImage_->setPosition(s.width / 2, s.height / 2);
        // The image takes the panel's size when nine-sliced, or when there is no real texture to
        // give it a size. Otherwise it keeps its own size and is only centred.
        if (backImageScale9_ || backImage_->getTexture() == nullptr ||
            backImage_->getTexture()->isMissing()) {
            backImage_->setContentSize(s);
        }
    }
    if (type_ != Type::ABSOLUTE) doLayout();
}

void Layout::setLayoutType(Type type) {
    type_ = type;
    doLayout();
}

void Layout::doLayout() {
    if (type_ == Type::ABSOLUTE) {
        LayoutComponent::doLayout(*this);
        return;
    }
    const Size& s = getContentSize();
    // The cursor is the edge where the next child goes: it starts at the top and moves down for a
    // column, or starts at the left and moves right for a row.
    float cursor = type_ == Type::VERTICAL ? s.height : 0.f;
    for (const auto& child : getChildren()) {
        // Hidden children take no room.
        if (!child->isVisible()) continue;
        Rect box = child->getBoundingBox();
        Vec2 p = child->getPosition();
        if (type_ == Type::VERTICAL) {
            // Shifts the child by the distance from its box to the cursor, which works for any
            // anchor. In a panel 100 high, a box from 10 to 40 moves up by 60 to reach 100, and
            // the cursor drops to 70. The other coordinate is left alone.
            p.y += cursor - box.getMaxY();
            cursor -= box.size.height;
        } else {
            p.x += cursor - box.getMinX();
            cursor += box.size.width;
        }
        child->setPosition(p);
    }
}

void Layout::visit(RenderQueue& queue, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    if (!clipping_) {
        Widget::visit(queue, parentToWorld);
        return;
    }
    AffineTransform world = parentToWorld * getNodeToParentTransform();
    const Size& s = getContentSize();
    // The clip rectangle is in the panel's own coordinates, hence the world transform. Each push
    // needs its matching pop after the children, so no return may come between them.
    queue.pushClip(this, Rect{0, 0, s.width, s.height}, world);
    visitChildren(queue, world, true);
    queue.popClip(this);
}

void Layout::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const Size& s = getContentSize();
    if (s.width <= 0 || s.height <= 0) return;
    // Both opacities multiply: 128 with a displayed 128 gives 64.
    const auto alpha = static_cast<std::uint8_t>(colorOpacity_ * getDisplayedOpacity() / 255);
    std::vector<Vec2> rect{{0, 0}, {s.width, 0}, {s.width, s.height}, {0, s.height}};
    if (colorType_ == BackGroundColorType::SOLID) {
        renderer.drawPolygon(rect, Color4B(color_, alpha), nodeToWorld);
        return;
    }
    if (colorType_ != BackGroundColorType::GRADIENT) return;
    // A vertical gradient from the start colour at the top to the end colour at the bottom.
    constexpr int kBands = 16;
    // Each band takes the colour at its middle, so t runs from 0.03125 to 0.96875. From 255 to 0
    // the top band is 247, and in a panel 160 high it spans 150 to 160.
    for (int i = 0; i < kBands; ++i) {
        float t = (static_cast<float>(i) + 0.5f) / kBands;
        auto mix = [t](std::uint8_t a, std::uint8_t b) {
            return static_cast<std::uint8_t>(static_cast<float>(a) * (1 - t) +
                                             static_cast<float>(b) * t);
        };
        Color3B c{mix(gradientStart_.r, gradientEnd_.r), mix(gradientStart_.g, gradientEnd_.g),
                  mix(gradientStart_.b, gradientEnd_.b)};
        float y1 = s.height * (1 - static_cast<float>(i) / kBands);
        float y0 = s.height * (1 - static_cast<float>(i + 1) / kBands);
        renderer.drawPolygon({{0, y0}, {s.width, y0}, {s.width, y1}, {0, y1}}, Color4B(c, alpha),
                             nodeToWorld);
    }
}

void Layout::copySpecialProperties(const Widget& from) {
    // The cast is unchecked: from must be a Layout, as the clone made by createCloneInstance is.
    const auto& l = static_cast<const Layout&>(from);
    colorType_ = l.colorType_;
    color_ = l.color_;
    gradientStart_ = l.gradientStart_;
    gradientEnd_ = l.gradientEnd_;
    colorOpacity_ = l.colorOpacity_;
    clipping_ = l.clipping_;
    // Assigned directly rather than through setLayoutType, so no arranging happens here.
    type_ = l.type_;
    backImageScale9_ = l.backImageScale9_;
    if (l.backImage_ && l.backImage_->getTexture()) {
        // A node of its own for the copy, so the two panels can size and position their images
        // independently.
        backImage_ = std::static_pointer_cast<Scale9Sprite>(l.backImage_->clone());
        addProtectedChild(backImage_, -1);
    }
}

}  // namespace eng
