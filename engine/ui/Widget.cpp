/*
 * Places nodes inside their parents and gives widgets their size, touch handling and copying. A
 * size change lays out the children, whose own size changes carry the layout further down. A touch
 * passes from the listener to the onTouch methods, which update the highlight, tell the ancestors
 * through propagateTouch() and then call the widget's own callbacks. Ancestors can take a touch
 * over by calling loseTouchFocus(), which turns the release into a cancel.
 */
#include "engine/ui/Widget.h"

#include <algorithm>
#include <cmath>

#include "engine/base/ErrorTrap.h"
#include "engine/scene/Director.h"

namespace eng {

// ---- layout component

void LayoutComponent::apply(Node& node, const Size& parent) const {
    // The size is settled before the position, which depends on it. Stretching wins over a
    // percentage: a parent 400 wide with margins 10 and 30 gives a width of 360.
    Size s = node.getContentSize();
    if (percentWidth) s.width = parent.width * *percentWidth;
    if (percentHeight) s.height = parent.height * *percentHeight;
    if (stretchWidth) s.width = std::max(0.f, parent.width - left - right);
    if (stretchHeight) s.height = std::max(0.f, parent.height - top - bottom);
    if (!(s == node.getContentSize())) node.setContentSize(s);
    // Read again, because a widget that ignores set sizes may have kept its own.
    s = node.getContentSize();

    const Vec2 a = node.isIgnoreAnchorPointForPosition() ? Vec2{} : node.getAnchorPoint();
    // A mirrored node has a negative scale but takes up the same room.
    const float w = s.width * std::fabs(node.getScaleX());
    const float h = s.height * std::fabs(node.getScaleY());
    Vec2 p = node.getPosition();
    switch (horizontal) {
        case HEdge::Left:
            p.x = left + a.x * w;
            break;
        case HEdge::Right:
            // For a parent 400 wide, a right margin of 10, anchor 0.5 and width 100, x is 400 - 10
            // - 50 = 340.
            p.x = parent.width - right - (1 - a.x) * w;
            break;
        case HEdge::Center:
            p.x = parent.width / 2 + (a.x - 0.5f) * w;
            break;
        case HEdge::None:
            if (percentX) p.x = parent.width * *percentX;
            break;
    }
    switch (vertical) {
        case VEdge::Bottom:
            p.y = bottom + a.y * h;
            break;
        case VEdge::Top:
            p.y = parent.height - top - (1 - a.y) * h;
            break;
        case VEdge::Center:
            p.y = parent.height / 2 + (a.y - 0.5f) * h;
            break;
        case VEdge::None:
            if (percentY) p.y = parent.height * *percentY;
            break;
    }
    if (!(p == node.getPosition())) node.setPosition(p);
}

void LayoutComponent::doLayout(Node& parent) {
    const Size size = parent.getContentSize();
    // A copy of the list, since resizing a child can run code that changes the parent's children.
    auto children = parent.getChildren();
    for (const auto& child : children) {
        if (const LayoutComponent* c = get(*child)) c->apply(*child, size);
    }
}

// ---- widget

std::shared_ptr<Widget> Widget::create() {
    return std::make_shared<Widget>();
}

Widget::Widget() {
    setAnchorPoint({0.5f, 0.5f});
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

Widget::~Widget() {
    // The director may no longer exist when the widget dies, hence the null check.
    if (listener_) {
        if (Director* d = Director::peekInstance())
            d->getEventDispatcher().removeTouchListener(listener_);
    }
}

// The listener exists only while touch is on. Each switch to on makes a new one, which takes over
// the stored swallow setting.
void Widget::setTouchEnabled(bool on) {
    if (on == touchEnabled_) return;
    touchEnabled_ = on;
    auto& events = Director::getInstance()->getEventDispatcher();
    if (!on) {
        if (listener_) events.removeTouchListener(listener_);
        listener_.reset();
        return;
    }
    listener_ = TouchListener::create();
    listener_->setSwallowTouches(swallowTouches_);
    // The widget is kept alive while it handles a touch: its handlers may remove it.
    listener_->onTouchBegan = [this](Touch& t) {
        auto keep = weak_from_this().lock();
        return keep && onTouchBegan(t);
    };
    listener_->onTouchMoved = [this](Touch& t) {
        if (auto keep = weak_from_this().lock()) onTouchMoved(t);
    };
    listener_->onTouchEnded = [this](Touch& t) {
        if (auto keep = weak_from_this().lock()) onTouchEnded(t);
    };
    listener_->onTouchCancelled = [this](Touch& t) {
        if (auto keep = weak_from_this().lock()) onTouchCancelled(t);
    };
    events.addTouchListenerWithSceneGraphPriority(listener_, this);
}

void Widget::setSwallowTouches(bool on) {
    swallowTouches_ = on;
    if (listener_) listener_->setSwallowTouches(on);
}

bool Widget::hitTest(Vec2 worldPoint) const {
    Vec2 p = convertToNodeSpace(worldPoint);
    const Size& s = getContentSize();
    return Rect{0, 0, s.width, s.height}.containsPoint(p);
}

bool Widget::isClippingParentContainsPoint(Vec2 worldPoint) const {
    for (const Node* p = getParent(); p; p = p->getParent()) {
        const auto* w = dynamic_cast<const Widget*>(p);
        if (w && w->clipsChildren() && !w->hitTest(worldPoint)) return false;
    }
    return true;
}

bool Widget::isAncestorsEnabled() const {
    for (const Node* p = getParent(); p; p = p->getParent()) {
        const auto* w = dynamic_cast<const Widget*>(p);
        if (w && !w->isEnabled()) return false;
    }
    return true;
}

void Widget::setEnabled(bool on) {
    enabled_ = on;
    setBright(on);
}

void Widget::setBright(bool on) {
    bright_ = on;
    if (on) {
        brightStyle_ = BrightStyle::NORMAL;
        // highlighted_ survives being disabled, so the pressed look returns if the widget is still
        // held.
        highlighted_ ? onPressStateChangedToPressed() : onPressStateChangedToNormal();
    } else {
        brightStyle_ = BrightStyle::NONE;
        onPressStateChangedToDisabled();
    }
}

void Widget::setHighlighted(bool on) {
    if (on == highlighted_) return;
    highlighted_ = on;
    // While the widget is not bright only the flag is kept; setBright() shows it later.
    if (!bright_) return;
    if (on) {
        brightStyle_ = BrightStyle::HIGHLIGHT;
        onPressStateChangedToPressed();
    } else {
        brightStyle_ = BrightStyle::NORMAL;
        onPressStateChangedToNormal();
    }
}

void Widget::loseTouchFocus() {
    // Stays set until the next touch begins, so moving back over the widget does not highlight it
    // again and the release counts as a cancel.
    focusLost_ = true;
    setHighlighted(false);
}

// ---- size

void Widget::setContentSize(const Size& size) {
    // Remembers only sizes asked for from outside. With a custom size of 200 x 50 and a normal
    // size of 120 x 40, ignoring gives 120 x 40 and turning that off brings back 200 x 50.
    if (!adaptingSize_) customSize_ = size;
    Size target = ignoreSize_ ? getNormalSize() : size;
    if (target == getContentSize()) {
        onSizeChanged();
        return;
    }
    Node::setContentSize(target);
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    ignoreSize_ = ignore;
    updateContentSizeFromRenderer();
}

void Widget::updateContentSizeFromRenderer() {
    adaptingSize_ = true;
    setContentSize(ignoreSize_ ? getNormalSize() : customSize_);
    adaptingSize_ = false;
}

void Widget::onContentSizeChanged() {
    onSizeChanged();
    LayoutComponent::doLayout(*this);
}

// ---- touch

bool Widget::onTouchBegan(Touch& touch) {
    const Vec2 at = touch.getLocation();
    if (!isVisibleInTree() || !enabled_ || !isAncestorsEnabled() || !hitTest(at) ||
        !isClippingParentContainsPoint(at)) {
        return false;
    }
    touchBegan_ = at;
    focusLost_ = false;
    setHighlighted(true);
    propagateTouch(TouchEventType::BEGAN, touch);
    pushDownEvent();
    return true;
}

void Widget::onTouchMoved(Touch& touch) {
    touchMoved_ = touch.getLocation();
    // The highlight follows the finger: it goes off outside the widget and returns inside it.
    setHighlighted(!focusLost_ && hitTest(touchMoved_));
    propagateTouch(TouchEventType::MOVED, touch);
    moveEvent();
}

void Widget::onTouchEnded(Touch& touch) {
    touchEnded_ = touch.getLocation();
    // Ancestors hear of the release before the highlight is read, so one that takes the focus away
    // here still prevents the click.
    propagateTouch(TouchEventType::ENDED, touch);
    bool wasHighlighted = highlighted_ && !focusLost_;
    setHighlighted(false);
    wasHighlighted ? releaseUpEvent() : cancelUpEvent();
}

void Widget::onTouchCancelled(Touch& touch) {
    setHighlighted(false);
    propagateTouch(TouchEventType::CANCELED, touch);
    cancelUpEvent();
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch& touch) {
    propagateTouchFrom(type, sender, touch);
}

void Widget::propagateTouch(TouchEventType type, Touch& touch) {
    if (propagateTouches_) propagateTouchFrom(type, this, touch);
}

// Only the nearest widget ancestor is told. Its interceptTouchEvent() decides whether the touch
// goes further up, and the default passes it on with the same sender.
void Widget::propagateTouchFrom(TouchEventType type, Widget* sender, Touch& touch) {
    for (Node* p = getParent(); p; p = p->getParent()) {
        if (auto* w = dynamic_cast<Widget*>(p)) {
            w->interceptTouchEvent(type, sender, touch);
            return;
        }
    }
}

void Widget::pushDownEvent() {
    if (touchCallback_)
        guarded("widget touch", [&] { touchCallback_(this, TouchEventType::BEGAN); });
}

void Widget::moveEvent() {
    if (touchCallback_)
        guarded("widget touch", [&] { touchCallback_(this, TouchEventType::MOVED); });
}

void Widget::releaseUpEvent() {
    // The touch callback may drop the last outside reference, and the click callback still needs
    // the widget.
    auto keep = weak_from_this().lock();
    if (touchCallback_)
        guarded("widget touch", [&] { touchCallback_(this, TouchEventType::ENDED); });
    if (clickCallback_) guarded("widget click", [&] { clickCallback_(this); });
}

void Widget::cancelUpEvent() {
    if (touchCallback_) {
        guarded("widget touch", [&] { touchCallback_(this, TouchEventType::CANCELED); });
    }
}

void Widget::fireEvent(int eventType) {
    auto keep = weak_from_this().lock();
    if (eventCallback_) guarded("widget event", [&] { eventCallback_(this, eventType); });
}

// ---- copies

void Widget::copySpecialProperties(const Widget& /*from*/) {}

void Widget::copyWidgetProperties(const Widget& from) {
    from.copyPropertiesTo(*this);
    swallowTouches_ = from.swallowTouches_;
    propagateTouches_ = from.propagateTouches_;
    enabled_ = from.enabled_;
    bright_ = from.bright_;
    ignoreSize_ = from.ignoreSize_;
    customSize_ = from.customSize_;
    brightStyle_ = from.brightStyle_;
    callbackName_ = from.callbackName_;
    callbackType_ = from.callbackType_;
    copySpecialProperties(from);
    // Goes through the setter, because the copy needs a listener of its own, and comes after
    // swallowTouches_, which that listener reads.
    setTouchEnabled(from.touchEnabled_);
    Size size = from.getContentSize();
    adaptingSize_ = true;
    // Calls the base directly so that the source's actual size is taken over, whatever ignoreSize_
    // says.
    Node::setContentSize(size);
    adaptingSize_ = false;
    onSizeChanged();
}

NodePtr Widget::clone() const {
    auto w = createCloneInstance();
    w->copyWidgetProperties(*this);
    for (const auto& child : getChildren()) w->addChild(cloneTree(*child), child->getLocalZOrder());
    return w;
}

NodePtr cloneTree(const Node& node) {
    NodePtr copy = node.clone();
    // A widget's clone() has already copied its children; adding them here would double them.
    if (dynamic_cast<const Widget*>(&node)) return copy;
    for (const auto& child : node.getChildren())
        copy->addChild(cloneTree(*child), child->getLocalZOrder());
    return copy;
}

}  // namespace eng
