/*
 * Scrolls by moving the offset of the children; drags, jumps and timed scrolls all end in
 * moveInner, which stores the position and reports it. Touches on the view itself and those passed
 * up from inner widgets share handlePress, handleMove and handleRelease. A release may start a
 * timed scroll, to spring back or to run on, which stepAutoScroll carries out until it arrives or
 * a new press stops it. With y pointing up, the content's top shows at the lowest y and its bottom
 * at 0.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Clock.h"
#include "engine/scene/Easing.h"

namespace eng {

namespace {
constexpr const char* kAutoScrollKey = "ScrollView.autoScroll";
constexpr float kBounceBackSeconds = 0.3f;
constexpr float kInertiaSeconds = 0.6f;
constexpr float kInertiaReach = 0.3f;     // seconds of the release speed the content runs on
constexpr float kInertiaMinSpeed = 60.f;  // points per second
constexpr double kInertiaMaxPause = 0.1;  // a drag held still this long has no inertia
}  // namespace

std::shared_ptr<ScrollView> ScrollView::create() {
    return std::make_shared<ScrollView>();
}

ScrollView::ScrollView() {
    setClippingEnabled(true);
    setTouchEnabled(true);
}

void ScrollView::setDirection(Direction d) {
    direction_ = d;
    moveInner(clampToBounds(getInnerContainerPosition()));
}

// A view 300 high on content 1000 high gives y = -700. The cap at 0 keeps the lower bound from
// passing the upper one, which std::clamp in clampToBounds needs.
Vec2 ScrollView::getMinInnerPosition() const {
    const Size& view = getContentSize();
    return {std::min(0.f, view.width - innerSize_.width),
            std::min(0.f, view.height - innerSize_.height)};
}

Vec2 ScrollView::clampToBounds(Vec2 p) const {
    Vec2 lo = getMinInnerPosition();
    return {std::clamp(p.x, lo.x, 0.f), std::clamp(p.y, lo.y, 0.f)};
}

bool ScrollView::isOutOfBounds(Vec2 p) const {
    return !clampToBounds(p).fuzzyEquals(p, 0.01f);
}

void ScrollView::setInnerContainerSize(const Size& size) {
    innerSize_ = size;
    refit();
}

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    refit();
}

// Uses the stored topGap_, because the sizes have already changed and the old gap can no longer be
// worked out from them. With a view of 300, content of 1000 and y = -500, the gap is 200; content
// grown to 1200 moves to y = 300 + 200 - 1200 = -700, and the same part stays in sight.
void ScrollView::refit() {
    const Size& view = getContentSize();
    innerSize_ = {std::max(innerSize_.width, view.width), std::max(innerSize_.height, view.height)};
    // The content keeps its top where it was against the view's top.
    const Vec2 at = getInnerContainerPosition();
    moveInner(clampToBounds({at.x, view.height + topGap_ - innerSize_.height}));
}

void ScrollView::setInnerContainerPosition(Vec2 position) {
    moveInner(position);
}

// Does not clamp, since a bouncing drag must be able to leave the bounds; callers that need the
// limits clamp first.
void ScrollView::moveInner(Vec2 position) {
    const Vec2 before = getInnerContainerPosition();
    // Updated before the early return, as a size change can alter the gap while the position stays
    // the same.
    topGap_ = position.y + innerSize_.height - getContentSize().height;
    if (position == before) return;
    // The offset is set before the events, so listeners read the new position.
    setChildrenOffset(position);
    emitEdges(before, position);
    fireEvent(static_cast<int>(EventType::CONTAINER_MOVED));
    onContainerMoved();
}

// Reports an edge on arrival and not while resting there: y from -20 to 0 fires SCROLL_TO_BOTTOM,
// a further move within 0.01 of 0 does not. An axis whose content fits the view reports nothing.
void ScrollView::emitEdges(Vec2 before, Vec2 after) {
    const Vec2 lo = getMinInnerPosition();
    auto reached = [](float b, float a, float edge) {
        return std::fabs(a - edge) < 0.01f && std::fabs(b - edge) >= 0.01f;
    };
    if (direction_ != Direction::HORIZONTAL && innerSize_.height > getContentSize().height) {
        if (reached(before.y, after.y, lo.y)) fireEvent(static_cast<int>(EventType::SCROLL_TO_TOP));
        if (reached(before.y, after.y, 0.f))
            fireEvent(static_cast<int>(EventType::SCROLL_TO_BOTTOM));
    }
    if (direction_ != Direction::VERTICAL && innerSize_.width > getContentSize().width) {
        if (reached(before.x, after.x, 0.f)) fireEvent(static_cast<int>(EventType::SCROLL_TO_LEFT));
        if (reached(before.x, after.x, lo.x))
            fireEvent(static_cast<int>(EventType::SCROLL_TO_RIGHT));
    }
}

void ScrollView::jumpToTop() {
    moveInner(clampToBounds({getInnerContainerPosition().x, getMinInnerPosition().y}));
}
void ScrollView::jumpToBottom() {
    moveInner(clampToBounds({getInnerContainerPosition().x, 0.f}));
}
void ScrollView::jumpToLeft() {
    moveInner(clampToBounds({0.f, getInnerContainerPosition().y}));
}
void ScrollView::jumpToRight() {
    moveInner(clampToBounds({getMinInnerPosition().x, getInnerContainerPosition().y}));
}

void ScrollView::jumpToPercentVertical(float percent) {
    // Inverted because the top is the lowest y: with a minimum of -700, 0% gives -700, 25% gives
    // -525 and 100% gives 0. The horizontal version needs no inversion, as left is 0.
    float y = getMinInnerPosition().y * (1.f - std::clamp(percent, 0.f, 100.f) / 100.f);
    moveInner({getInnerContainerPosition().x, y});
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    float x = getMinInnerPosition().x * std::clamp(percent, 0.f, 100.f) / 100.f;
    moveInner({x, getInnerContainerPosition().y});
}

void ScrollView::scrollToTop(float s, bool a) {
    scrollTo({getInnerContainerPosition().x, getMinInnerPosition().y}, s, a);
}
void ScrollView::scrollToBottom(float s, bool a) {
    scrollTo({getInnerContainerPosition().x, 0.f}, s, a);
}
void ScrollView::scrollToLeft(float s, bool a) {
    scrollTo({0.f, getInnerContainerPosition().y}, s, a);
}
void ScrollView::scrollToRight(float s, bool a) {
    scrollTo({getMinInnerPosition().x, getInnerContainerPosition().y}, s, a);
}

void ScrollView::scrollToPercentVertical(float percent, float s, bool a) {
    float y = getMinInnerPosition().y * (1.f - std::clamp(percent, 0.f, 100.f) / 100.f);
    scrollTo({getInnerContainerPosition().x, y}, s, a);
}

void ScrollView::scrollToPercentHorizontal(float percent, float s, bool a) {
    float x = getMinInnerPosition().x * std::clamp(percent, 0.f, 100.f) / 100.f;
    scrollTo({x, getInnerContainerPosition().y}, s, a);
}

// The target is taken unclamped. A time of 0 or less moves at once and fires no AUTOSCROLL_ENDED;
// otherwise the time is above 0, which the division in stepAutoScroll relies on.
void ScrollView::scrollTo(Vec2 target, float seconds, bool attenuated) {
    stopAutoScroll();
    if (seconds <= 0.f) {
        moveInner(target);
        return;
    }
    autoScrolling_ = true;
    autoFrom_ = getInnerContainerPosition();
    autoTo_ = target;
    autoTotal_ = seconds;
    autoElapsed_ = 0.f;
    autoAttenuated_ = attenuated;
    schedule([this](float dt) { stepAutoScroll(dt); }, 0.f, kAutoScrollKey);
}

// A scroll cut short here ends without AUTOSCROLL_ENDED, which stepAutoScroll fires on arrival.
void ScrollView::stopAutoScroll() {
    if (!autoScrolling_) return;
    autoScrolling_ = false;
    unschedule(kAutoScrollKey);
}

void ScrollView::stepAutoScroll(float dt) {
    autoElapsed_ += dt;
    float t = std::clamp(autoElapsed_ / autoTotal_, 0.f, 1.f);
    float k = autoAttenuated_ ? easing::cubicOut(t) : t;
    // Worked out from the saved start and not added step by step, so rounding does not build up.
    // Unattenuated, from -700 to 0 at half the time gives -350.
    moveInner(autoFrom_ + (autoTo_ - autoFrom_) * k);
    if (t >= 1.f) {
        // Stopped before the event, so a listener may start a new scroll without it being
        // cancelled here.
        stopAutoScroll();
        fireEvent(static_cast<int>(EventType::AUTOSCROLL_ENDED));
    }
}

// ---- dragging

void ScrollView::handlePress(Vec2 world) {
    stopAutoScroll();
    pressed_ = true;
    dragging_ = false;
    pressAt_ = world;
    velocity_ = {};
    lastMoveTime_ = clock().monotonic();
}

bool ScrollView::handleMove(Vec2 world, Vec2 previousWorld) {
    if (!pressed_ || direction_ == Direction::NONE) return false;
    if (!dragging_) {
        // A press that has travelled exactly 10 points is still no drag, and the inner widget
        // keeps its touch.
        if (world.distance(pressAt_) <= kDragThreshold) return false;
        dragging_ = true;
        fireEvent(static_cast<int>(EventType::SCROLLING_BEGAN));
    }
    // Both points are converted and then subtracted, so the view's position drops out while its
    // scale still counts.
    Vec2 delta = convertToNodeSpace(world) - convertToNodeSpace(previousWorld);
    if (direction_ == Direction::VERTICAL) delta.x = 0;
    if (direction_ == Direction::HORIZONTAL) delta.y = 0;
    Vec2 at = getInnerContainerPosition();
    Vec2 next = at + delta;
    if (bounce_) {
        // Beyond an end the content follows the finger at half speed.
        if (isOutOfBounds(next)) next = at + delta * 0.5f;
        const Size& view = getContentSize();
        Vec2 lo = getMinInnerPosition();
        // Half a view beyond either end is the limit: a view of 300 with a minimum of -700 allows
        // y from -850 to 150.
        next = {std::clamp(next.x, lo.x - view.width / 2, view.width / 2),
                std::clamp(next.y, lo.y - view.height / 2, view.height / 2)};
    } else {
        next = clampToBounds(next);
    }
    double now = clock().monotonic();
    double elapsed = now - lastMoveTime_;
    // Taken from the finger's travel before any halving or clamping: 12 points in 0.016 s make 750
    // points per second. Two moves at the same instant keep the earlier speed and avoid dividing
    // by zero.
    if (elapsed > 0) velocity_ = delta / static_cast<float>(elapsed);
    lastMoveTime_ = now;
    moveInner(next);
    fireEvent(static_cast<int>(EventType::SCROLLING));
    return true;
}

void ScrollView::handleRelease() {
    if (!pressed_) return;
    pressed_ = false;
    bool wasDragging = dragging_;
    dragging_ = false;
    Vec2 at = getInnerContainerPosition();
    // Springing back comes before inertia and needs no drag, because a press may have stopped an
    // earlier spring-back midway. With a minimum of -700, y = -750 goes back up to -700 and counts
    // as BOUNCE_TOP; y = 40 returns to 0 as BOUNCE_BOTTOM.
    if (isOutOfBounds(at)) {
        Vec2 back = clampToBounds(at);
        if (back.y > at.y) fireEvent(static_cast<int>(EventType::BOUNCE_TOP));
        if (back.y < at.y) fireEvent(static_cast<int>(EventType::BOUNCE_BOTTOM));
        if (back.x > at.x) fireEvent(static_cast<int>(EventType::BOUNCE_LEFT));
        if (back.x < at.x) fireEvent(static_cast<int>(EventType::BOUNCE_RIGHT));
        scrollTo(back, kBounceBackSeconds, true);
    } else if (wasDragging && inertia_ && velocity_.length() > kInertiaMinSpeed &&
               clock().monotonic() - lastMoveTime_ < kInertiaMaxPause) {
        // A release at 800 points per second aims 240 points further on, cut off at the bounds,
        // and SCROLLING_ENDED fires below while that run is still going.
        scrollTo(clampToBounds(at + velocity_ * kInertiaReach), kInertiaSeconds, true);
    }
    if (wasDragging) fireEvent(static_cast<int>(EventType::SCROLLING_ENDED));
}

bool ScrollView::onTouchBegan(Touch& touch) {
    // A refused touch leaves pressed_ unset by this call.
    if (!Widget::onTouchBegan(touch)) return false;
    handlePress(touch.getLocation());
    return true;
}

void ScrollView::onTouchMoved(Touch& touch) {
    Widget::onTouchMoved(touch);
    handleMove(touch.getLocation(), touch.getPreviousLocation());
}

void ScrollView::onTouchEnded(Touch& touch) {
    Widget::onTouchEnded(touch);
    handleRelease();
}

void ScrollView::onTouchCancelled(Touch& touch) {
    Widget::onTouchCancelled(touch);
    handleRelease();
}

// A disabled view hands the touch on through Widget instead of scrolling. With Direction::NONE
// handleMove returns false, so the sender keeps its focus.
void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch& touch) {
    if (!isTouchEnabled() || !enabled_) {
        Widget::interceptTouchEvent(type, sender, touch);
        return;
    }
    switch (type) {
        case TouchEventType::BEGAN:
            handlePress(touch.getLocation());
            break;
        case TouchEventType::MOVED:
            if (handleMove(touch.getLocation(), touch.getPreviousLocation()) && sender) {
                sender->loseTouchFocus();
            }
            break;
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            handleRelease();
            break;
    }
}

// The source must be a ScrollView, as the cast is unchecked. The offset is set directly and not
// through moveInner, so copying fires no events; a press or timed scroll under way is not carried
// over.
void ScrollView::copySpecialProperties(const Widget& from) {
    Layout::copySpecialProperties(from);
    const auto& s = static_cast<const ScrollView&>(from);
    direction_ = s.direction_;
    innerSize_ = s.innerSize_;
    topGap_ = s.topGap_;
    bounce_ = s.bounce_;
    inertia_ = s.inertia_;
    scrollBar_ = s.scrollBar_;
    setChildrenOffset(s.getInnerContainerPosition());
}

}  // namespace eng
