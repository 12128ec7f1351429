/*
 * Measures, places, tints and animates single nodes for the lobby. keepInWindow takes the bubble's
 * world box from drawnBox, gets one shift per axis from shiftInto and turns the sum back into the
 * parent's space. The timeline helpers look the timeline up anew on each call and answer false for
 * a null node. No state is kept here: a light level is stored as a property on the node itself,
 * where getLight reads it.
 */
#include "app/lobby/LobbyTools.h"

#include <algorithm>

#include "engine/scene/Actions.h"
#include "engine/ui/ScreenFit.h"
#include "engine/ui/Timeline.h"

namespace fw::lobby {

namespace {
constexpr const char* kLightProp = "lightLevel";
constexpr eng::Color3B kDimColor{110, 110, 110};
// The world box of everything with a size under the node, the node included.
eng::Rect drawnBox(const eng::Node& node) {
    eng::Rect box;
    bool any = false;
    auto add = [&](const eng::Node& n) {
        const eng::Size s = n.getContentSize();
        // Nodes without an area are left out, as a plain container would otherwise pull the box
        // towards its own origin.
        if (s.width <= 0 || s.height <= 0) return;
        const eng::Rect b = n.getNodeToWorldTransform().applyToRect({0, 0, s.width, s.height});
        // The first box is taken as it is; joining it with the empty starting box would draw in
        // the point (0, 0).
        if (!any) {
            box = b;
            any = true;
            return;
        }
        const float x0 = std::min(box.getMinX(), b.getMinX());
        const float y0 = std::min(box.getMinY(), b.getMinY());
        box = {x0, y0, std::max(box.getMaxX(), b.getMaxX()) - x0,
               std::max(box.getMaxY(), b.getMaxY()) - y0};
    };
    std::function<void(const eng::Node&)> walk = [&](const eng::Node& n) {
        add(n);
        for (const eng::NodePtr& c : n.getChildren()) walk(*c);
    };
    walk(node);
    return box;
}

// How far a span must move to lie within [lo, hi]; a span too long starts at lo.
float shiftInto(float from, float to, float lo, float hi) {
    // With lo 6 and hi 100, a span 90 to 130 gives -30 and a span 0 to 40 gives 6. A span 50 to
    // 200 is longer than 94 and gets -44, which puts its start at 6.
    if (to - from > hi - lo || from < lo) return lo - from;
    return to > hi ? hi - to : 0.f;
}

}  // namespace

void cascadeColour(eng::Node& node) {
    node.setCascadeColorEnabled(true);
    for (const eng::NodePtr& c : node.getProtectedChildren()) cascadeColour(*c);
    for (const eng::NodePtr& c : node.getChildren()) cascadeColour(*c);
}

void keepInWindow(eng::Node& bubble, eng::Vec2 home, float margin) {
    // The bubble goes home before it is measured, so shifts do not add up from call to call.
    bubble.setPosition(home);
    eng::Node* parent = bubble.getParent();
    const eng::Rect box = drawnBox(bubble);
    if (!parent || box.size.width <= 0 || box.size.height <= 0) return;
    const eng::Rect window = eng::visibleWindow();
    const eng::Vec2 by{shiftInto(box.getMinX(), box.getMaxX(), window.getMinX() + margin,
                                 window.getMaxX() - margin),
                       shiftInto(box.getMinY(), box.getMaxY(), window.getMinY() + margin,
                                 window.getMaxY() - margin)};
    if (by.x == 0 && by.y == 0) return;
    // The shift is in world units, so it is added in world space; a scaled parent would distort it
    // otherwise.
    const eng::Vec2 at = parent->convertToWorldSpace(home);
    bubble.setPosition(parent->convertToNodeSpace(at + by));
}

eng::Action* delayCall(eng::Node& node, float seconds, std::function<void()> fn) {
    return node.runAction(eng::Sequence::create(
        {eng::DelayTime::create(seconds), eng::CallFunc::create(std::move(fn))}));
}

bool playFromStart(eng::Node* node, bool loop) {
    if (!node) return false;
    auto tl = eng::Timeline::of(*node);
    if (!tl) return false;
    tl->gotoFrameAndPlay(0, loop);
    return true;
}

bool playNamed(eng::Node* node, const std::string& animation, bool loop) {
    if (!node) return false;
    auto tl = eng::Timeline::of(*node);
    return tl && tl->play(animation, loop);
}

bool playThenLoop(eng::Node* node, const std::string& first, const std::string& then) {
    if (!node) return false;
    auto tl = eng::Timeline::of(*node);
    if (!tl) return false;
    // A follow-up left by an earlier call is dropped first, or it could fire at the end of this
    // animation.
    tl->setLastFrameCallFunc({});
    // Without the first animation the loop starts at once, and its result becomes the answer.
    if (!tl->play(first, false)) return tl->play(then, true);
    std::weak_ptr<eng::Node> weak = node->weak_from_this();
    tl->setLastFrameCallFunc([weak, then] {
        auto n = weak.lock();
        if (!n) return;
        if (auto t = eng::Timeline::of(*n)) {
            t->setLastFrameCallFunc({});
            t->play(then, true);
        }
    });
    return true;
}

std::shared_ptr<eng::SkeletonAnimation> figure(const std::string& path, float scale) {
    auto s = eng::SkeletonAnimation::create(path + ".json", path + ".atlas", scale);
    if (!s) s = eng::SkeletonAnimation::createPlaceholder(path + ".json");
    return s;
}

void setLight(eng::Node& node, int level) {
    node.setProp(kLightProp, level);
    if (level < 0) {
        node.setCascadeColorEnabled(true);
        node.setColor(kDimColor);
    } else if (level > 0) {
        node.setColor(eng::Color3B::white());
        // Full brightness also inside a dimmed container.
        node.updateDisplayedColor(eng::Color3B::white());
    } else {
        const eng::Node* parent = node.getParent();
        node.updateDisplayedColor(parent && parent->isCascadeColorEnabled()
                                      ? parent->getDisplayedColor()
                                      : eng::Color3B::white());
    }
}

int getLight(const eng::Node& node) {
    return node.propOr(kLightProp, kContainer);
}

}  // namespace fw::lobby
