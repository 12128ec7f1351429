/*
 * Checks the lobby frame's clock: how elapsed seconds become ticks, day rollovers, video countdown
 * steps and a delayed network check. The fixture starts an app without the login scene, makes a
 * frame and gathers the frame's notices in a list and two counters. Tests hand seconds straight to
 * timeCD or timeTicket, or let TestEnv run time when the schedule or a delay is what matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "G.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/LobbyFrame.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/DataEvents.h"
#include "app/manager/TaskDataMgr.h"
#include "app/manager/TaskEvents.h"
#include "app/models/MainGame.h"
#include "app/network/NetClient.h"
#include "mvc/AppBase.h"
#include "support/TestEnv.h"

namespace {

using fw::EventArgs;

class LobbyFrameTest : public ::testing::Test {
  protected:
    LobbyFrameTest() {
        fw::G::resetProcessForTests();
        fw::G::startFrame(fw::G::FrameStart::WithoutLoginScene);
        frame = std::make_unique<fw::LobbyFrame>();
        subs.emplace_back(
            fw::G::app().on(fw::kPassTime, [this](long long n) { passes.push_back(n); }));
        subs.emplace_back(fw::G::app().on(fw::kNeedZeroRefresh, [this] { ++rollovers; }));
        subs.emplace_back(fw::G::app().on(fw::kTaskTimer, [this] { ++videoSteps; }));
    }
    ~LobbyFrameTest() override {
        // The callbacks write to members of this fixture, so they are dropped first, while the app
        // they are registered with still exists; the frame goes next, before the reset takes the
        // app away.
        subs.clear();
        frame.reset();
        fw::G::resetProcessForTests();
    }

    fw::BaseDataMgr& base() { return fw::G::BaseDataMgr(); }

    fwtest::TestEnv env;
    std::unique_ptr<fw::LobbyFrame> frame;
    std::vector<fw::ScopedSubscription> subs;
    std::vector<long long> passes;
    int rollovers = 0;
    int videoSteps = 0;
};

TEST_F(LobbyFrameTest, WholeSecondsGoOutOncePerTickWithTheFractionCarried) {
    struct Case {
        std::vector<double> frames;
        std::vector<long long> passes;
        double carried;
    };
    // In the third case 0.3 + 0.9 makes 1.2, which sends 1 and keeps 0.2; the next 0.9 makes 1.1,
    // which sends 1 again and keeps 0.1.
    const std::vector<Case> cases = {
        {{0.4, 0.4, 0.4}, {1}, 0.2},
        {{3.7}, {3}, 0.7},
        {{0.3, 0.9, 0.9}, {1, 1}, 0.1},
        {{0.99}, {}, 0.99},
    };
    for (const auto& c : cases) {
        frame->reset();
        passes.clear();
        for (double dt : c.frames) frame->timeCD(dt);
        EXPECT_EQ(passes, c.passes);
        EXPECT_NEAR(frame->normalCD(), c.carried, 1e-9);
    }
}

TEST_F(LobbyFrameTest, ALongFrameStepsTheVideoCountdownOnce) {
    auto& tasks = fw::G::MainGame().get<fw::TaskDataMgr>();
    // The countdown steps by ticks, not by seconds: 3.7 seconds go out as one pass of 3, yet the
    // value falls from 9 to 8.
    tasks.bStartTimer = true;
    tasks.taskTmier = 9;
    frame->timeCD(3.7);
    EXPECT_EQ(videoSteps, 1);
    EXPECT_EQ(tasks.taskTmier, 8);
}

TEST_F(LobbyFrameTest, TheReturnFromTheBackgroundIsOneTickOverTheTimeAway) {
    frame->timeCD(0.3);
    // The fraction from before the pause still counts: 0.3 + 3600.5 is 3600.8, so one pass of 3600
    // goes out and 0.8 stays.
    frame->timeTicket(3600.5);
    EXPECT_EQ(passes, (std::vector<long long>{3600}));
    EXPECT_NEAR(frame->normalCD(), 0.8, 1e-9);
}

TEST_F(LobbyFrameTest, TheTickRunsOnlyWhileScheduledAndIsNeverScheduledTwice) {
    env.runFrames(120);
    EXPECT_TRUE(passes.empty());  // made at login, stopped until the lobby starts it
    // A second schedule left running beside the first would show up below as more than one pass in
    // the 60 frames.
    frame->restartTimer();
    frame->restartTimer();
    env.runFrames(60);
    EXPECT_EQ(passes, (std::vector<long long>{1}));
    frame->closeTimer();
    env.runFrames(120);
    EXPECT_EQ(passes.size(), 1u);
}

TEST_F(LobbyFrameTest, ADayMissedInTheBackgroundRollsOverOnceInTheCatchUpTick) {
    const double day = 20000 * 86400.0;
    base().setServerTime(day - 10);  // 23:59:50
    base().curDay = fw::ServerClock::dayNumber(day - 10);
    frame->timeCD(1.0);
    EXPECT_EQ(rollovers, 0);
    // Ten seconds lead to midnight and 300 more to 00:05:00. The clock is moved separately because
    // timeTicket is given just the length of the absence.
    env.clock().advance(310);  // back at 00:05:00
    frame->timeTicket(310);
    EXPECT_EQ(rollovers, 1);
    EXPECT_EQ(base().curDay, fw::ServerClock::dayNumber(day));
    // The catch-up tick has stored the new day in curDay, so later ticks find nothing to roll
    // over.
    frame->timeCD(1.0);
    frame->timeCD(1.0);
    EXPECT_EQ(rollovers, 1);
}

TEST_F(LobbyFrameTest, AWholeSecondInTheFirstSecondOfTheDayRollsOver) {
    const double day = 20000 * 86400.0;
    base().setServerTime(day + 0.5);
    // The stored day already equals today, so comparing day numbers would find no change; the
    // rollover here comes from the tick falling in the first second of the day.
    base().curDay = fw::ServerClock::dayNumber(day);
    frame->timeCD(1.0);
    EXPECT_EQ(rollovers, 1);
}

TEST_F(LobbyFrameTest, NoNetworkTwoSecondsAfterTheReturnStopsTheSocketWithTheLogoutCode) {
    // The online pass runs first because the offline one leaves the stop code set on the shared
    // client.
    for (bool online : {true, false}) {
        frame->links().hasInternet = [online] { return online; };
        frame->timeTicket(5);
        // The two waits stand on either side of the two-second delay: nothing at 1.9 seconds, the
        // code by 2.1.
        env.runFor(1.9f);
        EXPECT_EQ(fw::G::NetClient().isStopServer().value_or(0), 0);
        env.runFor(0.2f);
        EXPECT_EQ(fw::G::NetClient().isStopServer().value_or(0), online ? 0 : 10050) << online;
    }
}

TEST_F(LobbyFrameTest, ANetworkCheckPendingAtLogoutNeverRuns) {
    frame->links().hasInternet = [] { return false; };
    frame->timeTicket(5);
    // The frame is destroyed with its check still waiting; the three seconds that follow go past
    // the delay, so a check that outlived its frame would have set the code.
    frame.reset();
    env.runFor(3.f);
    EXPECT_EQ(fw::G::NetClient().isStopServer().value_or(0), 0);
}

}  // namespace
