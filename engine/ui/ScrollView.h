// A clipped window onto a larger inner area that the player drags, vertically,
// horizontally or both. The children are placed in the inner area's space (its origin is
// the bottom-left corner of the whole content); the inner position is where that origin
// stands in the view, so it runs from (view - inner) up to 0. It starts at the top-left.
// A released drag runs on with inertia and, with bounce, springs back from beyond the ends.
// Touches that begin on a widget inside are passed up here: a drag scrolls and the widget
// gets CANCELED instead of its click.
#pragma once

#include <memory>

#include "engine/ui/Layout.h"

namespace eng {

class ScrollView : public Layout {
  public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType {
        SCROLL_TO_TOP = 0,
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,
        BOUNCE_TOP,
        BOUNCE_BOTTOM,
        BOUNCE_LEFT,
        BOUNCE_RIGHT,
        CONTAINER_MOVED,
        SCROLLING_BEGAN,
        SCROLLING_ENDED,
        AUTOSCROLL_ENDED
    };
    // How far a press may travel before it becomes a drag (design points).
    static constexpr float kDragThreshold = 10.f;

    static std::shared_ptr<ScrollView> create();
    ScrollView();
    std::string_view getDescription() const override { return "ScrollView"; }

    virtual void setDirection(Direction d);
    Direction getDirection() const { return direction_; }
    // Never smaller than the view.
    void setInnerContainerSize(const Size& size);
    Size getInnerContainerSize() const { return innerSize_; }
    void setInnerContainerPosition(Vec2 position);
    Vec2 getInnerContainerPosition() const { return getChildrenOffset(); }
    // The lowest and highest inner positions.
    Vec2 getMinInnerPosition() const;
    Vec2 getMaxInnerPosition() const { return {0.f, 0.f}; }

    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    // 0 is the top (left), 100 the bottom (right).
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void scrollToTop(float seconds, bool attenuated = true);
    void scrollToBottom(float seconds, bool attenuated = true);
    void scrollToLeft(float seconds, bool attenuated = true);
    void scrollToRight(float seconds, bool attenuated = true);
    void scrollToPercentVertical(float percent, float seconds, bool attenuated = true);
    void scrollToPercentHorizontal(float percent, float seconds, bool attenuated = true);
    // Moves the inner position to `target` over the time (at once for 0).
    void scrollTo(Vec2 target, float seconds, bool attenuated = true);
    void stopAutoScroll();
    bool isAutoScrolling() const { return autoScrolling_; }
    bool isScrolling() const { return dragging_; }

    void setBounceEnabled(bool on) { bounce_ = on; }
    bool isBounceEnabled() const { return bounce_; }
    void setInertiaScrollEnabled(bool on) { inertia_ = on; }
    bool isInertiaScrollEnabled() const { return inertia_; }
    void setScrollBarEnabled(bool on) { scrollBar_ = on; }
    bool isScrollBarEnabled() const { return scrollBar_; }
    bool hasEventListener() const override { return true; }

    bool onTouchBegan(Touch& touch) override;
    void onTouchMoved(Touch& touch) override;
    void onTouchEnded(Touch& touch) override;
    void onTouchCancelled(Touch& touch) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch& touch) override;

  protected:
    std::shared_ptr<Widget> createCloneInstance() const override { return create(); }
    void copySpecialProperties(const Widget& from) override;
    void onSizeChanged() override;
    // Called whenever the inner position changed.
    virtual void onContainerMoved() {}

    void handlePress(Vec2 world);
    // True once the press has become a drag.
    bool handleMove(Vec2 world, Vec2 previousWorld);
    virtual void handleRelease();
    Vec2 clampToBounds(Vec2 position) const;
    bool isOutOfBounds(Vec2 position) const;
    void moveInner(Vec2 position);

  private:
    void stepAutoScroll(float dt);
    // Keeps the inner area at least as large as the view after a size change.
    void refit();
    void emitEdges(Vec2 before, Vec2 after);

    Direction direction_ = Direction::VERTICAL;
    Size innerSize_;
    float topGap_ = 0.f;  // how far the content's top stands above the view's top
    bool bounce_ = false;
    bool inertia_ = true;
    bool scrollBar_ = true;
    bool dragging_ = false;
    bool pressed_ = false;
    Vec2 pressAt_;
    Vec2 velocity_;  // points per second of the last moves
    double lastMoveTime_ = 0;
    bool autoScrolling_ = false;
    Vec2 autoFrom_, autoTo_;
    float autoTotal_ = 0, autoElapsed_ = 0;
    bool autoAttenuated_ = true;
};

using ScrollViewPtr = std::shared_ptr<ScrollView>;

}  // namespace eng
