/*
 * Covers the animal pen and the fish pond on the running farm view. While something grows, a tap
 * leads to a feeding offer paid in wheat, food 1001; once it is ready, a tap sends a harvest
 * claim. Feeding never brings a growing countdown below 1, so the last second is left to the
 * view's clock, which also raises the ready effect. Tests set countdowns in the managers and
 * answer offers and claims themselves. Both fixtures unlock their area before the view opens, and
 * the tests of the lock close it again first.
 */
#include <gtest/gtest.h>

#include "FarmViewFixture.h"
#include "app/gameCenter/FarmEvents.h"
#include "app/tools/HitTest.h"
#include "engine/ui/Widget.h"
#include "support/Touches.h"

namespace fwtest {
namespace {

using eng::Json;

class PenTest : public FarmViewFixture {
  protected:
    void SetUp() override {
        FarmViewFixture::SetUp();
        pen().setLock(false);
        // Enough wheat for each feed, so a charge shows as the difference from 10.
        ware().addFoodCount(1001, 10);
    }
    // Read from the plant manager, so the tests follow the configured time. The feeding test needs
    // it to stay above 601 s.
    double pigTime() { return plants().getTime(kAnimals, 203); }
    // A finger on the middle of the node.
    void tapOn(eng::Node* node) {
        // A failed assertion leaves this helper only; the calling test goes on.
        ASSERT_NE(node, nullptr);
        tapMiddle(env.director(), *node);
    }
};

TEST_F(PenTest, SavedAnimalsComeBackAndTheCounterShowsThem) {
    pen().plantData(1, 203);
    pen().plantData(3, 203);
    open();
    EXPECT_EQ(view->pen()->placedCount(), 2);
    EXPECT_TRUE(place(1).occupied());
    // A gap stays where it was saved; the animals are not moved up.
    EXPECT_FALSE(place(2).occupied());
    EXPECT_TRUE(place(3).occupied());
}

TEST_F(PenTest, FeedingChargesOnlyTheGrowingAnimals) {
    pen().plantData(1, 203);
    pen().plantData(2, 203);
    pen().plantData(3, 203);
    // Three states side by side: animal 1 has its full time left, animal 2 has 400 s, and animal 3
    // is ready.
    pen().setPlantCD(2, 400);
    pen().setPlantCD(3, 0);
    open();
    view->pen()->showAllupSpeed();
    // One wheat for each of the two growing animals, so 10 becomes 8 below.
    EXPECT_EQ(last("openAllupSpeed")->json(0), (Json{{"index", 1}, {"needUp", 2}}));
    answerSpeedOffer(false, true);
    EXPECT_EQ(ware().getFoodCount(1001), 8);
    EXPECT_EQ(pen().getPlantCD(1), pigTime() - 600);
    // 400 - 600 would be below 0, so the countdown stops at 1.
    EXPECT_EQ(pen().getPlantCD(2), 1);
    EXPECT_EQ(pen().getPlantCD(3), 0);
    // One tick takes animal 2 from 1 to 0. Animal 3 was at 0 before and raises no effect.
    env.runFor(1.1f);
    EXPECT_EQ(pen().getPlantCD(2), 0);
    EXPECT_EQ(count("playAnimalNodeEffect"), 1u);
}

TEST_F(PenTest, TheStageTurnsAtHalfTheGrowthTime) {
    pen().plantData(1, 203);
    open();
    pen().setPlantCD(1, pigTime() / 2 + 1);
    place(1).updateCD();
    EXPECT_EQ(place(1).stage(), 1);
    // Exactly half the time left already counts as stage 2.
    pen().setPlantCD(1, pigTime() / 2);
    place(1).updateCD();
    EXPECT_EQ(place(1).stage(), 2);
}

TEST_F(PenTest, AFullPenPlacesNothing) {
    for (int i = 1; i <= 4; ++i) pen().plantData(i, 203);
    // A ready animal keeps its place until it is harvested, so the pen is still full.
    pen().setPlantCD(4, 0);
    open();
    base().curPlantType = kAnimals;
    fw::G::app().notify(fw::kPlant, 203);
    EXPECT_EQ(toasts.back(), "养殖区已满无法养殖！！！！！");
    EXPECT_EQ(view->pen()->placedCount(), 4);
}

TEST_F(PenTest, APlacedAnimalIsHarvestedOnceForTheServersAward) {
    open();
    // Only the kind is set: the pen picks the first free place by itself.
    base().curPlantType = kAnimals;
    fw::G::app().notify(fw::kPlant, 203);
    EXPECT_EQ(pen().getPlantId(1), 203);
    EXPECT_EQ(view->pen()->placedCount(), 1);
    pen().setPlantCD(1, 0);
    // Shows the new countdown to the place before it is tapped.
    place(1).updateCD();
    const auto before = ware().getFoodCount(1011);
    place(1).click();
    place(1).click();
    ASSERT_EQ(sentOf("harvest_get_red").size(), 1u);
    EXPECT_EQ(sentOf("harvest_get_red")[0].request["id"], 1011);
    answerAllClaims(dataReply({{"award", 180}}));
    EXPECT_TRUE(pen().getEmpty(1));
    // The store gains one product per harvest, whatever number the award holds.
    EXPECT_EQ(ware().getFoodCount(1011), before + 1);
    EXPECT_EQ(view->pen()->placedCount(), 0);
    EXPECT_EQ(count("harvestAni"), 1u);
}

TEST_F(PenTest, ATapOnAnAnimalIsItsOwnAndItsCountdownTakesTapsOnceABubbleActs) {
    pen().plantData(1, 203);
    pen().plantData(2, 203);
    pen().setPlantCD(2, 0);
    open();
    auto* countdown =
        dynamic_cast<eng::Widget*>(place(1).status()->getChildByPath("Sprite_time.Panel_touch"));
    ASSERT_NE(countdown, nullptr);
    EXPECT_FALSE(countdown->isTouchEnabled()) << "off until a bubble step acts";
    env.runFor(1.1f);  // the first tick makes the sprites and shows the bubbles
    EXPECT_TRUE(countdown->isTouchEnabled());

    // The animal's own tap panel, whatever its layout binds: growing, the feed offer;
    // ready, the harvest. The two stand apart for the taps.
    ASSERT_NE(place(1).sprites(), nullptr);
    ASSERT_NE(place(2).sprites(), nullptr);
    eng::Node& growing = *place(1).sprites()->front();
    eng::Node& ripe = *place(2).sprites()->front();
    growing.setPosition(-60, -150);
    ripe.setPosition(150, -20);
    tapOn(growing.getChildByName("Panel_touch"));
    EXPECT_EQ(count("openAllupSpeed"), 1u);
    EXPECT_EQ(count("openPlantView"), 0u) << "not the shop for a new animal";
    // Declined, so animal 1 is neither fed nor changed before the next tap.
    answerSpeedOffer(false, false);
    tapOn(ripe.getChildByName("Panel_touch"));
    EXPECT_EQ(sentOf("harvest_get_red").size(), 1u);
}

TEST_F(PenTest, TheUnlockGlowPlaysOnceAtTheOpeningLevel) {
    // Locked again before opening, so the refresh below sees the lock change to open.
    pen().setLock(true);
    open();
    auto* effect = view->pen()->getResourceNode()->findDescendant("FileNode_effect");
    pen().setLock(false);
    view->pen()->refreshImageLock(true);
    EXPECT_TRUE(effect->isVisible());
    // Hidden by hand, so that a second glow would show.
    effect->setVisible(false);
    view->pen()->refreshImageLock(true);
    EXPECT_FALSE(effect->isVisible());
}

TEST_F(PenTest, ThePensAreaHasTheMaskItsTapsAreTestedAgainst) {
    EXPECT_TRUE(fw::HitTest::loadFile({"main/zhezhao_1.png", "", 38}));
}

class PondTest : public FarmViewFixture {
  protected:
    void SetUp() override {
        FarmViewFixture::SetUp();
        pond().setLock(false);
        ware().addFoodCount(1001, 10);
    }
};

TEST_F(PondTest, AFeedCostsTwoWheatAndNeverRipensThePond) {
    pond().setCD(400);
    open();
    view->pond()->click();
    EXPECT_EQ(last("openAllupSpeed")->json(0), (Json{{"index", 14}, {"needUp", 2}}));
    // A feed takes at most what leaves 1 s, so 400 becomes 1, and the two wheat of the offer go
    // from 10 to 8.
    answerSpeedOffer(true, false);
    EXPECT_EQ(pond().getCD(), 1);
    EXPECT_EQ(ware().getFoodCount(1001), 8);
    env.runFor(1.1f);
    EXPECT_EQ(pond().getCD(), 0);
    EXPECT_EQ(count("playFishNodeEffect"), 1u);
    // A late answer of the offer once the pond is ready feeds and charges nothing.
    answerSpeedOffer(true, false);
    EXPECT_EQ(pond().getCD(), 0);
    EXPECT_EQ(ware().getFoodCount(1001), 8);
}

TEST_F(PondTest, FishingOutIsSentOnceAndRestartsTheCountdown) {
    // At 0 the same tap claims the catch and makes no feeding offer.
    pond().setCD(0);
    open();
    view->pond()->click();
    view->pond()->click();
    ASSERT_EQ(sentOf("harvest_get_red").size(), 1u);
    answerAllClaims(dataReply({{"award", 30}}));
    // The pond is never left empty: the confirmed claim sets the full countdown again.
    EXPECT_EQ(pond().getCD(), pond().getMCD());
    EXPECT_EQ(count("opensurprised"), 1u);
}

TEST_F(PondTest, TheLockedPondTellsTheLevelAndGlowsOnceWhenItOpens) {
    pond().setLock(true);
    open();
    // The fish animation event carries the lock state, true while the pond is closed.
    EXPECT_EQ(last("playFishAni")->json(0), true);
    // On a locked pond this ends in the toast below and not in an offer.
    view->pond()->cAllSpeed();
    EXPECT_EQ(toasts.back(), "完成5级订单解锁鱼塘");
    auto* effect = view->pond()->getResourceNode()->findDescendant("FileNode_effect");
    pond().setLock(false);
    view->pond()->refreshImageLock();
    EXPECT_TRUE(effect->isVisible());
    effect->setVisible(false);
    view->pond()->refreshImageLock();
    EXPECT_FALSE(effect->isVisible());
}

}  // namespace
}  // namespace fwtest
