/*
 * Checks playback of keyframed timelines: which frame is current after a given time, what values
 * the tracks put on nodes, and when the callbacks fire. The fixture attaches one timeline to a
 * root node and finds the animated child below it by name. A test starts playback with a play or
 * goto call and then runs the clock, where 60 frames make one second. The callbacks append to
 * vectors, so both their number and their order can be compared.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/Timeline.h"

namespace {

using eng::Timeline;

class Timelines : public uitest::UiTest {
  protected:
    // The x track runs from 0 to 600 over 60 frames, so x is ten times the frame number. The child
    // disappears at frame 45, in the second half, and the one frame event lies at 20, within the
    // first range.
    Timelines() {
        root = eng::Node::create();
        child = eng::Node::create();
        child->setName("ball");
        root->addChild(child);
        scene->addChild(root);
        tl = Timeline::create();
        tl->setDuration(60);
        tl->addAnimationInfo({"first", 0, 30});
        tl->addAnimationInfo({"second", 30, 60});
        tl->addFrameEvent(20, "changeScene");
        tl->addTrack({"ball", "x", {{0, 0.0}, {60, 600.0}}});
        tl->addTrack({"ball", "visible", {{0, true}, {45, false}}});
        tl->setLastFrameCallFunc([this] { ends.push_back(tl->getCurrentFrame()); });
        tl->setFrameEventCallFunc([this](const eng::FrameEvent& e) { events.push_back(e.name); });
        // The root runs the timeline as an action, so time reaches it through the running scene.
        root->runAction(tl);
    }

    eng::NodePtr root, child;
    eng::TimelinePtr tl;
    std::vector<int> ends;
    std::vector<std::string> events;
};

TEST_F(Timelines, APlayOnceRunsItsFramesAtSixtyASecondAndStopsOnTheLast) {
    tl->gotoFrameAndPlay(0, false);
    env.runFor(0.5f);
    EXPECT_EQ(tl->getCurrentFrame(), 30);
    EXPECT_FLOAT_EQ(child->getPositionX(), 300.f);
    EXPECT_EQ(events, std::vector<std::string>{"changeScene"});
    EXPECT_TRUE(ends.empty());
    env.runFor(0.5f);
    EXPECT_EQ(ends, std::vector<int>{60});
    EXPECT_FALSE(tl->isPlaying());
    EXPECT_FALSE(child->isVisible());
    // A further second shows that a finished timeline does not report its last frame again.
    env.runFor(1.f);
    EXPECT_EQ(ends.size(), 1u);
}

// Each pass covers frames 0 to 30 and crosses the event at 20, so both callbacks fire four times
// in 2 seconds.
TEST_F(Timelines, ALoopCallsTheLastFrameOncePerPass) {
    tl->play("first", true);
    env.runFor(2.f);  // four passes of half a second
    EXPECT_EQ(ends, (std::vector<int>{30, 30, 30, 30}));
    EXPECT_EQ(events.size(), 4u);
    EXPECT_TRUE(tl->isPlaying());
}

// Half speed gives 30 frames a second: frame 15 after half a second, frame 30 after a whole one.
TEST_F(Timelines, SpeedStretchesThePlayback) {
    tl->setTimeSpeed(0.5f);
    tl->play("first", false);
    env.runFor(0.5f);
    EXPECT_EQ(tl->getCurrentFrame(), 15);
    env.runFor(0.5f);
    EXPECT_EQ(ends, std::vector<int>{30});
}

// Frame 20 is where the event sits, yet jumping there applies the track values without firing it.
TEST_F(Timelines, GotoAndPauseShowsAFrameWithoutEvents) {
    tl->gotoFrameAndPause(20);
    EXPECT_FLOAT_EQ(child->getPositionX(), 200.f);
    env.runFor(1.f);
    EXPECT_EQ(tl->getCurrentFrame(), 20);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(tl->play("none", true));
    EXPECT_EQ(tl->getAnimationInfo("second").startIndex, 30);
    EXPECT_EQ(tl->getDuration(), 60);
}

// Callbacks are told apart by frame and name together, so removing b leaves a in place on the same
// frame.
TEST_F(Timelines, FrameEndCallbacksCanBeAddedAndRemoved) {
    std::vector<std::string> calls;
    tl->addFrameEndCallFunc(10, "a", [&] { calls.push_back("a"); });
    tl->addFrameEndCallFunc(10, "b", [&] { calls.push_back("b"); });
    tl->addFrameEndCallFunc(40, "c", [&] { calls.push_back("c"); });
    tl->removeFrameEndCallFunc(10, "b");
    tl->gotoFrameAndPlay(0, false);
    env.runFor(1.f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
}

// The last-frame callback may change the very timeline that is calling it. First it restarts
// playback: three runs of half a second fit into the 2 seconds. Then it takes away the node that
// runs the action.
TEST_F(Timelines, ACallbackMayReplayOrRemoveTheNode) {
    int replays = 0;
    tl->setLastFrameCallFunc([&] {
        if (++replays < 3) tl->play("second", false);
    });
    tl->play("first", false);
    env.runFor(2.f);
    EXPECT_EQ(replays, 3);

    eng::Node* node = root.get();
    // The raw pointer matters: a shared one held in the callback would keep the node alive and the
    // weak pointer would never expire.
    tl->setLastFrameCallFunc([node] {
        node->stopAllActions();
        node->removeFromParent();
    });
    std::weak_ptr<eng::Node> weak = root;
    tl->play("first", false);
    root.reset();
    child.reset();
    env.runFor(1.f);
    EXPECT_TRUE(weak.expired());
}

TEST_F(Timelines, EasedStretchesBendTheValuesBetweenKeyframes) {
    auto eased = Timeline::create();
    eased->setDuration(10);
    // An empty node name means the node that runs the timeline. The third value of a key says
    // whether to blend toward the next key, and the fourth names the easing.
    eased->addTrack({"", "opacity", {{0, 0, true, "cubicIn"}, {10, 255}}});
    eased->addTrack(
        {"", "scale", {{0, eng::Json::array({1, 2}), false}, {10, eng::Json::array({3, 4})}}});
    eased->addTrack(
        {"", "position", {{0, eng::Json::array({0, 0})}, {10, eng::Json::array({100, 50})}}});
    // Values of different shapes do not blend: the first holds.
    eased->addTrack({"", "rotation", {{0, 10}, {10, eng::Json::array({1, 2})}}});
    root->runAction(eased);
    eased->gotoFrameAndPause(5);
    EXPECT_EQ(root->getOpacity(), 32);  // 255 * 0.5^3
    EXPECT_EQ(root->getScaleY(), 2.f);  // held, not blended
    EXPECT_EQ(root->getPosition(), eng::Vec2(50, 25));
    EXPECT_EQ(root->getRotation(), 10.f);
    eased->gotoFrameAndPause(10);
    EXPECT_EQ(root->getScaleX(), 3.f);
}

}  // namespace
