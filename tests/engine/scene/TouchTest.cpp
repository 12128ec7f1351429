/*
 * Checks how presses and keys reach listeners bound to nodes or to fixed priorities. The tests
 * feed touchBegan, touchMoved and touchEnded straight to the dispatcher, using touch id 0, and
 * compare the log of what was heard, in order. The listeners do no hit testing of their own, so
 * positions do not matter here and only order, claiming, swallowing, visibility and removal decide
 * the outcome.
 */
#include <gtest/gtest.h>

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "support/TestEnv.h"

namespace {

// Runs a scene for each test and collects events from all listeners in one shared log, so the
// order between nodes can be compared as well as what each one heard.
class TouchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scene = eng::Scene::create();
        env.director().runWithScene(scene);
        env.runFrames(1);
    }

    // A node-bound listener that records what it heard under `name`.
    eng::TouchListenerPtr listen(const eng::NodePtr& node, const std::string& name, bool claim,
                                 bool swallow) {
        auto l = eng::TouchListener::create();
        l->setSwallowTouches(swallow);
        // Copies name and claim, because the callback runs long after listen has returned; the log
        // is reached through this.
        l->onTouchBegan = [=, this](eng::Touch&) {
            heard.push_back(name + ":began");
            return claim;
        };
        l->onTouchMoved = [=, this](eng::Touch&) { heard.push_back(name + ":moved"); };
        l->onTouchEnded = [=, this](eng::Touch&) { heard.push_back(name + ":ended"); };
        events().addTouchListenerWithSceneGraphPriority(l, node.get());
        return l;
    }

    eng::NodePtr child(int z = 0) {
        auto n = eng::Node::create();
        scene->addChild(n, z);
        return n;
    }

    eng::EventDispatcher& events() { return env.director().getEventDispatcher(); }

    // Declared first and so destroyed last: the scene is released while the environment still
    // exists.
    fwtest::TestEnv env;
    eng::ScenePtr scene;
    std::vector<std::string> heard;
};

TEST_F(TouchTest, TheFrontMostNodeHearsFirstAndASwallowedPressStopsThere) {
    auto back = child(0);
    auto front = child(5);
    listen(back, "back", true, false);
    listen(front, "front", true, true);
    events().touchBegan(0, {10, 10});
    events().touchEnded(0, {10, 10});
    // The back node misses the end as well as the beginning, since it never got to claim the
    // press.
    EXPECT_EQ(heard, (std::vector<std::string>{"front:began", "front:ended"}));
}

TEST_F(TouchTest, APressNotClaimedGoesOnAndOnlyClaimersHearTheRest) {
    auto back = child(0);
    auto front = child(5);
    listen(back, "back", true, false);
    // Set to swallow but not to claim. Swallowing counts only for a claimed press, so the back
    // node still gets its turn.
    listen(front, "front", false, true);
    events().touchBegan(0, {1, 1});
    events().touchMoved(0, {2, 2});
    events().touchEnded(0, {2, 2});
    EXPECT_EQ(heard,
              (std::vector<std::string>{"front:began", "back:began", "back:moved", "back:ended"}));
}

TEST_F(TouchTest, ClaimingWithoutSwallowingLetsNodesBehindClaimToo) {
    auto back = child(0);
    auto front = child(1);
    listen(back, "back", true, false);
    listen(front, "front", true, false);
    events().touchBegan(0, {1, 1});
    events().touchEnded(0, {1, 1});
    // Both claimed the press, so both hear its end, again front to back.
    EXPECT_EQ(heard,
              (std::vector<std::string>{"front:began", "back:began", "front:ended", "back:ended"}));
}

TEST_F(TouchTest, AFixedPriorityBelowZeroComesBeforeEveryNode) {
    auto front = child(9);
    listen(front, "node", true, true);
    auto fixed = eng::TouchListener::create();
    fixed->onTouchBegan = [this](eng::Touch&) {
        heard.push_back("fixed:began");
        // Not claiming lets the press go on to the node, so the log shows both and proves their
        // order.
        return false;
    };
    events().addTouchListenerWithFixedPriority(fixed, -1);
    events().touchBegan(0, {1, 1});
    EXPECT_EQ(heard, (std::vector<std::string>{"fixed:began", "node:began"}));
}

TEST_F(TouchTest, HiddenOrDetachedNodesHearNothing) {
    auto hidden = child();
    auto detached = eng::Node::create();
    listen(hidden, "hidden", true, false);
    listen(detached, "detached", true, false);
    // Hidden after its listener was added, so visibility has to count at the time of the press.
    hidden->setVisible(false);
    events().touchBegan(0, {1, 1});
    EXPECT_TRUE(heard.empty());
}

TEST_F(TouchTest, ANodeRemovedWhileItsPressIsDownGetsNoLaterEvents) {
    auto a = child();
    listen(a, "a", true, true);
    events().touchBegan(0, {1, 1});
    a->removeFromParent();
    // Drops the test's own reference after the scene's, so the node is gone before touch 0 ends
    // and its claim must lead nowhere.
    a.reset();  // destroying the node drops its listeners
    events().touchEnded(0, {1, 1});
    EXPECT_EQ(heard, std::vector<std::string>{"a:began"});
}

TEST_F(TouchTest, ARemovedListenerIsSkippedEvenDuringTheSameDispatch) {
    auto back = child(0);
    auto front = child(1);
    eng::TouchListenerPtr backListener = listen(back, "back", true, false);
    auto l = eng::TouchListener::create();
    l->onTouchBegan = [&](eng::Touch&) {
        heard.push_back("front:began");
        events().removeTouchListener(backListener);
        // Leaves the press unclaimed, so it would go on to the back node; only the removal just
        // above keeps that one silent.
        return false;
    };
    events().addTouchListenerWithSceneGraphPriority(l, front.get());
    events().touchBegan(0, {1, 1});
    EXPECT_EQ(heard, std::vector<std::string>{"front:began"});
}

TEST_F(TouchTest, TheBackKeyReachesKeyboardListeners) {
    auto node = child();
    auto k = eng::KeyboardListener::create();
    int backs = 0;
    // Adds 1 for the Back key and 0 for any other.
    k->onKeyReleased = [&](eng::KeyCode code) { backs += code == eng::KeyCode::Back; };
    events().addKeyboardListener(k, node.get());
    events().keyReleased(eng::KeyCode::Back);
    EXPECT_EQ(backs, 1);
}

}  // namespace
