/*
 * Exercises the farm view's clock and its goPlant requests. The clock follows the server time and
 * takes the whole seconds gone by off crops, animals and pond in one tick. A goPlant event names a
 * kind, an id, whether that id is the plant itself (true) or the product wanted (false), and an
 * amount. The view answers it by sowing free plots, by harvesting ripe ones and sowing after the
 * replies, by opening the shop or with a toast. Some of these steps come after a short delay, so
 * tests run frames before they check.
 */
#include <gtest/gtest.h>

#include "FarmViewFixture.h"
#include "app/gameCenter/FarmEvents.h"

namespace fwtest {
namespace {

using eng::Json;

class GameViewTest : public FarmViewFixture {
  protected:
    // Moves the server time by `seconds` at once (a sync, or the time spent away).
    void jump(double seconds) { base().setServerTime(base().getServerTime() + seconds); }
};

TEST_F(GameViewTest, TheClockTicksWholeSecondsOfServerTime) {
    sown(1, 100);
    open();
    // These frames stay within the first second; the 32 after them pass its end.
    env.runFrames(30);
    EXPECT_EQ(land().getPlantCD(kCrops, 1), 100);
    env.runFrames(32);
    EXPECT_EQ(land().getPlantCD(kCrops, 1), 99);
    // Locked and empty plots are never counted down.
    EXPECT_EQ(land().getPlantCD(kCrops, 2), fw::PlantDataMgr::kMaxCd);
}

TEST_F(GameViewTest, AReturnFromTheBackgroundIsOneTick) {
    sown(1, 30);
    sown(2, 90);
    pen().setLock(false);
    pen().plantData(1, 203);
    pen().setPlantCD(1, 30);
    pond().setLock(false);
    pond().setCD(30);
    open();
    jump(90);
    env.runFrames(1);
    // Crops run on below 0, 30 - 90 = -60, while the pen and the pond stop at 0. A crop that jumps
    // past 0 raises no effect.
    EXPECT_EQ(land().getPlantCD(kCrops, 1), -60);
    EXPECT_EQ(land().getPlantCD(kCrops, 2), 0);
    EXPECT_EQ(count("playNodeEffect"), 1u);  // only the plot that hit 0 exactly
    EXPECT_EQ(last("playNodeEffect")->json(1), 2);
    EXPECT_EQ(pen().getPlantCD(1), 0);
    EXPECT_EQ(count("playAnimalNodeEffect"), 1u);
    EXPECT_EQ(pond().getCD(), 0);
    EXPECT_EQ(count("playFishNodeEffect"), 1u);
}

TEST_F(GameViewTest, AClockSetBackWaitsUntilTheTimeIsMadeUp) {
    sown(1, 100);
    open();
    jump(-5);
    // The first 5 s only make up the step back, and the half second left is no whole tick. One
    // more second makes 1.5, which is one tick.
    env.runFor(5.5f);
    EXPECT_EQ(land().getPlantCD(kCrops, 1), 100);
    env.runFor(1.f);
    EXPECT_EQ(land().getPlantCD(kCrops, 1), 99);
}

TEST_F(GameViewTest, GoPlantSowsTheFreePlotsOfAnUnlockedKind) {
    open();
    // Three are wanted but only plots 1 and 2 are open, so two are sown and the shop stays shut.
    fw::G::app().notify(fw::kGoPlant, kCrops, 101, true, 3);
    EXPECT_EQ(land().getLandToPlantId(kCrops, 1), 101);
    EXPECT_EQ(land().getLandToPlantId(kCrops, 2), 101);
    EXPECT_EQ(count("plant"), 2u);
    EXPECT_EQ(count("openPlantView"), 0u);
}

TEST_F(GameViewTest, GoPlantHarvestsARipeFieldThenSowsWhatIsStillWanted) {
    sown(1, 0);
    sown(2, 0, 102);
    open();
    fw::G::app().notify(fw::kGoPlant, kCrops, 101, true, 2);
    EXPECT_EQ(sentOf("harvest_get_red").size(), 2u);
    answerAllClaims(dataReply({{"award", 30}}));
    // The sowing follows the replies after a delay.
    env.runFor(0.6f);
    // One wheat was harvested, so one more is sown, on the first plot.
    EXPECT_EQ(land().getLandToPlantId(kCrops, 1), 101);
    EXPECT_TRUE(land().getLandEmpty(kCrops, 2));
}

TEST_F(GameViewTest, RefusedHarvestsEndTheRequestAfterItsRounds) {
    sown(1, 0);
    sown(2, 0);
    open();
    fw::G::app().notify(fw::kGoPlant, kCrops, 101, true, 1);
    int claims = 0;
    // Three times the allowed rounds are offered, to show that the claims stop by themselves.
    for (int i = 0; i < 3 * fw::GameView::kMaxHarvestRounds; ++i) {
        // Counted before the answer, which clears the list. Each round claims both ripe plots,
        // hence 2 per round below.
        claims += static_cast<int>(sentOf("harvest_get_red").size());
        answerAllClaims(errorReply(10));
        env.runFor(0.55f);
    }
    EXPECT_EQ(claims, 2 * fw::GameView::kMaxHarvestRounds);
    EXPECT_FALSE(land().getLandEmpty(kCrops, 1));
}

TEST_F(GameViewTest, GoPlantWithoutAFreePlaceToasts) {
    open();
    fw::G::app().notify(fw::kGoPlant, kFish, 301, true, 1);
    fw::G::app().notify(fw::kPlantsSpeed, 0);
    // The record may hold events from the opening, so just the two kinds that would show an action
    // are counted.
    EXPECT_TRUE(bus.empty() || count("plant") + count("openAllupSpeed") == 0);
    for (int i = 1; i <= 4; ++i) pen().plantData(i, 203);
    fw::G::app().notify(fw::kGoPlant, kAnimals, 1011, false, 1);
    EXPECT_EQ(toasts.back(), "养殖区已满无法养殖！！！！！");
    for (int i = 1; i <= 6; ++i) land().setLandLock(kCrops, i, false);
    // Growing plots are neither free nor ripe, so there is nothing to sow or harvest.
    for (int i = 1; i <= 6; ++i) sown(i, 50);
    fw::G::app().notify(fw::kGoPlant, kCrops, 1001, false, 1);
    env.runFor(0.2f);
    EXPECT_EQ(toasts.back(), "当前没有空闲区域，请收获后再种植");
}

TEST_F(GameViewTest, AnOrdersIngredientOpensTheShopOnTheKindThatYieldsIt) {
    open();
    fw::G::app().notify(fw::kGoPlant, kCrops, 1001, false, 1);
    env.runFor(0.2f);
    ASSERT_EQ(count("openPlantView"), 1u);
    // Product 1001 comes from plant 101, and the shop is told the plant.
    EXPECT_EQ(*last("openPlantView")->get<std::optional<int>>(1), 101);
    EXPECT_EQ(base().curPlantIdx, 1);
}

}  // namespace
}  // namespace fwtest
