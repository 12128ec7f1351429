/*
 * Turns a touch in world space into a question about one pixel of an image, and wires that
 * question to a node's touch listener. Both installers load the tester once and share it with
 * their callbacks, which ask passes for the answer. The callbacks hold the node weakly, so a
 * listener neither prolongs its life nor uses it once it is gone.
 */
#include "app/tools/HitTest.h"

#include "app/tools/NodeTools.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Node.h"

namespace fw::HitTest {

Tester loadFile(const ImageArgs& args) {
    return eng::HitTest::loadFile(args.image, args.threshold);
}

eng::Vec2 flippedPoint(const eng::Node& node, eng::Vec2 worldPoint) {
    eng::Vec2 p = node.convertToNodeSpace(worldPoint);
    // Node space counts y upwards while the tester counts it downwards: with a height of 100, y 30
    // becomes 70.
    p.y = node.getContentSize().height - p.y;
    return p;
}

bool passes(const eng::Node& node, const Tester& tester, eng::Vec2 worldPoint) {
    if (!tester || !tools::isAncestorsEnabled(&node)) return false;
    eng::Vec2 p = flippedPoint(node, worldPoint);
    return (*tester)(p.x, p.y);
}

namespace {

eng::TouchListenerPtr attach(eng::Node& node) {
    auto listener = eng::TouchListener::create();
    // A claimed touch is withheld from the listeners behind this node.
    listener->setSwallowTouches(true);
    eng::Director::getInstance()->getEventDispatcher().addTouchListenerWithSceneGraphPriority(
        listener, &node);
    return listener;
}

}  // namespace

Tester imageHitTest(eng::Node& node, const ImageArgs& args) {
    Tester tester = loadFile(args);
    auto listener = attach(node);
    std::weak_ptr<eng::Node> weak = node.weak_from_this();
    listener->onTouchBegan = [weak, tester](eng::Touch& touch) {
        auto n = weak.lock();
        return n && passes(*n, tester, touch.getLocation());
    };
    return tester;
}

Tester imageHitTestEx(eng::Node& node, Callback callback, const ImageArgs& args) {
    Tester tester = loadFile(args);
    auto listener = attach(node);
    std::weak_ptr<eng::Node> weak = node.weak_from_this();
    // False stands for a vanished node or a missing callback, so the BEGAN handler has to deal
    // with a missing callback before it asks here. In the other phases the answer is ignored.
    auto report = [weak, callback, tester](Phase phase, std::optional<eng::Vec2> point) {
        auto n = weak.lock();
        if (!n || !callback) return false;
        return callback(*n, phase, point, tester);
    };
    listener->onTouchBegan = [weak, tester, callback, report](eng::Touch& touch) {
        auto n = weak.lock();
        if (!n || !passes(*n, tester, touch.getLocation())) return false;
        if (!callback) return true;
        return report(Phase::BEGAN, flippedPoint(*n, touch.getLocation()));
    };
    listener->onTouchMoved = [weak, report](eng::Touch& touch) {
        // Moves are reported without a pixel test, so the point may lie off the shape or outside
        // the node.
        if (auto n = weak.lock()) report(Phase::MOVED, flippedPoint(*n, touch.getLocation()));
    };
    listener->onTouchEnded = [weak, tester, report](eng::Touch& touch) {
        auto n = weak.lock();
        if (!n) return;
        // The whole test runs again, so hiding or disabling the node or an ancestor during the
        // touch also turns the end into CANCELED.
        const bool on = passes(*n, tester, touch.getLocation());
        report(on ? Phase::ENDED : Phase::CANCELED, flippedPoint(*n, touch.getLocation()));
    };
    listener->onTouchCancelled = [report](eng::Touch&) { report(Phase::CANCELED, std::nullopt); };
    return tester;
}

}  // namespace fw::HitTest
