/*
 * Turns loosely typed input into a value within the bar's range and redraws through the subclass's
 * draw whenever the value or the maximum changes.
 */
#include "app/widgets/ProgressBarBase.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/tools/Formatting.h"

namespace fw {

namespace {

// NaN becomes 0 here because std::clamp would let it through into the fraction.
double numberOf(const eng::Json& value) {
    std::optional<double> n;
    if (value.is_number()) n = value.get<double>();
    if (value.is_string()) n = tools::toNumber(value.get<std::string>());
    return n && !std::isnan(*n) ? *n : 0.0;
}

}  // namespace

ProgressBarBase::ProgressBarBase(const eng::SpritePtr& sprite, std::optional<double> maxPercent)
    : sprite_(sprite), max_(maxPercent && *maxPercent > 0 ? *maxPercent : 100) {}

void ProgressBarBase::setPercent(const eng::Json& value) {
    value_ = std::clamp(numberOf(value), 0.0, max_);
    draw();
}

void ProgressBarBase::setMaxPercent(double max) {
    // Written as a negation so that NaN is refused too, before max_ changes.
    if (!(max > 0)) throw std::invalid_argument(kBadMax);
    max_ = max;
    draw();
}

eng::SpriteFramePtr ProgressBarBase::shownFrame(const eng::Sprite& sprite) {
    auto frame = sprite.getSpriteFrame();
    const auto& texture = sprite.getTexture();
    // A real picture keeps its own frame; otherwise a frame is built from the sprite's size, so
    // draw still has a rectangle to cut.
    if (texture && !texture->isMissing()) return frame;
    eng::Size size = sprite.getContentSize();
    return eng::SpriteFrame::create(texture, {0, 0, size.width, size.height}, false, {}, size);
}

}  // namespace fw
