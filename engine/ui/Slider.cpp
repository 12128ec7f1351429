/*
 * Keeps an integer percentage between 0 and a maximum and derives the picture from it: each change
 * of value, size or texture ends in layoutParts, which places the bar, the fill and the three
 * balls. Touches travel the other way, from a world point through percentAt to setPercent, and
 * then out as events. The press state decides which ball is visible, falling back to the normal
 * one when a state has no image.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ImageView.h"

namespace eng {

std::shared_ptr<Slider> Slider::create() {
    return std::make_shared<Slider>();
}

Slider::Slider() {
    makeParts();
    setTouchEnabled(true);
}

void Slider::makeParts() {
    bar_ = Scale9Sprite::create();
    bar_->setScale9Enabled(false);
    bar_->setAnchorPoint({0.5f, 0.5f});
    // The orders -3, -2 and -1 stack the bar, the fill and the balls from back to front.
    addProtectedChild(bar_, -3);
    progress_ = Scale9Sprite::create();
    progress_->setScale9Enabled(false);
    // Anchored at its left edge, so the fill grows to the right as its width changes.
    progress_->setAnchorPoint({0.f, 0.5f});
    addProtectedChild(progress_, -2);
    for (int i = 0; i < 3; ++i) {
        ball_[i] = Sprite::create();
        ball_[i]->setAnchorPoint({0.5f, 0.5f});
        ball_[i]->setVisible(i == 0);
        addProtectedChild(ball_[i], -1);
    }
}

void Slider::loadBarTexture(const std::string& file, TextureResType type) {
    loadSpriteImage(*bar_, file, type);
    updateContentSizeFromRenderer();
    layoutParts();
}

void Slider::loadProgressBarTexture(const std::string& file, TextureResType type) {
    loadSpriteImage(*progress_, file, type);
    layoutParts();
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed,
                                  const std::string& disabled, TextureResType type) {
    // The results are kept so the press state handlers know which balls have an image to show.
    ballLoaded_[0] = loadSpriteImage(*ball_[0], normal, type);
    ballLoaded_[1] = loadSpriteImage(*ball_[1], pressed, type);
    ballLoaded_[2] = loadSpriteImage(*ball_[2], disabled, type);
    layoutParts();
}

void Slider::setMaxPercent(int max) {
    // At least 1, because layoutParts divides by it. Setting the percentage again clamps it: 80
    // becomes 50 when the maximum drops to 50.
    maxPercent_ = std::max(1, max);
    setPercent(percent_);
}

void Slider::setPercent(int percent) {
    percent_ = std::clamp(percent, 0, maxPercent_);
    layoutParts();
}

Size Slider::getNormalSize() const {
    return imageNaturalSize(*bar_, customSize_);
}

void Slider::onSizeChanged() {
    layoutParts();
}

void Slider::layoutParts() {
    const Size& s = getContentSize();
    // The filled share: 25 of 100 on a bar 200 wide gives a fill 50 wide, with the ball centred at
    // x 50.
    const float k = static_cast<float>(percent_) / static_cast<float>(maxPercent_);
    bar_->setPosition(s.width / 2, s.height / 2);
    bar_->setContentSize(s);
    progress_->setPosition(0, s.height / 2);
    progress_->setContentSize({s.width * k, s.height});
    progress_->setVisible(k > 0 && progress_->getTexture());
    // All three balls move together, so a change of press state only has to switch visibility.
    for (auto& b : ball_) b->setPosition(s.width * k, s.height / 2);
}

bool Slider::hitTest(Vec2 worldPoint) const {
    if (Widget::hitTest(worldPoint)) return true;
    // The ball may stick out of the bar.
    const Sprite& ball = *ball_[0];
    // The test runs in the ball's own space, and always on the normal ball, whichever one is
    // visible.
    Vec2 p = ball.convertToNodeSpace(worldPoint);
    const Size& bs = ball.getContentSize();
    return Rect{0, 0, bs.width, bs.height}.containsPoint(p);
}

int Slider::percentAt(Vec2 worldPoint) const {
    const float w = getContentSize().width;
    // Without a width there is no position to measure, so the value stays as it is.
    if (w <= 0) return percent_;
    float x = convertToNodeSpace(worldPoint).x;
    // Points beyond the ends clamp to 0 or the maximum. On a width of 200 with a maximum of 10, x
    // 150 gives 7.5, which rounds to 8.
    return static_cast<int>(
        std::lround(std::clamp(x / w, 0.f, 1.f) * static_cast<float>(maxPercent_)));
}

bool Slider::onTouchBegan(Touch& touch) {
    if (!Widget::onTouchBegan(touch)) return false;
    // The ball jumps to the touch before the events fire, so listeners already read the new
    // percentage.
    setPercent(percentAt(touch.getLocation()));
    fireEvent(static_cast<int>(EventType::ON_SLIDEBALL_DOWN));
    fireEvent(static_cast<int>(EventType::ON_PERCENTAGE_CHANGED));
    return true;
}

void Slider::onTouchMoved(Touch& touch) {
    setPercent(percentAt(touch.getLocation()));
    Widget::onTouchMoved(touch);
    // Sent for every move, even when rounding leaves the percentage unchanged.
    fireEvent(static_cast<int>(EventType::ON_PERCENTAGE_CHANGED));
}

void Slider::onTouchEnded(Touch& touch) {
    // The percentage is not measured again on release; the last began or moved touch decides it.
    Widget::onTouchEnded(touch);
    fireEvent(static_cast<int>(EventType::ON_SLIDEBALL_UP));
}

void Slider::onTouchCancelled(Touch& touch) {
    Widget::onTouchCancelled(touch);
    fireEvent(static_cast<int>(EventType::ON_SLIDEBALL_CANCEL));
}

void Slider::onPressStateChangedToNormal() {
    for (int i = 0; i < 3; ++i) ball_[i]->setVisible(i == 0);
    bar_->setState(Scale9Sprite::State::Normal);
}

void Slider::onPressStateChangedToPressed() {
    int shown = ballLoaded_[1] ? 1 : 0;
    for (int i = 0; i < 3; ++i) ball_[i]->setVisible(i == shown);
}

void Slider::onPressStateChangedToDisabled() {
    int shown = ballLoaded_[2] ? 2 : 0;
    for (int i = 0; i < 3; ++i) ball_[i]->setVisible(i == shown);
    // Without a disabled ball the grey bar signals the state; the normal state handler sets it
    // back.
    if (!ballLoaded_[2]) bar_->setState(Scale9Sprite::State::Gray);
}

void Slider::copySpecialProperties(const Widget& from) {
    // The cast requires a Slider source, which createCloneInstance matches by making a Slider.
    const auto& sl = static_cast<const Slider&>(from);
    // The constructor has already made default parts; they are removed so that only the cloned
    // ones remain.
    removeAllProtectedChildren();
    bar_ = std::static_pointer_cast<Scale9Sprite>(sl.bar_->clone());
    addProtectedChild(bar_, -3);
    progress_ = std::static_pointer_cast<Scale9Sprite>(sl.progress_->clone());
    addProtectedChild(progress_, -2);
    for (int i = 0; i < 3; ++i) {
        ball_[i] = std::static_pointer_cast<Sprite>(sl.ball_[i]->clone());
        addProtectedChild(ball_[i], -1);
        ballLoaded_[i] = sl.ballLoaded_[i];
    }
    percent_ = sl.percent_;
    maxPercent_ = sl.maxPercent_;
}

}  // namespace eng
