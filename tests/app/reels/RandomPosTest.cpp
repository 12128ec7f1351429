/*
 * Draws many random points and picks, and lets a skeleton animal wander, then checks bounds,
 * averages and frequencies rather than exact values. Tests that compare frequencies seed the
 * shared generator first, so a run repeats and the tolerances hold. For the animal tests a fixture
 * writes a small skeleton file, has its animation names stored on the animal by stage, starts a
 * stage and advances frames while position, facing, depth and current animation are watched.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "G.h"
#include "app/tools/AnimalWander.h"
#include "app/tools/RandomPos.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"
#include "engine/scene/Scene.h"
#include "support/TestEnv.h"

namespace {

using fw::tools::getEllipseRandomPos;
using fw::tools::randomProbability;

TEST(RandomPos, EllipsePointsStayInTheirQuarterAndAreWhole) {
    eng::random().seed(7);
    // With both radii zero the ellipse shrinks to its centre, so even a random angle has to give
    // exactly the origin.
    for (int i = 0; i < 500; ++i) EXPECT_EQ(getEllipseRandomPos(0, 0), (eng::Vec2{0, 0}));
    bool sawAboveAxis = false;
    for (int i = 0; i < 2000; ++i) {
        // The third argument limits the angle to 90 degrees, which leaves only the quarter where
        // neither x nor y is negative.
        const eng::Vec2 p = getEllipseRandomPos(100, 50, 90);
        ASSERT_GE(p.x, 0);
        ASSERT_LE(p.x, 100);
        ASSERT_GE(p.y, 0);
        ASSERT_LE(p.y, 50);
        ASSERT_EQ(p.x, std::round(p.x));
        ASSERT_EQ(p.y, std::round(p.y));
        // 10000 and 2500 are the squared radii. A point (30, 47.6) lies inside with 0.996, but
        // rounds to (30, 48), which gives 0.09 + 0.9216 = 1.0116.
        ASSERT_LE(p.x * p.x / 10000 + p.y * p.y / 2500, 1.05);  // rounding may step out
        sawAboveAxis = sawAboveAxis || p.y > 0;
    }
    // Points lying flat on the x axis would pass every bound above, so at least one has to leave
    // it.
    EXPECT_TRUE(sawAboveAxis);
    // A full turn reaches every quarter.
    int quarters[4] = {};
    for (int i = 0; i < 2000; ++i) {
        const eng::Vec2 p = getEllipseRandomPos(100, 100);
        if (p.x > 0 && p.y > 0) ++quarters[0];
        if (p.x < 0 && p.y > 0) ++quarters[1];
        if (p.x < 0 && p.y < 0) ++quarters[2];
        if (p.x > 0 && p.y < 0) ++quarters[3];
    }
    // An even spread gives about 2000 / 4 = 500 a quarter. Points on an axis count for none, and
    // 300 leaves room for chance.
    for (int q : quarters) EXPECT_GT(q, 300);
}

TEST(RandomPos, TrianglePointsAreSpreadOverTheTriangle) {
    eng::random().seed(11);
    const eng::Vec2 a{0, 0}, b{300, 0}, c{0, 150};
    eng::Vec2 sum;
    int nearA = 0;
    const int n = 6000;
    for (int i = 0; i < n; ++i) {
        const eng::Vec2 p = fw::tools::getTriangleRandomPos(a, b, c);
        ASSERT_GE(p.x, -1e-3);
        ASSERT_GE(p.y, -1e-3);
        // The long side runs from (300, 0) to (0, 150), where this sum is 1; the small slack is
        // for float rounding.
        ASSERT_LE(p.x / 300 + p.y / 150, 1 + 1e-4);
        sum += p;
        // The quarter of the area nearest a: the triangle cut at half the legs.
        if (p.x / 150 + p.y / 75 <= 1) ++nearA;
    }
    // The corners average to (0 + 300 + 0) / 3 = 100 and (0 + 0 + 150) / 3 = 50. Points bunched at
    // one corner would stay within the bounds but pull the mean away.
    EXPECT_NEAR(sum.x / n, 100, 4);  // the centroid
    EXPECT_NEAR(sum.y / n, 50, 2);
    // Halving both legs leaves a quarter of the area, so an even spread puts a quarter of the
    // points there.
    EXPECT_NEAR(static_cast<double>(nearA) / n, 0.25, 0.03);
}

TEST(RandomPos, WeightedPickFollowsTheWeights) {
    eng::random().seed(3);
    int first = 0;
    for (int i = 0; i < 10000; ++i) {
        const auto pick = randomProbability({5, 95});
        ASSERT_TRUE(pick == 1 || pick == 2);
        // Picks count from 1, and the comparison adds 1 or 0.
        first += pick == 1;
        EXPECT_EQ(randomProbability({0, 3}), 2);
        // Only the third weight is positive, so the pick has to be 3 each time; the position
        // counts the skipped weights too.
        EXPECT_EQ(randomProbability({0, -4, 2}), 3);
    }
    EXPECT_NEAR(first / 10000.0, 0.05, 0.01);
    // Without a positive weight there is nothing to pick, and the result is an empty optional
    // instead of a number.
    EXPECT_EQ(randomProbability({}), std::nullopt);
    EXPECT_EQ(randomProbability({0, 0}), std::nullopt);
    EXPECT_EQ(randomProbability({-3, 2}), 2);  // a negative weight neither comes up nor shifts
}

// Resets the process-wide game state before and after each test, so that no animal test sees what
// another one left. The members are built before the constructor body, so env and scene are ready
// when the scene is started.
class Wandering : public ::testing::Test {
  protected:
    Wandering() {
        fw::G::resetProcessForTests();
        env.director().runWithScene(scene);
        eng::random().seed(5);
    }
    ~Wandering() override { fw::G::resetProcessForTests(); }

    // Splices the text between the braces of "animations", so it has to be a list of JSON members
    // without outer braces. Each call overwrites the same file, and the names are read from that
    // file and kept on the animal as properties.
    eng::SkeletonAnimationPtr animal(const std::string& animations) {
        const std::string path = env.writable() + "pig.json";
        EXPECT_TRUE(eng::FileUtils::getInstance().writeStringToFile(
            R"({"skeleton":{"width":40,"height":40},"animations":{)" + animations + "}}", path));
        auto a = eng::SkeletonAnimation::create(path);
        fw::tools::getSkeletonAllStateName(*a, path);
        scene->addChild(a);
        return a;
    }

    // Gives the animation on track 0, or an empty text when nothing plays there.
    std::string playing(eng::SkeletonAnimation& a) {
        auto* entry = a.getCurrent(0);
        return entry ? entry->animation : "";
    }

    fwtest::TestEnv env;
    eng::ScenePtr scene = eng::Scene::create();
};

TEST_F(Wandering, AnimationsSortByTheirFirstLetter) {
    auto a = animal(R"("b1":{"duration":1},"b2":{"duration":1},"c1":{},"c2":{},"a1":{})");
    auto* states = a->prop<fw::tools::AnimalStates>("stateName");
    ASSERT_NE(states, nullptr);
    // Works on a sorted copy, so the order of the names within a stage does not matter.
    auto sorted = [&](int stage) {
        auto names = states->at(stage);
        std::sort(names.begin(), names.end());
        return names;
    };
    EXPECT_EQ(sorted(1), (std::vector<std::string>{"a1"}));
    EXPECT_EQ(sorted(2), (std::vector<std::string>{"b1", "b2"}));
    EXPECT_EQ(sorted(3), (std::vector<std::string>{"c1", "c2"}));
    EXPECT_EQ(a->propOr<std::string>("lastAnimateName", "x"), "");

    auto broken = eng::SkeletonAnimation::createPlaceholder("none.json");
    fw::tools::getSkeletonAllStateName(*broken, env.writable() + "missing.json");
    // The property has to exist even when the file cannot be read, since it is dereferenced here;
    // it is then just empty.
    EXPECT_TRUE(broken->prop<fw::tools::AnimalStates>("stateName")->empty());
    fw::tools::playAnimalAction(50, 50, broken, 2);  // nothing to pick: nothing happens
    EXPECT_EQ(broken->getNumberOfRunningActions(), 0u);
}

TEST_F(Wandering, AWalkingAnimalReachesItsTargetFacingItsWay) {
    auto a = animal(R"("b2":{"duration":1})");
    // The start lies outside the 60 by 40 ellipse, below and to the right, so the first walk must
    // lead left and up.
    a->setPosition(200, -200);
    fw::tools::playAnimalAction(60, 40, a, 2);
    EXPECT_EQ(playing(*a), "b2");
    EXPECT_EQ(a->getScaleX(), 1.f);  // the targets lie left of x = 200
    const eng::Vec2 start = a->getPosition();
    env.runFrames(30);
    const eng::Vec2 mid = a->getPosition();
    EXPECT_LT(mid.x, start.x);
    EXPECT_GT(mid.y, start.y);
    // The depth follows the height: at y = -150.5 it is 150, so an animal lower on the screen is
    // drawn in front.
    EXPECT_EQ(a->getLocalZOrder(), static_cast<int>(std::floor(-mid.y)));
    // About 300 units at 10 to 20 a second: the first target is reached within 30 s, and
    // the animal keeps walking inside the ellipse from then on.
    env.runFor(40);
    for (int i = 0; i < 600; ++i) {
        env.runFrames(1);
        const eng::Vec2 p = a->getPosition();
        // The radii are 60 and 40; one unit is slack.
        ASSERT_LE(std::abs(p.x), 61);
        ASSERT_LE(std::abs(p.y), 41);
    }
    EXPECT_GT(a->getNumberOfRunningActions(), 0u);
}

TEST_F(Wandering, ItStandsOnOneAnimationAndWalksOnTheOtherAndStageOneOnlyLoops) {
    auto a = animal(R"("b1":{"duration":1},"b2":{"duration":1},"a1":{"duration":1})");
    // b1 stands still; b2 walks: over many runs both come up, and standing never moves.
    fw::tools::playAnimalAction(80, 80, a, 2);
    bool stood = false, walked = false;
    // Stops as soon as both were seen, and after 7200 frames at the latest, so a missing case
    // fails instead of hanging.
    for (int i = 0; i < 60 * 120 && !(stood && walked); ++i) {
        const eng::Vec2 before = a->getPosition();
        const std::string name = a->propOr<std::string>("lastAnimateName", "");
        env.runFrames(1);
        // The name must be b1 before and after the frame. In a frame where the animation changes,
        // a walk may already have begun.
        if (name == "b1" && a->propOr<std::string>("lastAnimateName", "") == "b1") {
            ASSERT_EQ(a->getPosition(), before);
            stood = true;
        }
        walked = walked || (name == "b2" && !(a->getPosition() == before));
    }
    EXPECT_TRUE(stood);
    EXPECT_TRUE(walked);

    // Switching to stage 1 has to end the action left from stage 2 as well, or the animal would go
    // on walking under a1.
    fw::tools::playAnimalAction(80, 80, a, 1);
    EXPECT_EQ(playing(*a), "a1");
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
}

TEST_F(Wandering, AWalkToWhereTheAnimalStandsEndsAtOnceAndPicksAgain) {
    auto a = animal(R"("b2":{"duration":1})");
    // Zero radii make each target the origin, where the animal already is, so each walk has no
    // distance to cover.
    fw::tools::playAnimalAction(0, 0, a, 2);
    env.runFrames(120);
    EXPECT_EQ(a->getPosition(), (eng::Vec2{0, 0}));
    EXPECT_EQ(a->getNumberOfRunningActions(), 1u);  // a fresh walk, not a pile of them
}

}  // namespace
