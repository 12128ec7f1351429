/*
 * Draws a bar by replacing the sprite's frame with a narrower cut of the whole picture, which is
 * remembered in frame_. A sprite is turned into a bar by create, which attaches the bar to it and
 * draws the first time. Each later change of value, picture or effect ends in draw, which cuts
 * afresh from frame_ and not from what the sprite shows, so the cuts do not add up.
 */
#include "app/widgets/ProgressBarEx.h"

#include <stdexcept>

#include "app/tools/Utilities.h"
#include "app/widgets/NodeCompanion.h"

namespace fw {

ProgressBarEx::ProgressBarEx(const eng::SpritePtr& sprite, std::optional<double> maxPercent)
    : ProgressBarBase(sprite, maxPercent), frame_(shownFrame(*sprite)) {}

std::shared_ptr<ProgressBarEx> ProgressBarEx::create(const std::string& image,
                                                     std::optional<double> maxPercent,
                                                     bool effect) {
    return create(eng::Sprite::create(image), maxPercent, effect);
}

std::shared_ptr<ProgressBarEx> ProgressBarEx::create(const eng::SpritePtr& sprite,
                                                     std::optional<double> maxPercent,
                                                     bool effect) {
    if (!sprite) return nullptr;
    // A sprite that is already a bar keeps its settings: maxPercent and effect are ignored.
    if (auto existing = of(*sprite)) return existing;
    auto bar = std::make_shared<ProgressBarEx>(sprite, maxPercent);
    // Done before attaching, so a program that fails to build throws while the sprite is still
    // unchanged and has no bar.
    if (effect) bar->setEffect(true);
    auto handle = attachCompanion(sprite, kProp, bar);
    bar->draw();
    return handle;
}

std::shared_ptr<ProgressBarEx> ProgressBarEx::of(const eng::Node& sprite) {
    return companionOf<ProgressBarEx>(sprite, kProp, &ProgressBarEx::getSprite);
}

void ProgressBarEx::setEffect(bool on) {
    auto sprite = getSprite();
    if (!on) {
        effect_ = false;
        state_.reset();
        if (sprite) sprite->setProgramState(nullptr);
        return;
    }
    if (!state_) {
        auto program = eng::ProgramCache::getInstance().getProgram(kShaderFile);
        std::string failure;
        if (!program) program = tools::buildPixelShader(kShaderFile, failure);
        // Nothing has been assigned yet, which is what leaves the bar as it was on failure.
        if (!program) throw std::runtime_error(failure);
        state_ = eng::ProgramState::create(program);
    }
    effect_ = true;
    if (sprite) sprite->setProgramState(state_);
    draw();
}

void ProgressBarEx::setTexture(const std::string& file) {
    auto sprite = getSprite();
    if (!sprite) return;
    sprite->setTexture(file);
    // The remembered picture must be taken again before draw, which would otherwise put the old
    // one back.
    frame_ = shownFrame(*sprite);
    draw();
}

void ProgressBarEx::draw() {
    auto sprite = getSprite();
    if (!sprite || !frame_) return;
    const float f = static_cast<float>(fraction());
    // Read before the frame is replaced and restored at the end, since the next draw computes the
    // kept width from it.
    const eng::Size size = sprite->getContentSize();
    const eng::Rect& r = frame_->getRect();
    const bool rotated = frame_->isRotated();
    // A frame stored turned shows its stored top rows on its left.
    const float width = rotated ? r.size.height : r.size.width;
    // The fraction is taken of the node's width and limited to the width the picture really has. A
    // node and picture 200 wide at 0.25 keep 50.
    const float kept = std::min(width, size.width * f);
    eng::Rect shown = rotated ? eng::Rect{r.origin, {r.size.width, kept}}
                              : eng::Rect{r.origin, {kept, r.size.height}};
    eng::Vec2 offset = frame_->getOffset();
    // Moves the cut's centre so that its left edge stays in place: keeping 50 of 200 shifts it by
    // (50 - 200) / 2 = -75.
    offset.x += (kept - width) / 2;
    if (state_) state_->setUniform("f_percent", f);
    // An empty rectangle would show the whole picture: an empty bar has no texture to draw.
    sprite->setSpriteFrame(eng::SpriteFrame::create(kept > 0 ? frame_->getTexture() : nullptr,
                                                    shown, rotated, offset,
                                                    frame_->getOriginalSize()));
    sprite->setContentSize(size);
}

}  // namespace fw
