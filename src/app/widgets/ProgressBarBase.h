// What the single-picture progress bars share: a value from 0 to a maximum (default 100),
// shown as the fraction value / maximum, on a sprite that the bar lives on. The sprite is made
// fresh or is a sprite of a layout, which stays the very same sprite; it owns its bar.
#pragma once

#include <algorithm>
#include <memory>
#include <optional>

#include "engine/base/Json.h"
#include "engine/ui/Sprite.h"

namespace fw {

class ProgressBarBase {
  public:
    static constexpr const char* kBadMax = "Error: maxPercent <= 0";
    static constexpr const char* kBadImage = "Error: invalid image";

    virtual ~ProgressBarBase() = default;
    ProgressBarBase(const ProgressBarBase&) = delete;
    ProgressBarBase& operator=(const ProgressBarBase&) = delete;

    // The sprite; null once it has gone.
    eng::SpritePtr getSprite() const { return sprite_.lock(); }

    // A number or a numeric text, clamped to 0 .. the maximum; anything else counts as 0.
    void setPercent(const eng::Json& value);
    double getPercent() const { return value_; }
    double getMaxPercent() const { return max_; }
    // Throws std::invalid_argument(kBadMax) for 0 or less (the bar is left as it was);
    // otherwise draws the kept value against the new maximum.
    void setMaxPercent(double max);

  protected:
    ProgressBarBase(const eng::SpritePtr& sprite, std::optional<double> maxPercent);
    // The part shown, 0 to 1 (a value kept above a lowered maximum shows full).
    double fraction() const { return std::min(1.0, value_ / max_); }
    // Shows the current fraction.
    virtual void draw() = 0;

    // What the sprite shows now as a frame; a missing picture counts as a picture of the
    // sprite's placeholder size.
    static eng::SpriteFramePtr shownFrame(const eng::Sprite& sprite);

    std::weak_ptr<eng::Sprite> sprite_;

  private:
    double max_ = 100;
    double value_ = 0;
};

}  // namespace fw
