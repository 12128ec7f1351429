// The plots, the animal pen and the fish pond.
#include "FarmFixture.h"
#include "app/manager/GDataMgr.h"

namespace {

using eng::Json;
using fw::PlantDataMgr;

// Drives the crop plots, the animal pen and the fish pond directly through their managers. A test
// first builds a table with setLandData() or setData(), then sows, sets or shortens countdowns and
// reads the result through the queries. Restores take a saved table together with the seconds
// spent away. Plots and places count from 1 in these calls but from 0 in the saved JSON. The locks
// of the pen and the pond depend on the finished order level, so their test also answers the order
// requests.
class FarmPlotsTest : public fwtest::FarmFixture {
  protected:
    void SetUp() override {
        FarmFixture::SetUp();
        // Must follow the base SetUp. While this flag is true a sown crop has no growth time, and
        // the 420 seconds expected below would read 0.
        mgr<fw::GDataMgr>()._isGuide = false;  // a player past the new-player guide
    }
    // A saved table whose crop plot 1 holds `plantId` with `cd` left.
    static Json savedWith(Json plantId, double cd) {
        // Starting from a new farm keeps the other plots valid. The entry [1][0] of the record is
        // the plot that the getters address as (2, 1).
        land().setLandData();
        Json table = land().saveRecord();
        table[1][0]["isEmpty"] = false;
        table[1][0]["plantId"] = plantId;
        table[1][0]["cd"] = cd;
        return table;
    }
};

TEST_F(FarmPlotsTest, ANewFarmHasTwoOpenEmptyPlotsPerRow) {
    EXPECT_TRUE(land().getLandData().empty());  // nothing before the farm save is read
    land().setLandData();
    ASSERT_EQ(land().getLandData().size(), 3u);
    for (int type = 1; type <= 3; ++type) {
        for (int idx = 1; idx <= 6; ++idx) {
            SCOPED_TRACE(std::to_string(type) + "/" + std::to_string(idx));
            // Plots 1 and 2 of a row start open and 3 to 6 locked. A locked plot also reads as
            // empty, so code looking for a place to sow has to check both.
            EXPECT_EQ(land().getLandLock(type, idx), idx > 2);
            EXPECT_TRUE(land().getLandEmpty(type, idx));
            EXPECT_EQ(land().getPlantCD(type, idx), PlantDataMgr::kMaxCd);
            EXPECT_FALSE(land().getLandToPlantId(type, idx));
        }
    }
    EXPECT_TRUE(land().getAllLandEmpty());
    // The save leaves the kind out of an empty plot.
    EXPECT_FALSE(land().saveRecord()[1][0].contains("plantId"));
}

TEST_F(FarmPlotsTest, ARestoreCountsTheTimeAwayAndDropsUnknownKinds) {
    struct Case {
        const char* what;
        Json plantId;
        double cd, away;
        bool empty;
        double cdAfter;
    };
    // The time away is subtracted and stops at zero: 100 - 150 gives 0 and 100 - 40 gives 60. An
    // id that is gone, belongs to the pen or is a string empties the plot, and its countdown
    // returns to kMaxCd whatever cd was saved.
    for (const Case& c : {Case{"ripened away", 102, 100, 150, false, 0},
                          Case{"still growing", 102, 100, 40, false, 60},
                          Case{"kind gone", 199, 100, 40, true, PlantDataMgr::kMaxCd},
                          Case{"animal id on a crop plot", 203, 100, 0, true, PlantDataMgr::kMaxCd},
                          Case{"id not a number", "102", 100, 0, true, PlantDataMgr::kMaxCd}}) {
        SCOPED_TRACE(c.what);
        land().reset();
        // savedWith() runs first and leaves a new farm in the manager, so this restore also has to
        // replace a table that is already there.
        land().setLandData(savedWith(c.plantId, c.cd), c.away);
        EXPECT_EQ(land().getLandEmpty(2, 1), c.empty);
        EXPECT_EQ(land().getPlantCD(2, 1), c.cdAfter);
    }
    // A saved table of the wrong shape gives a new farm.
    land().setLandData(Json{{"landData", 1}}, 10);
    EXPECT_EQ(land().getLandData().size(), 3u);
    EXPECT_TRUE(land().getAllLandEmpty());
}

TEST_F(FarmPlotsTest, SowingTakesTheGrowthTimeExceptDuringTheGuide) {
    land().setLandData();
    land().plantLandData(2, 1, 102);
    EXPECT_EQ(land().getPlantCD(2, 1), 420);
    EXPECT_FALSE(land().getAllLandEmpty());
    // Switched on after the first sowing, so one test sees both rules: 102 took 420 seconds, while
    // 101 on the next plot is ripe at once and can be harvested.
    mgr<fw::GDataMgr>()._isGuide = true;
    land().plantLandData(2, 2, 101);
    EXPECT_EQ(land().getPlantCD(2, 2), 0);
    land().harvestLandData(2, 2);
    EXPECT_TRUE(land().getLandEmpty(2, 2));
    EXPECT_FALSE(land().getLandToPlantId(2, 2));
    EXPECT_EQ(land().getPlantCD(2, 2), PlantDataMgr::kMaxCd);
    // Out of range changes nothing and reads as locked.
    land().plantLandData(2, 7, 101);
    // Rows have six plots. A caller that checks the lock first therefore never treats plot 7 as
    // usable.
    EXPECT_TRUE(land().getLandLock(2, 7));
}

TEST_F(FarmPlotsTest, RowQueriesSeeOpenEmptyGrowingAndRipePlots) {
    land().setLandData();
    auto empty = land().getLandEmptyByType(2);
    EXPECT_TRUE(empty.any);
    EXPECT_EQ(empty.idxs, (std::vector<int>{1, 2}));
    // Empty plots hold kMaxCd, a positive countdown, so the query must look at whether something
    // is sown and not just at the number.
    EXPECT_FALSE(land().getPlantCDByType(2));  // nothing sown

    land().plantLandData(2, 1, 101);
    land().setLandLock(2, 4, false);
    // Plot 1 is now occupied and plot 3 is still locked, which leaves 2 and the newly opened 4.
    EXPECT_EQ(land().getLandEmptyByType(2).idxs, (std::vector<int>{2, 4}));
    EXPECT_TRUE(land().getPlantCDByType(2));
    EXPECT_TRUE(land().getWaterByIdxOK(1));
    EXPECT_EQ(land().getWaterIdx(), 1);

    land().setPlantCD(2, 1, 1);  // the speed-up's floor
    // One second left is too little to water, although the crop is not ripe yet. Without this
    // limit a crop already at the floor would keep being offered for watering.
    EXPECT_FALSE(land().getWaterByIdxOK(1));
    EXPECT_FALSE(land().getWaterIdx());
    // An empty plot cannot be watered either, despite its large countdown.
    EXPECT_FALSE(land().getWaterByIdxOK(2));
    land().setPlantCD(2, 1, 0);
    EXPECT_FALSE(land().getPlantCDByType(2));
    EXPECT_TRUE(land().getPlantHarvestByType(2));

    auto check = land().checkPlantByType(2, 101);
    EXPECT_FALSE(check.unlockState);  // no unlock list read
    // The free plots are reported even when unlockState is false, so a caller has to test both
    // before sowing.
    EXPECT_EQ(check.idxs, (std::vector<int>{2, 4}));
}

TEST_F(FarmPlotsTest, ThePenCountsDownAndASpeedUpNeverFinishesAnAnimal) {
    pen().setData();
    pen().plantData(1, 203);
    EXPECT_EQ(pen().getPlantCD(1), 720);
    struct Case {
        double cd, seconds;
        bool speedUp;
        double after;
        bool grown;
    };
    // A speed-up stops at 1: 450 - 600 gives 1 and false. Plain time goes to 0 and gives true. An
    // animal already at 0 gives false, so growing up is reported once, in the step that reaches
    // zero.
    for (const Case& c : {Case{450, 600, true, 1, false}, Case{450, 600, false, 0, true},
                          Case{0, 600, false, 0, false}, Case{100, 0, false, 100, false},
                          Case{100, 30, true, 70, false}}) {
        SCOPED_TRACE(c.cd);
        pen().setPlantCD(1, c.cd);
        EXPECT_EQ(pen().subPlantCD(1, c.seconds, c.speedUp), c.grown);
        EXPECT_EQ(pen().getPlantCD(1), c.after);
    }
    EXPECT_FALSE(pen().subPlantCD(2, 600));  // an empty place
    // The countdown of an empty place is not a running time and must stay at kMaxCd, or the place
    // would seem to ripen.
    EXPECT_EQ(pen().getPlantCD(2), PlantDataMgr::kMaxCd);
}

TEST_F(FarmPlotsTest, PenQueriesCountAnimalsAndGrowingOnes) {
    // Between the reset and the farm save the pen has no places.
    EXPECT_FALSE(pen().getIsWY());
    EXPECT_FALSE(pen().getIsAllSpeed());
    EXPECT_FALSE(pen().getNeedTipSpeed());
    EXPECT_EQ(pen().getNeedSpeedNum(), 0);
    EXPECT_EQ(pen().getIsPlant(), std::make_pair(false, 0));

    pen().setData();
    pen().plantData(2, 203);
    pen().plantData(3, 201);
    pen().setPlantCD(2, 0);
    EXPECT_TRUE(pen().getIsWY());
    // Two animals stand in the pen, but the one at place 2 is ripe, so one is still growing.
    // getNeedTipSpeed() points to that one at place 3, while getIsPlant() counts both.
    EXPECT_EQ(pen().getNeedSpeedNum(), 1);
    EXPECT_EQ(pen().getNeedTipSpeed(), 3);
    EXPECT_EQ(pen().getIsPlant(), std::make_pair(true, 2));
    EXPECT_EQ(pen().getImage(203), "item/icon/dongwu/dw_zhu.png");
    EXPECT_FALSE(pen().getImage(std::nullopt));
}

TEST_F(FarmPlotsTest, APenAndPondRestoreOpenWithTheTimeAway) {
    pen().setData();
    pen().plantData(1, 203);
    pen().setPlantCD(1, 300);
    const Json savedPen = pen().getData().toJson();
    // The second place is empty, and as with the plots the record leaves its kind out instead of
    // storing a null.
    EXPECT_FALSE(savedPen["aniData"][1].contains("plantId"));
    pen().reset();
    pen().setData(savedPen, 500);
    // 300 seconds less 500 away stops at 0. The animal stays in its place, ripe, until it is
    // collected.
    EXPECT_EQ(pen().getPlantCD(1), 0);
    EXPECT_EQ(pen().getPlantId(1), 203);

    Json locked = savedPen;
    locked["lock"] = true;
    pen().setData(locked, 0);
    // A record saved as locked comes back open but without its animals, even though this one still
    // lists 203 at place 1. The lock itself is set later by refreshLock().
    EXPECT_FALSE(pen().getLock());
    EXPECT_FALSE(pen().getIsWY());

    pond().setData(Json{{"lock", false}, {"cd", 100}}, 30);
    EXPECT_EQ(pond().getCD(), 70);
    pond().setData(Json{{"lock", true}, {"cd", 100}}, 30);
    EXPECT_FALSE(pond().getLock());
    // An open pond continues from its saved time, 100 - 30 = 70. A record saved as locked loses
    // its countdown and starts again from the full 900.
    EXPECT_EQ(pond().getCD(), 900);
    EXPECT_EQ(pond().getData()->toJson(), Json({{"lock", false}, {"cd", 900}}));
}

TEST_F(FarmPlotsTest, ThePondRegrowsAfterFishingAndASpeedUpStopsAtOne) {
    EXPECT_EQ(pond().getData(), nullptr);
    // Before setData() there is no pond record, and a tick must pass over that without reporting
    // grown fish.
    EXPECT_FALSE(pond().subCD(10));
    pond().setData();
    struct Case {
        double cd, seconds;
        bool speedUp;
        double after;
        bool grown;
    };
    for (const Case& c : {Case{200, 600, true, 1, false}, Case{200, 600, false, 0, true},
                          Case{0, 600, false, 0, false}, Case{50, 0, false, 50, false}}) {
        SCOPED_TRACE(c.cd);
        pond().setCD(c.cd);
        EXPECT_EQ(pond().subCD(c.seconds, c.speedUp), c.grown);
        EXPECT_EQ(pond().getCD(), c.after);
    }
    pond().harvestData();
    EXPECT_EQ(pond().getCD(), pond().getMCD());
    park({0, 10});
    // The second park bonus shortens the regrowth: 10 percent off 900 seconds gives 810.
    EXPECT_EQ(pond().getMCD(), 810);
}

TEST_F(FarmPlotsTest, PenAndPondOpenAtTheirFinishedOrderLevels) {
    pen().setData();
    pond().setData();
    struct Case {
        int finished;
        bool penLocked, pondLocked;
    };
    // The pen opens once three orders are finished and the pond once five are. The cases 2 and 4
    // sit just below these limits.
    for (const Case& c : {Case{0, true, true}, Case{2, true, true}, Case{3, false, true},
                          Case{4, false, true}, Case{5, false, false}}) {
        SCOPED_TRACE(c.finished);
        orders().reset();
        orders().readData();
        // The order list is missing here on purpose: the locks follow the stored finished level,
        // which is known even without a list. refreshLock() has to run after that answer, since it
        // reads the level at the time of the call.
        answerResource("orders.json", fwtest::absentReply());
        answerDownload("order", fwtest::storedReply({{"finishLevel", c.finished}}));
        pen().refreshLock();
        pond().refreshLock();
        EXPECT_EQ(pen().getLock(), c.penLocked);
        EXPECT_EQ(pond().getLock(), c.pondLocked);
    }
}

}  // namespace
