/*
 * Rolls a reel one fixed frame at a time and checks on which frame columns stop, what they show
 * and when notices arrive. make builds a reel whose handlers write the current frame number into
 * the fixture, run moves the clock, and stopFrames and steps turn those records and the reel's own
 * counters into lists to compare. The calls have an order: beginRoll, then setRollData, then
 * doStop where a test wants it, since a result handed over before the roll is ignored. Columns are
 * numbered from 1, while getAllItems is indexed from 0.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ReelSupport.h"
#include "app/tools/slotRollMorePlace.h"
#include "engine/scene/Scene.h"
#include "support/TestEnv.h"

namespace {

using eng::Json;
using fw::slotRollMorePlace;

// Cells 31.25 high, frames of 1/64 s: at 2000 pixels per second a column takes one step
// a frame.
constexpr float kFrame = 1.f / 64.f;

class SlotRoll : public ::testing::Test {
  protected:
    void SetUp() override { env.director().runWithScene(scene); }

    // Takes config by value, so the shared kSeven stays as it is. A null config becomes an empty
    // object before maxSpeed is added, and a caller's own maxSpeed is kept.
    std::shared_ptr<slotRollMorePlace> make(int columns, int rows, Json config) {
        auto reel = slotRollMorePlace::create(Json(columns), Json(rows), eng::ImageView::create(),
                                              eng::Size{40, 31.25f});
        if (config.is_null()) config = Json::object();
        config["maxSpeed"] = config.value("maxSpeed", 2000);
        reel->setConfig(config);
        reel->setWinOverLineHandler([this](int c) { stops.emplace_back(frame, c); });
        reel->setOverLineHander(
            [this](int c, const slotRollMorePlace::OverLine&) { notices.emplace_back(frame, c); },
            true);
        reel->setWillStopHandler([this] { willStop = frame; });
        reel->setRollOverHander([this] { rollOver = frame; });
        scene->addChild(reel);
        return reel;
    }

    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            // Counted before the frame runs, so a handler fired during the first frame records 1
            // and not 0.
            ++frame;
            env.runFrames(1, kFrame);
        }
    }

    static Json column(int rows, int symbol) { return Json(std::vector<int>(rows, symbol)); }

    // Column c is filled with symbol c, so a cell's tag tells which column's result it shows.
    static Json result(int columns, int rows) {
        Json r = Json::array();
        for (int c = 1; c <= columns; ++c) r.push_back(column(rows, c));
        return r;
    }

    std::vector<int> stopFrames(int columns) const {
        // A column that has not stopped keeps -1. If a column stopped twice the later frame wins,
        // and columns must be at least the highest number recorded.
        std::vector<int> out(static_cast<std::size_t>(columns), -1);
        for (auto [f, c] : stops) out[static_cast<std::size_t>(c - 1)] = f;
        return out;
    }

    static std::vector<int> steps(const slotRollMorePlace& reel, int columns) {
        std::vector<int> out;
        for (int c = 1; c <= columns; ++c) out.push_back(reel.stopStepsLeft(c));
        return out;
    }

    fwtest::TestEnv env;
    eng::ScenePtr scene = eng::Scene::create();
    int frame = 0;
    int willStop = -1;
    int rollOver = -1;
    std::vector<std::pair<int, int>> stops;
    std::vector<std::pair<int, int>> notices;
};

const Json kSeven{
    {"minRollCount", 3}, {"stopRollCount", 3}, {"intervalCount", 5}, {"itemCount", 9}};

TEST_F(SlotRoll, ColumnsStopOneAfterAnotherOnTheResult) {
    auto reel = make(7, 1, kSeven);
    reel->beginRoll();
    // stopRollCount plus one intervalCount for each column before it: column 3 has 3 + 2 * 5 = 13.
    EXPECT_EQ(steps(*reel, 7), (std::vector<int>{3, 8, 13, 18, 23, 28, 33}));
    reel->setRollData(result(7, 1));
    EXPECT_TRUE(reel->getRollState());
    run(3);
    EXPECT_EQ(willStop, 3);  // the free stage lasts minRollCount steps
    run(60);
    // The 3 free steps come on top of the stop steps, at one step a frame: column 1 at 3 + 3 = 6,
    // column 7 at 3 + 33 = 36.
    EXPECT_EQ(stopFrames(7), (std::vector<int>{6, 11, 16, 21, 26, 31, 36}));
    for (int c = 1; c <= 7; ++c)
        EXPECT_EQ(reel->getAllItems()[static_cast<std::size_t>(c - 1)][1]->getTag(), c);
    EXPECT_EQ(notices.size(), 7u);
    EXPECT_FALSE(reel->getRollState());
    EXPECT_GT(rollOver, 36);
}

TEST_F(SlotRoll, AStopRequestEndsTheFreeStageAndCollapsesTheStagger) {
    auto reel = make(7, 1, kSeven);
    reel->beginRoll();
    run(128);  // two seconds without a result: still rolling freely
    EXPECT_TRUE(reel->getRollStage());
    EXPECT_EQ(willStop, -1);
    reel->setRollData(result(7, 1));
    reel->doStop();
    run(1);
    EXPECT_EQ(willStop, 129);
    run(10);
    // The free stage ends in frame 129 and column 1 still makes its 3 stop steps, 129 + 3 = 132.
    // The others follow one frame later instead of 5 frames apart.
    EXPECT_EQ(stopFrames(7), (std::vector<int>{132, 133, 133, 133, 133, 133, 133}));
    for (int c = 1; c <= 7; ++c)
        EXPECT_EQ(reel->getAllItems()[static_cast<std::size_t>(c - 1)][1]->getTag(), c);
}

TEST_F(SlotRoll, AStopWithoutResultAndAResultBeforeTheRollAreIgnored) {
    auto reel = make(3, 1, kSeven);
    reel->setRollData(result(3, 1));
    reel->beginRoll();
    reel->doStop();  // no result yet
    run(50);
    // Three free steps would have been over long before frame 50, so the early result was not kept
    // for this roll.
    EXPECT_EQ(willStop, -1);
    reel->setRollData(result(3, 1));
    run(40);
    auto at = stopFrames(3);
    EXPECT_EQ(at[1] - at[0], 5);
    EXPECT_EQ(at[2] - at[1], 5);
}

TEST_F(SlotRoll, RefusedResultsLeaveTheColumnsRolling) {
    reeltest::ErrorCapture errors;
    auto reel = make(2, 2, kSeven);
    reel->beginRoll();
    reel->setRollData(Json::array({column(2, 1), column(1, 1)}));
    EXPECT_TRUE(errors.saw(fw::slot::kBadData));
    run(40);
    EXPECT_TRUE(reel->getRollStage());
    // Without an accepted result the free count does not run out, though minRollCount is 3 and 40
    // frames have passed.
    EXPECT_GE(reel->freeStepsLeft(1), 1);
}

TEST_F(SlotRoll, TheStopOrderStaggersItsGroups) {
    auto reel = make(5, 1, Json{{"stopRollCount", 3}, {"intervalCount", 8}});
    reel->setStopRawConfig(Json::array({Json::array({1, 5}), Json::array({2, 4})}));
    reel->beginRoll();
    // Columns of one group stop together, 8 steps after the group before. Column 3 is in no group
    // and comes last, at 3 + 2 * 8 = 19.
    EXPECT_EQ(steps(*reel, 5), (std::vector<int>{3, 11, 19, 11, 3}));

    reel->setStopRawConfig(Json::array());  // back to left to right
    reel->beginRoll(Json::array({2, 4}));
    // The interval counts rolling columns: 4 comes right after 2 and gets 3 + 8 = 11. Columns
    // outside the roll have no steps.
    EXPECT_EQ(steps(*reel, 5), (std::vector<int>{0, 3, 0, 11, 0}));
    const auto& cells = reel->getAllItems();
    EXPECT_FALSE(cells[0][0]->isVisible());
    EXPECT_TRUE(cells[1][0]->isVisible());
    EXPECT_EQ(reel->freeStepsLeft(1), 0);
    EXPECT_EQ(reel->freeStepsLeft(2), 15);
}

TEST_F(SlotRoll, WideResultSymbolsBindTheirColumns) {
    auto reel = make(5, 1, Json{{"itemCount", 9}});
    reel->setRawPlaceData(Json{{"2", {7}}});
    reel->beginRoll();
    EXPECT_EQ(steps(*reel, 5), (std::vector<int>{3, 11, 19, 27, 35}));
    reel->setRollData(Json::array({{1}, {7}, {7}, {1}, {1}}));
    // Symbol 7 is two columns wide, so columns 2 and 3 share 11 and those behind move up by one
    // interval, column 4 from 27 to 19.
    EXPECT_EQ(steps(*reel, 5), (std::vector<int>{3, 11, 11, 19, 27}));

    // Columns that are not consecutive, or outside the roll, are not bound.
    reel->setTogetherRaws({1, 3});
    reel->beginRoll(Json::array({1, 2}));
    reel->setTogetherRaws({2, 3});
    EXPECT_EQ(steps(*reel, 5), (std::vector<int>{3, 11, 0, 0, 0}));
}

TEST_F(SlotRoll, TheLowerCellsOfATallBottomSymbolEnterFirst) {
    auto reel = make(1, 3,
                     Json{{"itemCount", 9},
                          {"minRollCount", 1},
                          {"rawIndexs", Json::array({Json::array({1, 2, 3})})}});
    reel->setPlaceData(Json{{"3", {9}}});
    EXPECT_EQ(reel->getConfig().stopRollCount, 7);
    std::vector<int> entered;
    reel->setItemLoadImgHandler([&entered](eng::ImageView&, int symbol, int, int index) {
        if (index == 1) entered.push_back(symbol);
    });
    reel->init(Json::array({Json::array({1, 1, 1})}));
    reel->beginRoll();
    reel->setRollData(Json::array({Json::array({1, 2, 9})}));
    run(20);
    ASSERT_GE(entered.size(), 7u);
    // The last entries: free, fill 9, fill 9, row 3, row 2, row 1, then the rewrite.
    std::vector<int> tail(entered.end() - 7, entered.end() - 2);
    // Rows come in from the bottom up. The first two 9s are the cells of the three-high block that
    // lie below row 3, the third is row 3 itself.
    EXPECT_EQ(tail, (std::vector<int>{9, 9, 9, 2, 1}));
    const auto& cells = reel->getAllItems()[0];
    EXPECT_EQ(cells[3]->getTag(), 9);
    EXPECT_EQ(cells[3]->propOr("state", 0), 3);  // only the block's top shows in the bottom row
    EXPECT_EQ(cells[2]->getTag(), 2);
    EXPECT_EQ(cells[1]->getTag(), 1);
}

TEST_F(SlotRoll, LongBouncesFollowTheSpeed) {
    // Returns the frames between a column's stop and its notice. The lists are cleared because the
    // fixture keeps records across reels; frame runs on, which the difference cancels out.
    auto bounce = [this](double length) {
        stops.clear();
        notices.clear();
        auto reel = make(1, 1, Json{{"minRollCount", 1}, {"backLength", length}});
        reel->beginRoll();
        reel->setRollData(Json::array({{1}}));
        run(40);
        EXPECT_EQ(stops.size(), 1u);
        EXPECT_EQ(notices.size(), 1u);
        return notices.front().first - stops.front().first;
    };
    // Down half of backTime (0.1 s) or backLength / speed, then up in 0.1 s.
    EXPECT_NEAR(bounce(60), 0.2 * 64, 1.5);
    // At 61 the way down takes 0.0305 s, which makes about 8.4 frames in all against 12.8 at 60,
    // so a tolerance of 1.5 still tells the two rules apart.
    EXPECT_NEAR(bounce(61), (61.0 / 2000 + 0.1) * 64, 1.5);
}

TEST_F(SlotRoll, OrderedNoticesWaitForTheColumnsToTheirLeft) {
    auto reel = make(3, 1, Json{{"intervalCount", 20}});
    // Stop steps are 3 for column 3, 23 for column 1 and 43 for column 2.
    reel->setStopRawConfig(Json::array({3, 1, 2}));
    reel->beginRoll();
    reel->setRollData(result(3, 1));
    run(120);
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[0].second, 1);
    EXPECT_EQ(notices[1].second, 2);
    EXPECT_EQ(notices[2].second, 3);
    EXPECT_GT(notices[0].first, stopFrames(3)[2]);  // column 3 finished first and was held
    EXPECT_LT(notices[0].first, notices[1].first);
    EXPECT_EQ(notices[1].first, notices[2].first);
}

TEST_F(SlotRoll, ColumnsOutsideAPartialRollHoldNoNoticeBack) {
    auto reel = make(3, 1, Json{{"intervalCount", 20}});
    reel->setStopRawConfig(Json::array({3, 1}));
    reel->beginRoll(Json::array({1, 3}));
    reel->setRollData(result(3, 1));
    run(120);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].second, 1);
    EXPECT_EQ(notices[1].second, 3);
    EXPECT_GE(rollOver, 0);

    notices.clear();
    reel->beginRoll(Json::array({2, 3}));
    reel->setRollData(result(3, 1));
    run(120);
    ASSERT_EQ(notices.size(), 2u);
    // Column 2 is in no group, so it stops after column 3 and yet is reported first.
    EXPECT_EQ(notices[0].second, 2);
}

TEST_F(SlotRoll, FastRunsOfSingleColumns) {
    auto reel = make(5, 1, Json{});
    EXPECT_FALSE(reel->setUpSpeedForRaw(Json(2)));  // before any roll
    reel->beginRoll();
    // One bad column refuses the whole list: column 1 still has its 3 steps below, despite the
    // list of 1 and 9.
    for (const Json& refused : {Json(6), Json::array(), Json::array({1, 9}), Json("2")})
        EXPECT_FALSE(reel->setUpSpeedForRaw(refused)) << refused;
    EXPECT_TRUE(reel->setUpSpeedForRaw(Json::array({4, 2}), 40));
    EXPECT_EQ(steps(*reel, 5), (std::vector<int>{3, 40, 19, 40, 35}));
    reel->setRollData(result(5, 1));
    run(20);
    reel->doStop();
    EXPECT_FALSE(reel->setUpSpeedForRaw(Json(1)));
}

}  // namespace
