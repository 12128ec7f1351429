/*
 * Lets the lobby's cat, dog and fairy live through simulated minutes in a bare scene and checks
 * what they did on the way. The characters are handed their links at creation, so a test that
 * changes a link does so before it creates one. A callback after every frame samples the
 * character's public state, because most of what is checked is passed through and gone by the end
 * of a run. The fairy's tests build on the same fixture and play the gift popup themselves by
 * keeping the callback its event carries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include "G.h"
#include "app/lobby/LobbyEvent.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/npc/ChangE.h"
#include "app/lobby/npc/npccat.h"
#include "app/lobby/npc/npcdog.h"
#include "app/public/Enumerations.h"
#include "engine/base/Random.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "mvc/AppBase.h"
#include "support/TestEnv.h"

namespace {

using fw::EventArgs;

// Path points 1 to 21, spread so that every leg has a length.
std::vector<eng::Vec2> pathPoints() {
    std::vector<eng::Vec2> points;
    // Neighbours lie 40 apart in x while y goes round between 300 and 340: point 1 is (40, 310),
    // point 5 is (200, 300).
    for (int i = 1; i <= 21; ++i) points.push_back({40.f * i, 300.f + 10.f * (i % 5)});
    return points;
}

class CharactersTest : public ::testing::Test {
  protected:
    CharactersTest() {
        fw::G::resetProcessForTests();
        fw::G::startFrame(fw::G::FrameStart::WithoutLoginScene);
        fw::G::app().installSearchPaths();
        scene = eng::Scene::create("farm");
        env.director().replaceScene(scene);
        env.runFrames(1);
        // A fixed seed makes the characters' random choices the same on each run.
        eng::random().seed(1234);
        links = fw::LobbyLinks::defaults();
        // Collects the numbers sent with the cook event, in order.
        sub = fw::G::app().on(fw::kCook, [this](int id) { cooks.push_back(id); });
    }
    ~CharactersTest() override {
        // Members are destroyed only after this body has run, so the subscription is dropped by
        // hand before the process it was made on is reset.
        sub = {};
        fw::G::resetProcessForTests();
    }
    // Runs frames of 1/20 s for the seconds, calling `each` after every frame.
    void run(float seconds, const std::function<void()>& each = {}) {
        // The frame count is cut to a whole number: run(3.5f) makes 70 frames, run(400) makes
        // 8000.
        for (int i = 0; i < static_cast<int>(seconds * 20); ++i) {
            env.runFrames(1, 0.05f);
            if (each) each();
        }
    }

    fwtest::TestEnv env;
    std::shared_ptr<eng::Scene> scene;
    fw::LobbyLinks links;
    fw::ScopedSubscription sub;
    std::vector<int> cooks;
};

TEST_F(CharactersTest, WithNothingGrowingTheCatPatrolsRestsAndCooksButNeverFetchesWater) {
    links.plotNeedsWater = [](int) { return false; };
    auto cat = fw::npccat::create(pathPoints(), links);
    scene->addChild(cat);
    // Both flags stay set once raised, so a single frame in 400 seconds is enough to be noticed.
    bool watered = false, readsBackwards = false;
    std::set<int> states;
    run(400, [&] {
        watered = watered || cat->iswatering;
        states.insert(cat->status);
        if (cat->isTalking() && !cat->lineReadsForward()) readsBackwards = true;
    });
    EXPECT_FALSE(watered);
    EXPECT_TRUE(states.count(fw::npccat::peo_free));
    EXPECT_FALSE(states.count(fw::npccat::peo_wait));
    EXPECT_FALSE(readsBackwards);
    ASSERT_FALSE(cooks.empty());
    // The first cook event carries 1, and a 0 must follow at some time in the run.
    EXPECT_EQ(cooks.front(), 1);
    EXPECT_NE(std::find(cooks.begin(), cooks.end(), 0), cooks.end());
    EXPECT_FALSE(cat->lastLine().empty());
}

TEST_F(CharactersTest, TheCatWatersEachGrowingPlotOnceAndSkipsOneThatRipened) {
    std::set<int> growing = {2, 5};
    // The set is captured by reference, so a plot erased during the run stops needing water for
    // the cat as well.
    links.plotNeedsWater = [&](int plot) { return growing.count(plot) != 0; };
    auto cat = fw::npccat::create(pathPoints(), links);
    scene->addChild(cat);
    std::vector<int> wateredPlots;
    bool backHome = false;
    run(600, [&] {
        if (cat->status == fw::npccat::peo_wait) growing.erase(5);  // ripe before the cat comes
        // The callback runs every frame while the cat works, so a plot is noted only when it
        // differs from the last one noted; a watering of many frames gives one entry.
        if (cat->status == fw::npccat::peo_work &&
            (wateredPlots.empty() || wateredPlots.back() != cat->landid))
            wateredPlots.push_back(cat->landid);
        if (cat->status == fw::npccat::peo_back) backHome = true;
    });
    ASSERT_FALSE(wateredPlots.empty());
    // Plot 2 comes first, and plot 5, erased while the cat was still waiting, must not appear at
    // all.
    EXPECT_EQ(wateredPlots.front(), 2);
    EXPECT_EQ(std::count(wateredPlots.begin(), wateredPlots.end(), 5), 0);
    EXPECT_TRUE(backHome);
}

TEST_F(CharactersTest, WithAnEmptyPenTheDogOnlyPatrolsAndKeepsToItsEndOfTheLine) {
    links.penHasAnimal = [] { return false; };
    auto dog = fw::npcdog::create(pathPoints(), links);
    scene->addChild(dog);
    std::vector<int> arrivals;
    int lastIndex = dog->moveIndex;
    bool fed = false;
    run(600, [&] {
        fed = fed || dog->isfeeding;
        // A new moveIndex marks a new patrol point. The second condition notes the point of the
        // first idle stop, which may come before the index has changed.
        if (dog->moveIndex != lastIndex ||
            (dog->status == fw::npcdog::em_idle && arrivals.empty())) {
            arrivals.push_back(dog->patrolPoint());
            lastIndex = dog->moveIndex;
        }
    });
    EXPECT_FALSE(fed);
    // Enough stops must be gathered for the range checks below to mean something.
    ASSERT_GT(arrivals.size(), 10u);
    // The walk up to the first 5 is not judged; from there on the dog must keep to points 4 to 7,
    // and a 7 must not be followed by a 6. The last arrival has no follower to compare.
    auto firstFive = std::find(arrivals.begin(), arrivals.end(), 5);
    ASSERT_NE(firstFive, arrivals.end());
    for (auto it = firstFive; it != arrivals.end(); ++it) {
        EXPECT_GE(*it, 4);
        EXPECT_LE(*it, 7);
        if (it + 1 != arrivals.end() && *it == 7) {
            EXPECT_NE(*(it + 1), 6);
        }
    }
}

TEST_F(CharactersTest, WithAnAnimalInThePenTheDogMakesFeedAndCarriesItToThePen) {
    links.penHasAnimal = [] { return true; };
    auto dog = fw::npcdog::create(pathPoints(), links);
    scene->addChild(dog);
    bool fed = false, feeding = false;
    run(600, [&] {
        fed = fed || dog->isfeeding;
        // Feeding at the pen is recognised by the animation being played, while isfeeding tells
        // that the dog has feed to bring.
        feeding = feeding || dog->playing() == "animation4";
    });
    EXPECT_TRUE(fed);
    EXPECT_TRUE(feeding);
}

class FairyTest : public CharactersTest {
  protected:
    std::shared_ptr<fw::ChangE> make() {
        auto fairy = fw::ChangE::create(links);
        scene->addChild(fairy);
        return fairy;
    }
    // A fairy whose visit offers a gift, waiting at her offer for the tap.
    std::shared_ptr<fw::ChangE> offering() {
        std::shared_ptr<fw::ChangE> fairy;
        // Not every fairy offers a gift, so up to 20 are made, each refused one leaving the scene
        // before the next. The first pass has no fairy yet, hence the null checks.
        for (int attempt = 0; attempt < 20 && !(fairy && fairy->offersGift()); ++attempt) {
            if (fairy) fairy->removeFromParent();
            fairy = make();
        }
        // EXPECT rather than ASSERT, since gtest's ASSERT can only be used in functions that
        // return void.
        EXPECT_TRUE(fairy->offersGift());
        // A minute is enough for her to fly to the offer, where she stays until tapGift.
        run(60, [&] {});
        EXPECT_EQ(fairy->state(), fw::ChangE::es_Reward);
        return fairy;
    }
};

TEST_F(FairyTest, WithoutVideosLeftNoVisitOffersAGiftAndEachVisitStopsThreeTimes) {
    // Only the fairy's own role is out of videos; the others still have some.
    links.canWatchAds = [](int role) { return role != fw::EC_UiType::girlGift; };
    auto fairy = make();
    int stays = 0, last = fairy->state();
    std::vector<int> staysPerVisit;
    bool gift = false, giftLine = false;
    const auto& giftLines = fw::ChangE::rewardChatCfg();
    run(300, [&] {
        gift = gift || fairy->offersGift() || fairy->giftBubble()->isVisible();
        if (std::find(giftLines.begin(), giftLines.end(), fairy->lastLine()) != giftLines.end())
            giftLine = true;
        // Stays are counted on the change of state, not per frame. On es_None the visit's count is
        // stored and starts again at 0; a visit cut off by the end of the run is not stored.
        if (fairy->state() != last) {
            if (fairy->state() == fw::ChangE::es_Stay) ++stays;
            if (fairy->state() == fw::ChangE::es_None) {
                staysPerVisit.push_back(stays);
                stays = 0;
            }
            last = fairy->state();
        }
    });
    EXPECT_FALSE(gift);
    EXPECT_FALSE(giftLine);
    // Two finished visits at least, so that a later visit is held to three stops as well as the
    // first.
    ASSERT_GE(staysPerVisit.size(), 2u);
    for (int n : staysPerVisit) EXPECT_EQ(n, 3);
}

TEST_F(FairyTest, AGiftVisitWaitsForTheTapAndShowsThePopupsFoodAfterwards) {
    links.canWatchAds = [](int) { return true; };
    links.foodImage = [](int) { return std::optional<std::string>("item/food_1001.png"); };
    fw::FairyGiftDone giftClosed;
    // No popup is opened here: the test keeps the callback that comes with the event and calls it
    // as the popup would.
    fw::ScopedSubscription s = fw::G::app().on(
        fw::kOpenChangEGiftView, [&](const fw::FairyGiftDone& done) { giftClosed = done; });
    std::shared_ptr<fw::ChangE> fairy = offering();
    ASSERT_TRUE(fairy->giftBubble()->isVisible());
    const eng::Vec2 waiting = fairy->body().getPosition();
    run(30);
    EXPECT_EQ(fairy->state(), fw::ChangE::es_Reward);  // she waits for the tap
    EXPECT_EQ(fairy->body().getPosition(), waiting);

    fairy->tapGift();
    EXPECT_FALSE(fairy->giftBubble()->isVisible());
    ASSERT_TRUE(giftClosed);
    // Food 1001, three of it: the tip shows its image and the text "+3".
    giftClosed(false, 1001, 3);
    EXPECT_TRUE(fairy->harvestTip()->isVisible());
    auto* count =
        dynamic_cast<eng::Text*>(fairy->harvestTip()->getChildByPath("Sprite_shouHuoTip.Text_num"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getString(), "+3");
    // The tip has gone after three and a half seconds and the fairy has left her offer.
    run(3.5f);
    EXPECT_FALSE(fairy->harvestTip()->isVisible());
    EXPECT_NE(fairy->state(), fw::ChangE::es_Reward);
}

TEST_F(FairyTest, AGiftThatIsDeclinedLetsHerFlyOnAtOnce) {
    links.canWatchAds = [](int) { return true; };
    fw::FairyGiftDone giftClosed;
    fw::ScopedSubscription s = fw::G::app().on(
        fw::kOpenChangEGiftView, [&](const fw::FairyGiftDone& done) { giftClosed = done; });
    std::shared_ptr<fw::ChangE> fairy = offering();
    fairy->tapGift();
    ASSERT_TRUE(giftClosed);
    giftClosed(false, 0, 0);  // the popup could not be made
    // With a count of 0 there is no tip to wait for, so she leaves es_Reward within the callback,
    // before another frame runs.
    EXPECT_FALSE(fairy->harvestTip()->isVisible());
    EXPECT_NE(fairy->state(), fw::ChangE::es_Reward);
    const eng::Vec2 at = fairy->body().getPosition();
    run(1);
    EXPECT_NE(fairy->body().getPosition(), at);  // flying again
}

TEST_F(FairyTest, EveryFairyFliesTheSameRoute) {
    auto first = make();
    auto second = make();
    ASSERT_EQ(first->route().size(), 3u);
    // Points and durations are compared leg by leg, so two fairies made one after the other must
    // agree in both path and pace.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(first->route()[i].points, second->route()[i].points);
        EXPECT_EQ(first->route()[i].duration, second->route()[i].duration);
    }
    EXPECT_EQ(first->stayPoints().size(), 3u);
}

}  // namespace
