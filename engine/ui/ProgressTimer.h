// Shows part of a sprite as a progress: a bar growing from the midpoint along the change
// rate, or a radial wedge turning clockwise from twelve o'clock (counter-clockwise when
// reversed). The percentage runs from 0 to 100.
#pragma once

#include <memory>

#include "engine/ui/Sprite.h"

namespace eng {

class ProgressTimer : public Node {
  public:
    enum class Type { RADIAL, BAR };

    static std::shared_ptr<ProgressTimer> create(SpritePtr sprite);
    std::string_view getDescription() const override { return "ProgressTimer"; }

    void setType(Type t) { type_ = t; }
    Type getType() const { return type_; }
    void setPercentage(float p);
    float getPercentage() const { return percentage_; }
    void setReverseDirection(bool on) { reverse_ = on; }
    bool isReverseDirection() const { return reverse_; }
    // Where the bar starts or the wedge turns around, as a fraction of the size.
    void setMidpoint(Vec2 p) { midpoint_ = p; }
    Vec2 getMidpoint() const { return midpoint_; }
    // For bars: which directions grow ((1, 0) horizontal only).
    void setBarChangeRate(Vec2 r) { barChangeRate_ = r; }
    Vec2 getBarChangeRate() const { return barChangeRate_; }
    void setSprite(SpritePtr sprite);
    const SpritePtr& getSprite() const { return sprite_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    bool hasContent() const override { return sprite_ != nullptr; }
    NodePtr clone() const override;

    // The wedge of a radial progress, in the node's space.
    std::vector<Vec2> radialShape() const;
    // The rectangle of a bar progress, in the node's space.
    Rect barRect() const;

  private:
    SpritePtr sprite_;
    Type type_ = Type::RADIAL;
    float percentage_ = 0.f;
    bool reverse_ = false;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1.f, 1.f};
};

using ProgressTimerPtr = std::shared_ptr<ProgressTimer>;

}  // namespace eng
