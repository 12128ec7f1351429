/*
 * Starts actions on a node, advances frames by known amounts of time and checks which callbacks
 * ran and where the node ended up. The fixture puts the node into a running scene, since actions
 * stand still on a node outside one. Where an exact moment matters, one frame is run first to
 * start the action and a second one carries the time.
 */
#include <gtest/gtest.h>

#include "engine/scene/Actions.h"
#include "engine/scene/Easing.h"
#include "engine/scene/Node.h"
#include "support/TestEnv.h"

namespace {

class ActionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scene = eng::Scene::create();
        env.director().runWithScene(scene);
        node = eng::Node::create();
        scene->addChild(node);
    }

    fwtest::TestEnv env;
    eng::ScenePtr scene;
    eng::NodePtr node;
};

TEST_F(ActionTest, SequenceRunsItsStepsInOrderAfterTheirDelays) {
    std::vector<int> calls;
    node->runAction(eng::Sequence::create(
        {eng::DelayTime::create(0.5f), eng::CallFunc::create([&] { calls.push_back(1); }),
         eng::DelayTime::create(1.0f), eng::CallFunc::create([&] { calls.push_back(2); })}));
    // The checks fall at about 0.45, 0.55 and 1.55 seconds, on either side of the steps due at 0.5
    // and 1.5.
    env.runFor(0.45f);
    EXPECT_TRUE(calls.empty());
    env.runFor(0.1f);
    EXPECT_EQ(calls, std::vector<int>{1});
    env.runFor(1.0f);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    // A finished sequence must also be taken off its node.
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, OneLongFrameRunsEveryStepThatFallsInsideIt) {
    std::vector<int> calls;
    node->runAction(eng::Sequence::create(
        {eng::DelayTime::create(1.f), eng::CallFunc::create([&] { calls.push_back(1); }),
         eng::MoveTo::create(1.f, {100, 0}), eng::CallFunc::create([&] { calls.push_back(2); })}));
    env.runFrames(1);  // the first step starts the clock
    // Five seconds cover the delay and the move, two in all. What one step leaves over has to pass
    // on to the next within the same frame.
    env.runFrames(1, 5.f);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.f);
}

TEST_F(ActionTest, RemoveSelfCancelsWhatFollowsIt) {
    bool after = false;
    bool otherAction = false;
    node->runAction(eng::Sequence::create({eng::DelayTime::create(0.2f), eng::RemoveSelf::create(),
                                           eng::CallFunc::create([&] { after = true; })}));
    node->runAction(eng::Sequence::create(
        {eng::DelayTime::create(1.f), eng::CallFunc::create([&] { otherAction = true; })}));
    // The node leaves at 0.2 seconds, so its second action, due at 1 second, is dropped as well.
    env.runFor(2.f);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_FALSE(after);
    EXPECT_FALSE(otherAction);
}

TEST_F(ActionTest, StoppingAnActionFromItsOwnCallbackIsSafe) {
    int calls = 0;
    auto seq = eng::Sequence::create({eng::CallFunc::create([&] {
                                          ++calls;
                                          // This runs while the sequence is being stepped. The
                                          // second call takes no time and would follow in the same
                                          // frame, so the count of 1 shows that stopping takes
                                          // effect between two steps.
                                          node->stopAllActions();
                                      }),
                                      eng::CallFunc::create([&] { ++calls; })});
    node->runAction(seq);
    env.runFor(0.5f);
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionTest, SpawnLastsAsLongAsItsLongestAction) {
    auto spawn =
        eng::Spawn::create({eng::MoveBy::create(1.f, {10, 0}), eng::FadeTo::create(2.f, 0)});
    EXPECT_FLOAT_EQ(spawn->getDuration(), 2.f);
    node->runAction(spawn);
    // At 1.2 seconds the move is complete while the fade has 0.8 left. The next second takes the
    // total to 2.2, past the end of both.
    env.runFor(1.2f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.f);
    EXPECT_GT(node->getOpacity(), 0);
    env.runFor(1.f);
    EXPECT_EQ(node->getOpacity(), 0);
}

