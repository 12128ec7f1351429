/*
 * Checks the scheduler that drives per-frame updates and timers, both directly and through nodes.
 * Callbacks count their calls or log an order, and the test advances frames before comparing.
 * Updates and keyed timers belong to a target address, which is what later replaces or removes
 * them. Several tests change the schedule from inside a running callback, where removal takes
 * effect at once but an addition waits for the next frame.
 */
#include <gtest/gtest.h>

#include <utility>

#include "engine/scene/Node.h"
#include "support/TestEnv.h"

namespace {

TEST(Scheduler, UpdatesRunInPriorityOrderThenInOrderOfScheduling) {
    fwtest::TestEnv env;
    auto& s = env.director().getScheduler();
    std::vector<int> order;
    // The scheduler gets only the addresses, as identities, so the values are left unset.
    int a, b, c, d;
    s.scheduleUpdate(&a, 5, [&](float) { order.push_back(5); });
    s.scheduleUpdate(&b, -3, [&](float) { order.push_back(-3); });
    s.scheduleUpdate(&c, 0, [&](float) { order.push_back(0); });
    s.scheduleUpdate(&d, 0, [&](float) { order.push_back(1); });
    env.runFrames(1);
    EXPECT_EQ(order, (std::vector<int>{-3, 0, 1, 5}));
}

TEST(Scheduler, EntriesRemovedOrAddedDuringAFrameAreSafe) {
    fwtest::TestEnv env;
    auto& s = env.director().getScheduler();
    int a, b, c;
    int bCalls = 0, cCalls = 0;
    bool added = false;
    s.scheduleUpdate(&a, 0, [&](float) {
        s.unscheduleUpdate(&b);
        // This update runs every frame, so the flag makes sure that c is scheduled just once.
        if (!std::exchange(added, true)) s.scheduleUpdate(&c, 0, [&](float) { ++cCalls; });
    });
    s.scheduleUpdate(&b, 1, [&](float) { ++bCalls; });
    env.runFrames(1);
    EXPECT_EQ(bCalls, 0);
    EXPECT_EQ(cCalls, 0);  // added ones start next frame
    env.runFrames(1);
    EXPECT_EQ(cCalls, 1);
}

TEST(Scheduler, TimersKeepTheirIntervalDelayAndRepeatCount) {
    fwtest::TestEnv env;
    auto& s = env.director().getScheduler();
    int every = 0, once = 0, counted = 0;
    float onceDt = 0.f;
    s.schedule([&](float) { ++every; }, nullptr, 1.f, eng::Scheduler::kRepeatForever, 0.f, false,
               "");
    s.scheduleOnce(
        [&](float dt) {
            ++once;
            onceDt = dt;
        },
        nullptr, 0.5f, "");
    s.schedule([&](float) { ++counted; }, nullptr, 0.f, 2, 0.f, false, "");
    // The extra 0.05 seconds lie past the third whole second, so rounding in the summed frame
    // times cannot lose the third call.
    env.runFor(3.05f);
    EXPECT_EQ(every, 3);
    EXPECT_EQ(once, 1);
    // A timer fires on the first frame at or past its delay, so the time it reports may exceed 0.5
    // by up to one frame.
    EXPECT_NEAR(onceDt, 0.5f, 1.f / 60.f + 1e-4f);
    EXPECT_EQ(counted, 3);  // first call and two repeats
    // The one-shot and the counted timer drop out once they are done, leaving only the endless
    // one.
    EXPECT_EQ(s.timerCount(), 1u);
}

TEST(Scheduler, AKeyReplacesTheEarlierTimerOfTheSameTarget) {
    fwtest::TestEnv env;
    auto& s = env.director().getScheduler();
    int x;
    int first = 0, second = 0;
    s.schedule([&](float) { ++first; }, &x, 0.f, eng::Scheduler::kRepeatForever, 0.f, false, "k");
    s.schedule([&](float) { ++second; }, &x, 0.f, eng::Scheduler::kRepeatForever, 0.f, false, "k");
    env.runFrames(2);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
}

TEST(Scheduler, ANodesTimersAndUpdatesStopWhenItIsCleanedUp) {
    fwtest::TestEnv env;
    auto scene = eng::Scene::create();
    env.director().runWithScene(scene);
    auto node = eng::Node::create();
    scene->addChild(node);
    int updates = 0, timer = 0;
    node->scheduleUpdate([&](float) { ++updates; });
    node->schedule([&](float) { ++timer; }, 0.f, "t");
    env.runFrames(2);
    node->removeFromParent();
    env.runFrames(2);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(timer, 2);
    EXPECT_FALSE(node->isScheduled("t"));
}

TEST(Scheduler, ANodeThatRemovesItselfInItsUpdateStaysAliveUntilTheCallReturns) {
    fwtest::TestEnv env;
    auto scene = eng::Scene::create();
    env.director().runWithScene(scene);
    auto node = eng::Node::create();
    std::weak_ptr<eng::Node> weak = node;
    scene->addChild(node);
    node->scheduleUpdate([raw = node.get()](float) {
        raw->removeFromParent();
        raw->setName("still here");  // must not touch freed memory
    });
    // From here the scene holds the node, so removal inside the update gives up that ownership in
    // the middle of the call. The scheduler must keep the node alive until the callback returns,
    // and let go by the end of the frame.
    node.reset();
    env.runFrames(1);
    EXPECT_TRUE(weak.expired());
}

}  // namespace
