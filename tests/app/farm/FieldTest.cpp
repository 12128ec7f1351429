/*
 * Takes crop plots through their life on the real view: unlocking, sowing, countdown, speed-up and
 * harvest. Tests set plots directly in the land manager, then tap or raise events, and check the
 * manager, the recorded events, the toasts and the uploads. Offers and harvest claims stay open
 * until the test answers them, so the state between a tap and its answer can be checked as well. A
 * ripe plot is emptied by the confirmed claim, not by the tap.
 */
#include <gtest/gtest.h>

#include "FarmViewFixture.h"
#include "app/gameCenter/FarmEvents.h"
#include "app/gameCenter/FarmViewTools.h"
#include "app/manager/LocalSettings.h"
#include "app/manager/PopupRequestEvents.h"
#include "app/manager/TaskDataMgr.h"

namespace fwtest {
namespace {

using eng::Json;

class FieldTest : public FarmViewFixture {};

TEST_F(FieldTest, StagesFollowTheQuartersOfTheGrowthTime) {
    // Wheat grows in 120 s without the land bonus.
    ASSERT_EQ(plants().getTime(kCrops, 101), 120);
    // A quarter is 30 s, and its lower bound still belongs to the earlier stage: 90 is stage 1, 89
    // is stage 2. The full 120 is stage 0, and a countdown below 0 is stage 5.
    const std::pair<double, int> cases[] = {{120, 0}, {119, 1}, {90, 1}, {89, 2}, {60, 2},
                                            {59, 3},  {30, 3},  {29, 4}, {0, 4},  {-1, 5}};
    open();
    for (const auto& [cd, stage] : cases) {
        sown(1, cd);
        // sown() writes only to the manager; the plot takes its stage from the record passed here,
        // which is entry 0 for plot 1.
        plot(1).refreshData(land().getLandDataByType(kCrops)->at(0));
        EXPECT_EQ(plot(1).stage(), stage) << cd;
    }
    // Whole hours are dropped: 3903 s is 1 h 5 min 3 s and shows as 05:03.
    EXPECT_EQ(fw::farm::countdownText(3600 + 5 * 60 + 3), "05:03");
}

TEST_F(FieldTest, SpeedUpsNeverRipenACropAndTheButtonNeedsSomethingGrowing) {
    open();
    // With every plot empty or locked there is a toast in place of the offer.
    view->field()->clickSpeed();
    EXPECT_EQ(toasts, std::vector<std::string>{"当前没有植物需要加速"});
    EXPECT_EQ(count("openAllupSpeed"), 0u);

    // Countdown before and after. A speed-up takes 600 s but stops at 1: 700 becomes 100, 500
    // becomes 1, and a ripe 0 stays 0.
    const std::pair<double, double> cases[] = {{500, 1}, {1, 1}, {700, 100}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        land().setLandLock(kCrops, i + 1, false);
        sown(i + 1, cases[i].first);
    }
    view->field()->clickSpeed();
    ASSERT_EQ(count("openAllupSpeed"), 1u);
    EXPECT_EQ(last("openAllupSpeed")->json(0)["index"], 11);
    answerSpeedOffer(true, false);
    EXPECT_EQ(count("allSpeed"), 1u);
    // The answer only raised the event; the countdowns move here. Were they moved twice, 700 would
    // end at 1 and not at 100.
    view->allSpeed();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(land().getPlantCD(kCrops, i + 1), cases[i].second) << i;
}

TEST_F(FieldTest, ALockedPlotOpensOnlyAfterTheUnlockVideo) {
    open();
    plot(3).clickLand();
    ASSERT_EQ(count("openOneNodeView"), 1u);
    // The event counts plots from 0, so plot 3 is index 2.
    EXPECT_EQ(last("openOneNodeView")->json(0), (Json{{"index", 2}, {"landId", kCrops}}));
    // Copied out of the record because it is called twice, and the first call may add events.
    const auto answer = *last("openOneNodeView")->get<fw::OneNodeDone>(1);
    answer(false, nullptr, nullptr);
    EXPECT_TRUE(land().getLandLock(kCrops, 3));
    answer(true, nullptr, nullptr);
    EXPECT_FALSE(land().getLandLock(kCrops, 3));
    // The unlock is saved at once: row 1 holds the crops, and its entry 2 is plot 3.
    EXPECT_FALSE(uploadsOf(fw::GDataMgr::kRecordName).back()["landData"][1][2]["lock"].get<bool>());
}

// After a read that failed with no usable copy, every farm tap says so and does nothing.
TEST_F(FieldTest, AFarmThatCouldNotBeReadTakesNoTaps) {
    save().reset();
    fw::G::LocalData().setGameData({{"fishData", Json::object()}});  // no copy to stand in
    save().readGameData({});
    answerDownload(fw::GDataMgr::kRecordName, failedReply());
    ASSERT_TRUE(save().readOnly());
    open();
    // Opening the view raises events of its own; only those of the taps count here.
    bus.clear();
    plot(3).clickLand();  // locked
    plot(1).clickLand();  // empty
    view->pond()->click();
    view->pen()->click();
    EXPECT_TRUE(bus.empty());
    EXPECT_EQ(toasts, (std::vector<std::string>(4, fw::GDataMgr::kReadOnlyText)));
}

TEST_F(FieldTest, TappingAnEmptyPlotTargetsItForTheKindShop) {
    open();
    plot(2).clickLand();
    // The "plant" event carries just the plant id, so the tapped kind and plot are kept here for
    // it.
    EXPECT_EQ(base().curPlantType, kCrops);
    EXPECT_EQ(base().curPlantIdx, 2);
    EXPECT_EQ(last("openPlantView")->json(0), kCrops);
    fw::G::app().notify(fw::kPlant, 101);
    EXPECT_EQ(land().getLandToPlantId(kCrops, 2), 101);
    EXPECT_EQ(land().getPlantCD(kCrops, 2), 120);
    // A repeated "plant" for the same plot does not sow over the crop.
    land().setPlantCD(kCrops, 2, 50);
    // A second sowing would put the countdown back to 120.
    fw::G::app().notify(fw::kPlant, 101);
    EXPECT_EQ(land().getPlantCD(kCrops, 2), 50);
}

TEST_F(FieldTest, AHarvestIsSentOnceAndEmptiesThePlotWhenConfirmed) {
    sown(1, 0);
    open();
    const auto before = ware().getFoodCount(1001);
    plot(1).clickLand();
    plot(1).clickLand();  // in flight: ignored
    ASSERT_EQ(sentOf("harvest_get_red").size(), 1u);
    EXPECT_EQ(sentOf("harvest_get_red")[0].request["id"], 1001);
    // The failed reply must also end the in-flight state, or the next tap would send nothing.
    answerAllClaims(failedReply());
    EXPECT_FALSE(land().getLandEmpty(kCrops, 1));  // a failed claim leaves it ripe
    plot(1).clickLand();
    answerAllClaims(dataReply({{"award", 30}}));
    EXPECT_TRUE(land().getLandEmpty(kCrops, 1));
    EXPECT_EQ(ware().getFoodCount(1001), before + 1);
    EXPECT_EQ(count("opensurprised"), 1u);
    EXPECT_TRUE(
        uploadsOf(fw::GDataMgr::kRecordName).back()["landData"][1][0]["isEmpty"].get<bool>());
}

TEST_F(FieldTest, AClaimConfirmedAfterTheFieldLeftStillEmptiesThePlot) {
    sown(1, 0);
    open();
    plot(1).clickLand();
    view->removeFromParent();
    view.reset();
    // By now the view is gone, while the claim's callback is still held in sent. The reply has to
    // reach the land data without a plot to go through.
    env.runFrames(1);
    answerAllClaims(dataReply({{"award", 30}}));
    EXPECT_TRUE(land().getLandEmpty(kCrops, 1));
}

TEST_F(FieldTest, DuringTheGuideACropRipensAtOnceWithoutGiftsOrSurprises) {
    save()._isGuide = true;
    open();
    // Gifts are drawn at random. At one in twenty, 30 rounds without one would still happen by
    // luck about one time in five.
    for (int round = 0; round < 30; ++round) {
        base().curPlantType = kCrops;
        base().curPlantIdx = 1;
        fw::G::app().notify(fw::kPlant, 101);
        EXPECT_EQ(land().getPlantCD(kCrops, 1), 0);
        EXPECT_FALSE(land().getLandIsLw(kCrops, 1));
        // Brings the plots up to date with the manager, so that the tap meets a ripe crop.
        view->updateLandCD();
        plot(1).clickLand();
        answerAllClaims(dataReply({{"award", 30}}));
    }
    EXPECT_EQ(count("refreshGuide"), 30u);
    EXPECT_EQ(count("opensurprised"), 0u);
}

TEST_F(FieldTest, AboutOneSowingInTwentyMakesAGiftPlot) {
    open();
    loggedIn = false;  // no saves: only the draw is looked at
    int gifts = 0;
    for (int i = 0; i < 1000; ++i) {
        // The plot has to be empty again, since a sowing over a standing crop is ignored.
        land().harvestLandData(kCrops, 1);
        view->updateLandCD();
        base().curPlantType = kCrops;
        base().curPlantIdx = 1;
        fw::G::app().notify(fw::kPlant, 101);
        gifts += land().getLandIsLw(kCrops, 1);
    }
    // One in twenty gives 50 gifts on average with a standard deviation of about 7, so both bounds
    // lie more than three deviations away and chance rarely fails the test.
    EXPECT_GT(gifts, 25);
    EXPECT_LT(gifts, 80);
}

}  // namespace
}  // namespace fwtest
