/*
 * Checks the director through a fwtest::TestEnv: how a window is scaled to design size, how points
 * map between the two, when a replaced scene takes over, and when pump callbacks run. Each test,
 * and each row of the scaling table, builds its own environment, so no state carries over. Frames
 * advance only through runFrames and runFor, while waitForPumps runs pumps without counting a
 * frame.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/scene/Director.h"
#include "support/TestEnv.h"

namespace {

struct ScreenCase {
    eng::Size frame;
    eng::ResolutionPolicy policy;
    eng::Size visible;
};

// The policy names the axis that keeps its design length, and the other follows the window's
// shape. FixedHeight on 1080x1920 keeps 1334 high and gives 1080 * 1334 / 1920 = 750.375 wide;
// FixedWidth on 1125x2436 keeps 750 wide and gives 1624 high.
TEST(Director, VisibleSizeFollowsTheScalingRule) {
    const ScreenCase cases[] = {
        {{750, 1334}, eng::ResolutionPolicy::FixedHeight, {750, 1334}},
        {{1080, 1920}, eng::ResolutionPolicy::FixedHeight, {1080.f * 1334.f / 1920.f, 1334}},
        {{1125, 2436}, eng::ResolutionPolicy::FixedWidth, {750, 2436.f * 750.f / 1125.f}},
        {{375, 667}, eng::ResolutionPolicy::FixedHeight, {375.f * 1334.f / 667.f, 1334}},
    };
    for (const auto& c : cases) {
        fwtest::TestEnv env;
        env.director().setFrameSize(c.frame);
        env.director().setDesignResolutionSize(750, 1334, c.policy);
        EXPECT_NEAR(env.director().getVisibleSize().width, c.visible.width, 0.01f);
        EXPECT_NEAR(env.director().getVisibleSize().height, c.visible.height, 0.01f);
    }
}

TEST(Director, FramePixelsMapToDesignPointsWithTheOriginBottomLeft) {
    fwtest::TestEnv env;
    env.director().setFrameSize({375, 667});
    env.director().setDesignResolutionSize(750, 1334, eng::ResolutionPolicy::FixedHeight);
    // Frame y grows downwards and design y upwards, so the bottom left pixel {0, 667} is the
    // design origin. The scale is 750 / 375 = 2, which takes x 187.5 to 375.
    eng::Vec2 p = env.director().frameToDesign({0, 667});
    EXPECT_TRUE(p.fuzzyEquals({0, 0}, 0.01f));
    p = env.director().frameToDesign({187.5f, 0});
    EXPECT_TRUE(p.fuzzyEquals({375, 1334}, 0.01f));
    EXPECT_TRUE(env.director().designToFrame(p).fuzzyEquals({187.5f, 0}, 0.01f));
}

TEST(Director, AReplacedSceneLeavesAtTheNextFrameAndIsCleanedUp) {
    fwtest::TestEnv env;
    auto first = eng::Scene::create("first");
    env.director().runWithScene(first);
    auto second = eng::Scene::create("second");
    env.director().replaceScene(second, 0.5f);
    // replaceScene only queues the change: the first scene is still the running one until a frame
    // has run.
    EXPECT_EQ(env.director().getRunningScene(), first.get());
    env.runFrames(1);
    EXPECT_EQ(env.director().getRunningScene(), second.get());
    EXPECT_FALSE(first->isRunning());
    EXPECT_TRUE(env.director().isInTransition());
    env.runFor(0.6f);
    EXPECT_FALSE(env.director().isInTransition());
}

TEST(Director, PumpsRunAtTheStartOfEveryFrameAndCanBeRemoved) {
    fwtest::TestEnv env;
    int pumped = 0;
    auto id = env.director().addPump([&] { ++pumped; });
    env.runFrames(3);
    env.director().removePump(id);
    env.runFrames(3);
    EXPECT_EQ(pumped, 3);
}

TEST(Director, BetweenFramesThePumpsRunWhenWhatTheyWaitOnIsReady) {
    fwtest::TestEnv env;
    int fds[2];
    // The pump reads again on its second run, when the pipe is empty. Without O_NONBLOCK that read
    // would block and hang the test.
    ASSERT_EQ(::pipe2(fds, O_NONBLOCK), 0);
    int pumped = 0;
    bool due = false;
    env.director().addPump(
        [&] {
            ++pumped;
            char c = 0;
            if (::read(fds[0], &c, 1) == 1) due = true;
        },
        [&](eng::PumpWaits& w) {
            w.watch(fds[0], true, false);
            if (due) w.within(0);
        });
    const auto frames = env.director().getTotalFrames();
    ASSERT_EQ(::write(fds[1], "x", 1), 1);
    // Woken by the descriptor long before the time given, with no frame run.
    EXPECT_TRUE(env.director().waitForPumps(5.0));
    EXPECT_EQ(pumped, 1);
    // A pump that has work of its own runs at once.
    EXPECT_TRUE(env.director().waitForPumps(5.0));
    EXPECT_EQ(pumped, 2);
    EXPECT_EQ(env.director().getTotalFrames(), frames);
    // The limit of zero gives false even though due is still set.
    EXPECT_FALSE(env.director().waitForPumps(0));
    ::close(fds[0]);
    ::close(fds[1]);
}

}  // namespace