TEST_F(ActionTest, RepeatAndRepeatForeverRestartTheirAction) {
    int calls = 0;
    node->runAction(
        eng::Repeat::create(eng::Sequence::create({eng::DelayTime::create(0.25f),
                                                   eng::CallFunc::create([&] { ++calls; })}),
                            3));
    // Three rounds take 0.75 seconds, so there is ample time for a fourth that must not happen.
    env.runFor(2.f);
    EXPECT_EQ(calls, 3);

    int ticks = 0;
    node->runAction(eng::RepeatForever::create(eng::Sequence::create(
        {eng::DelayTime::create(0.5f), eng::CallFunc::create([&] { ++ticks; })})));
    // 2.6 / 0.5 gives five full rounds, and the bounds of 4 and 6 leave room for time lost or
    // gained at frame edges.
    env.runFor(2.6f);
    EXPECT_GE(ticks, 4);
    EXPECT_LE(ticks, 6);
}

TEST_F(ActionTest, SpeedScalesTheTimeOfItsAction) {
    // Two seconds of movement at double speed take one, so it is over after 1.1.
    node->runAction(eng::Speed::create(eng::MoveBy::create(2.f, {100, 0}), 2.f));
    env.runFor(1.1f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.f);
}

TEST_F(ActionTest, ActionsOfANodeOffTheSceneWaitUntilItEnters) {
    auto loose = eng::Node::create();
    loose->runAction(eng::MoveTo::create(0.5f, {50, 50}));
    // The action lasts half a second, so a full second would have finished it had the time
    // counted.
    env.runFor(1.f);
    EXPECT_EQ(loose->getPosition(), eng::Vec2(0, 0));
    scene->addChild(loose);
    env.runFor(1.f);
    EXPECT_EQ(loose->getPosition(), eng::Vec2(50, 50));
}

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    using Curve = float (*)(float);
    const Curve curves[] = {
        eng::easing::sineIn,    eng::easing::sineOut,    eng::easing::sineInOut,
        eng::easing::quadIn,    eng::easing::quadOut,    eng::easing::quadInOut,
        eng::easing::cubicIn,   eng::easing::cubicOut,   eng::easing::cubicInOut,
        eng::easing::expoOut,   eng::easing::expoInOut,  eng::easing::backIn,
        eng::easing::backOut,   eng::easing::backInOut,  eng::easing::bounceIn,
        eng::easing::bounceOut, eng::easing::bounceInOut};
    for (Curve c : curves) {
        EXPECT_NEAR(c(0.f), 0.f, 1e-3f);
        EXPECT_NEAR(c(1.f), 1.f, 1e-3f);
    }
    // Kept out of the table because only its end value is checked.
    EXPECT_NEAR(eng::easing::elasticOut(1.f), 1.f, 1e-6f);
    // The back curves overshoot.
    EXPECT_LT(eng::easing::backIn(0.2f), 0.f);
    EXPECT_GT(eng::easing::backOut(0.8f), 1.f);
}

TEST_F(ActionTest, EasedActionsEndExactlyOnTheirTarget) {
    // This curve overshoots, so the scale goes below 0 on the way and must still finish at exactly
    // 0.
    node->runAction(eng::EaseBackOut::create(eng::ScaleTo::create(0.3f, 0.f)));
    env.runFor(0.5f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 0.f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.f);
}

TEST_F(ActionTest, BezierAndJumpFollowTheirPaths) {
    node->setPosition(0, 0);
    node->runAction(eng::BezierTo::create(1.f, {{0, 100}, {100, 100}, {100, 0}}));
    env.runFrames(1);
    env.runFrames(1, 0.5f);
    // Halfway, the two control points weigh 0.375 each and the ends 0.125. That gives x = 37.5 +
    // 12.5 = 50 and y = 37.5 + 37.5 = 75.
    EXPECT_NEAR(node->getPositionX(), 50.f, 0.01f);
    EXPECT_NEAR(node->getPositionY(), 75.f, 0.01f);
    env.runFor(1.f);
    EXPECT_EQ(node->getPosition(), eng::Vec2(100, 0));

    // With no displacement and a single jump, the middle of the action is its extreme point, so y
    // equals the full height there.
    node->runAction(eng::JumpBy::create(1.f, {0, 0}, -40.f, 1));
    env.runFrames(1);
    env.runFrames(1, 0.5f);
    EXPECT_NEAR(node->getPositionY(), -40.f, 0.01f);  // a negative height dips
}

}  // namespace
