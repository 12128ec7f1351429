/*
 * Finds the scroll view that a wheel turn should move and plays the turn on it as a short touch.
 * turn() asks scrollViewAt() for the target, converts the notches with dragFor() and sends the
 * touch through the director's dispatcher. The search and the drag share notchesFor(), so both
 * agree on which axis a turn means.
 */
#include "engine/ui/WheelScroll.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"

namespace eng::wheel {

namespace {

using Direction = ScrollView::Direction;

bool scrollsVertically(const ScrollView& v) {
    return (v.getDirection() == Direction::VERTICAL || v.getDirection() == Direction::BOTH) &&
           v.getInnerContainerSize().height > v.getContentSize().height;
}

bool scrollsSideways(const ScrollView& v) {
    return (v.getDirection() == Direction::HORIZONTAL || v.getDirection() == Direction::BOTH) &&
           v.getInnerContainerSize().width > v.getContentSize().width;
}

// A vertical turn moves a list that only scrolls sideways.
Vec2 notchesFor(const ScrollView& v, Vec2 notches) {
    // One notch away from the user, (0, 1), becomes (-1, 0) here. A view that scrolls both ways
    // keeps its notches unchanged.
    if (notches.x == 0 && v.getDirection() == Direction::HORIZONTAL) return {-notches.y, 0};
    return notches;
}

bool movesWith(const ScrollView& v, Vec2 notches) {
    const Vec2 n = notchesFor(v, notches);
    return (n.y != 0 && scrollsVertically(v)) || (n.x != 0 && scrollsSideways(v));
}

bool reachable(const ScrollView& v, Vec2 worldPoint) {
    return v.isVisibleInTree() && v.isEnabled() && v.isTouchEnabled() && v.isAncestorsEnabled() &&
           v.hitTest(worldPoint) && v.isClippingParentContainsPoint(worldPoint);
}

// Drawing order: what comes later lies in front.
void collect(Node& node, Vec2 worldPoint, Vec2 notches, ScrollView*& front) {
    // A hidden node hides its whole subtree, so the children are skipped too.
    if (!node.isVisible()) return;
    if (auto* v = dynamic_cast<ScrollView*>(&node);
        v && reachable(*v, worldPoint) && movesWith(*v, notches)) {
        front = v;
    }
    // Children come after their parent, so a nested scroll view that can move wins over the outer
    // one; if it cannot, the outer one stays chosen.
    for (const NodePtr& child : node.getChildren()) collect(*child, worldPoint, notches, front);
}

}  // namespace

ScrollView* scrollViewAt(Node& root, Vec2 worldPoint, Vec2 notches) {
    ScrollView* front = nullptr;
    collect(root, worldPoint, notches, front);
    return front;
}

Vec2 dragFor(const ScrollView& view, Vec2 notches) {
    // Away from the user shows what lies above: the finger moves down; to the right shows
    // what lies to the right: the finger moves left.
    const Vec2 n = notchesFor(view, notches);
    // One notch away from the user gives (0, -80) on a vertical list and (80, 0) on a sideways
    // one.
    return {scrollsSideways(view) ? -n.x * kStep : 0.f,
            scrollsVertically(view) ? -n.y * kStep : 0.f};
}

bool turn(Director& director, Vec2 designPoint, Vec2 notches) {
    Scene* scene = director.getRunningScene();
    if (!scene || (notches.x == 0 && notches.y == 0)) return false;
    ScrollView* view = scrollViewAt(*scene, designPoint, notches);
    if (!view) return false;
    const Vec2 to = designPoint + dragFor(*view, notches);
    EventDispatcher& events = director.getEventDispatcher();
    events.touchBegan(0, designPoint);
    events.touchMoved(0, to);
    // A cancel rather than an end, so a button under the pointer does not count a click.
    events.touchCancelled(0, to);
    return true;
}

}  // namespace eng::wheel
