/*
 * Draws a held sprite through a clip shaped by the percentage: a rectangle for bars, a stencilled
 * wedge for the radial type. The sprite is a member and is not added as a child, so draw hands it
 * the timer's opacity and colour and draws it under the timer's own transform. setSprite takes
 * over the sprite's size, against which both shapes are measured.
 */
#include "engine/ui/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/Renderer.h"

namespace eng {

std::shared_ptr<ProgressTimer> ProgressTimer::create(SpritePtr sprite) {
    auto p = std::make_shared<ProgressTimer>();
    p->setAnchorPoint({0.5f, 0.5f});
    p->setSprite(std::move(sprite));
    return p;
}

void ProgressTimer::setSprite(SpritePtr sprite) {
    sprite_ = std::move(sprite);
    if (sprite_) setContentSize(sprite_->getContentSize());
}

void ProgressTimer::setPercentage(float p) {
    percentage_ = std::clamp(p, 0.f, 100.f);
}

// A rate of 0 keeps an axis at full size, and the midpoint shares out the space left over: 200 x
// 40 at 25% with rate (1, 0) and midpoint (0.5, 0.5) gives 50 x 40 at (75, 0).
Rect ProgressTimer::barRect() const {
    const Size& s = getContentSize();
    float k = percentage_ / 100.f;
    float w = s.width * (1.f - barChangeRate_.x + barChangeRate_.x * k);
    float h = s.height * (1.f - barChangeRate_.y + barChangeRate_.y * k);
    float x = (s.width - w) * midpoint_.x;
    float y = (s.height - h) * midpoint_.y;
    return {x, y, w, h};
}

std::vector<Vec2> ProgressTimer::radialShape() const {
    const Size& s = getContentSize();
    Vec2 c{s.width * midpoint_.x, s.height * midpoint_.y};
    float radius = std::hypot(s.width, s.height);
    float sweep = 2 * std::numbers::pi_v<float> * percentage_ / 100.f;
    float dir = reverse_ ? 1.f : -1.f;  // clockwise by default
    std::vector<Vec2> points{c};
    // A full turn has 32 segments and a part its share, rounded up: 25% gives 8 segments, so 10
    // points with the centre.
    const int steps = std::max(1, static_cast<int>(std::ceil(percentage_ / 100.f * 32)));
    for (int i = 0; i <= steps; ++i) {
        float a = std::numbers::pi_v<float> / 2 + dir * sweep * static_cast<float>(i) / steps;
        points.push_back({c.x + radius * std::cos(a), c.y + radius * std::sin(a)});
    }
    return points;
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!sprite_ || percentage_ <= 0.f) return;
    Rect clip = type_ == Type::BAR ? barRect() : Rect{};
    if (type_ == Type::BAR) {
        renderer.pushClipRect(clip, nodeToWorld);
    } else {
        renderer.beginStencil(0.f, false);
        renderer.drawPolygon(radialShape(), {255, 255, 255, 255}, nodeToWorld);
        renderer.endStencil();
    }
    sprite_->updateDisplayedOpacity(getDisplayedOpacity());
    sprite_->updateDisplayedColor(getDisplayedColor());
    sprite_->draw(renderer, nodeToWorld);
    // Ends whichever clip was opened above, rectangle or stencil, so that it does not reach later
    // draws.
    renderer.popClip();
}

NodePtr ProgressTimer::clone() const {
    auto p = std::make_shared<ProgressTimer>();
    copyPropertiesTo(*p);
    p->sprite_ = sprite_ ? std::static_pointer_cast<Sprite>(sprite_->clone()) : nullptr;
    p->type_ = type_;
    p->percentage_ = percentage_;
    p->reverse_ = reverse_;
    p->midpoint_ = midpoint_;
    p->barChangeRate_ = barChangeRate_;
    return p;
}

}  // namespace eng
