/*
 * Runs the reel's cascade, fall-out and scale modes frame by frame and checks when each column
 * reports, in which order, and what the cells show. The fixture's make() builds a reel with
 * recording handlers and a starting board; a test then begins a mode, hands over the result and
 * advances the clock. Times are taken from the fixture's own frame count, so a handler's report
 * and the expected time use the same clock.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "ReelSupport.h"
#include "app/tools/slotRollMorePlace.h"
#include "engine/scene/Scene.h"
#include "support/TestEnv.h"

namespace {

using eng::Json;
using fw::slotRollMorePlace;

// A power of two is exact in binary, so the summed frame times carry no rounding error.
constexpr float kFrame = 1.f / 64.f;

class SlotModes : public ::testing::Test {
  protected:
    void SetUp() override { env.director().runWithScene(scene); }

    // The handlers are attached before init, and the board starts with 1 in every cell, so that a
    // result with other symbols can be told from it. The item count is set to 9 whatever the given
    // configuration says.
    std::shared_ptr<slotRollMorePlace> make(int columns, int rows, const Json& config = {}) {
        auto reel = slotRollMorePlace::create(Json(columns), Json(rows), eng::ImageView::create(),
                                              eng::Size{40, 30});
        Json cfg = config.is_null() ? Json::object() : config;
        cfg["itemCount"] = 9;
        reel->setConfig(cfg);
        reel->setWinOverLineHandler([this](int c) { willOver.emplace_back(seconds(), c); });
        reel->setOverLineHander([this](int c, const slotRollMorePlace::OverLine& info) {
            notices.emplace_back(seconds(), c, info.cascade, info.hadEliminations);
        });
        reel->setRollOverHander([this] { rollOver = seconds(); });
        scene->addChild(reel);
        Json start = Json::array();
        for (int c = 0; c < columns; ++c) start.push_back(std::vector<int>(rows, 1));
        reel->init(start);
        return reel;
    }

    double seconds() const { return frame * static_cast<double>(kFrame); }
    // Takes a time since the start of the test, not a duration: run(0.5) followed by run(1.5)
    // advances one second. The frame is counted before it runs, so handlers called within it
    // record its end.
    void run(double s) {
        while (seconds() < s) {
            ++frame;
            env.runFrames(1, kFrame);
        }
    }

    static Json grid(int columns, int rows, int value) {
        Json g = Json::array();
        for (int c = 0; c < columns; ++c) g.push_back(std::vector<int>(rows, value));
        return g;
    }

    fwtest::TestEnv env;
    eng::ScenePtr scene = eng::Scene::create();
    int frame = 0;
    // Stays negative until the whole roll has reported its end.
    double rollOver = -1;
    std::vector<std::pair<double, int>> willOver;
    // Time, column, whether it was a cascade, and whether the column had eliminations.
    std::vector<std::tuple<double, int, bool, bool>> notices;
};

constexpr double kTick = 2.0 / 64;  // timing slack: two frames
// An action started from another's end starts counting a frame later: chains drift by a
// frame a link.
constexpr double kChain = 5.0 / 64;

TEST_F(SlotModes, ACascadeWithoutEliminationsSettlesEveryColumn) {
    auto reel = make(3, 3);
    int eliminated = 0, homed = 0;
    reel->setItemEliminateHander([&](int, int) { ++eliminated; });
    reel->setItemHomingHandler([&](int, int, bool, bool, bool) { ++homed; });
    // The first grid marks the cells to eliminate with 1, the second is the board afterwards. With
    // no marks nothing drops, yet the new symbols must still appear.
    reel->setDataForEliminate(grid(3, 3, 0), grid(3, 3, 4));
    run(1);
    EXPECT_EQ(eliminated, 0);
    EXPECT_EQ(homed, 0);
    ASSERT_EQ(notices.size(), 3u);
    for (int c = 0; c < 3; ++c) {
        auto [at, column, cascade, had] = notices[static_cast<std::size_t>(c)];
        EXPECT_NEAR(at, 0.6, kTick);
        EXPECT_EQ(column, c + 1);
        EXPECT_TRUE(cascade);
        EXPECT_FALSE(had);
    }
    EXPECT_NEAR(rollOver, 0.6, kTick);
    EXPECT_EQ(reel->getAllItems()[1][2]->getTag(), 4);
}

TEST_F(SlotModes, KeptSymbolsCloseUpDownwardAndNewOnesDropIn) {
    auto reel = make(1, 4);
    std::vector<int> eliminated;
    std::vector<std::tuple<int, bool, bool, bool>> homed;
    reel->setItemEliminateHander([&](int, int index) { eliminated.push_back(index); });
    reel->setItemHomingHandler([&](int, int index, bool isNew, bool nextMoved, bool nextIsNew) {
        homed.emplace_back(index, isNew, nextMoved, nextIsNew);
    });
    reel->addPanelTopHeight(50);
    // Rows 2 and 3 go. Row 1 moves down to row 3 and keeps its symbol 1, row 4 stays, and 7 and 8
    // come in as new symbols for rows 1 and 2.
    reel->setDataForEliminate(Json::array({Json::array({0, 1, 1, 0})}),
                              Json::array({Json::array({7, 8, 1, 4})}));
    // Cells are numbered from 1 with the hidden one first, so rows 3 and 2 are cells 4 and 3. They
    // are reported from the bottom up, before any frame has run.
    EXPECT_EQ(eliminated, (std::vector<int>{4, 3}));
    const auto& cells = reel->getAllItems()[0];
    const float top = 150 - 15;                                // the hidden cell's rest height
    // The strip is five cells of 30, so 150 high, and the hidden cell rests at 135. The added
    // panel height lifts the start to 185, and the next new symbol waits one cell higher at 215.
    EXPECT_FLOAT_EQ(cells[2]->getPositionY(), top + 50);       // the lowest new symbol
    EXPECT_FLOAT_EQ(cells[1]->getPositionY(), top + 50 + 30);  // and the one above it
    EXPECT_FLOAT_EQ(cells[3]->getPositionY(), 150 - 45);       // row 1's symbol, from cell 2
    run(2);
    // The order of arrival is not part of this check, so the reports are sorted by cell.
    std::sort(homed.begin(), homed.end());
    // The last two flags describe the cell below. Cell 4 lies on the unmoved row 4, cell 3 on a
    // kept symbol that moved, and cell 2 on a new one. Row 4 never moves and reports nothing.
    EXPECT_EQ(homed, (std::vector<std::tuple<int, bool, bool, bool>>{
                         {2, true, true, true}, {3, true, true, false}, {4, false, false, false}}));
    EXPECT_EQ(cells[3]->getTag(), 1);
    EXPECT_FLOAT_EQ(cells[3]->getPositionY(), 150 - 105);
}

TEST_F(SlotModes, CascadeNoticesGoOutInColumnOrder) {
    auto reel = make(3, 2);
    // Columns 1 and 3 lose one cell each, column 2 none, so column 2 is ready first.
    reel->setDataForEliminate(Json::array({{1, 0}, {0, 0}, {0, 1}}), grid(3, 2, 5));
    run(1.5);
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_NEAR(std::get<0>(notices[0]), 0.95, kTick);
    EXPECT_EQ(std::get<1>(notices[1]), 2);  // finished at 0.6, held for column 1
    EXPECT_NEAR(std::get<0>(notices[1]), 0.95, kTick);
    EXPECT_FALSE(std::get<3>(notices[1]));
    EXPECT_NEAR(std::get<0>(notices[2]), 1.1, kTick);
    EXPECT_TRUE(std::get<3>(notices[2]));
    EXPECT_NEAR(rollOver, 1.1, kTick);
}

TEST_F(SlotModes, MalformedCascadeDataIsRefused) {
    reeltest::ErrorCapture errors;
    auto reel = make(2, 2);
    reel->setDataForEliminate(grid(2, 2, 0), grid(1, 2, 3));
    reel->setDataForEliminate(Json::array({{0, 0}}), grid(2, 2, 3));
    // One call has too few columns in the new board, the other too few in the marks. Each is
    // reported once, and no roll starts.
    EXPECT_EQ(errors.messages.size(), 2u);
    EXPECT_TRUE(errors.saw(fw::slot::kBadData));
    run(2);
    EXPECT_TRUE(notices.empty());
}

TEST_F(SlotModes, TheHiddenBoardFallsInWhenItsResultComes) {
    auto reel = make(2, 2);
    reel->beginRollForEliminate(true);
    EXPECT_TRUE(reel->getRollState());
    const auto& strip = reel->getAllItemPanels()[1];
    // The strip is (2 + 1) * 30 = 90 high; it waits above the window by that and 100 more, and
    // comes to rest at 0.
    EXPECT_FLOAT_EQ(strip->getPositionY(), 90 + 100);
    run(0.5);
    EXPECT_TRUE(notices.empty());
    reel->setRollData(grid(2, 2, 6));
    // Nothing is visible yet, so the result goes into the cells at once instead of waiting.
    EXPECT_EQ(reel->getAllItems()[1][1]->getTag(), 6);
    run(1.5);
    EXPECT_FLOAT_EQ(strip->getPositionY(), 0);
    EXPECT_EQ(notices.size(), 2u);
    // The time counts from the arrival of the result at 0.5 s, so a later result would move the
    // end by as much.
    EXPECT_NEAR(rollOver, 0.5 + 0.3 + 0.35, kTick);
    EXPECT_FALSE(reel->getRollState());
}

TEST_F(SlotModes, TheResultWaitsUntilTheBoardHasFallenOut) {
    auto reel = make(3, 1);
    reel->beginRollForEliminate();
    // The result comes while the old symbols are still falling. It has to be kept back, or they
    // would change in view.
    reel->setRollData(grid(3, 1, 6));
    reel->stopRollForEliminate();  // still falling out: nothing
    EXPECT_EQ(reel->getAllItems()[0][1]->getTag(), 1);
    run(0.75);  // the middle column is out after 0.8 s
    EXPECT_EQ(reel->getAllItems()[0][1]->getTag(), 1);
    run(0.85);
    EXPECT_EQ(reel->getAllItems()[0][1]->getTag(), 6);
    run(3);
    EXPECT_EQ(notices.size(), 3u);
    EXPECT_NEAR(rollOver, 0.8 + 0.45 + 0.35, kChain);
}

TEST_F(SlotModes, TheScaleRollDealsTheResultFromTheTop) {
    auto reel = make(3, 3, Json{{"Scale", 0.1}, {"tabDltx", Json::array({5, 0, -5})}});
    // Gives the resting cells their perspective size before the roll begins.
    for (int c = 1; c <= 3; ++c) reel->refreshItemsScale(c);
    reel->beginRollForScale();
    // The result is there before the first deal at 0.35 s, so the deal does not have to wait for
    // it.
    run(0.2);
    reel->setRollData(grid(3, 3, 2));
    run(2);
    ASSERT_EQ(notices.size(), 3u);
    ASSERT_EQ(willOver.size(), 3u);
    // Column 1 deals from 0.35 s; each column 0.1 s after the one to its left; the bottom
    // cell lands 0.1 + 0.05 + 60 / 800 s after its deal, cell 2 is grown 0.6 s after it.
    EXPECT_NEAR(std::get<0>(notices[0]), 0.35 + 0.6, kChain);
    for (std::size_t c = 0; c < 3; ++c) {
        EXPECT_EQ(std::get<1>(notices[c]), static_cast<int>(c) + 1);
        EXPECT_NEAR(std::get<0>(notices[c]) - std::get<0>(notices[0]), 0.1 * static_cast<double>(c),
                    kTick);
        // The bottom cell lands 0.1 + 0.05 + 0.075 = 0.225 s after the deal, and the column's
        // notice comes at 0.6 s, so the early notice leads by 0.375 s.
        EXPECT_NEAR(std::get<0>(notices[c]) - willOver[c].first, 0.6 - 0.225, kTick);
    }
    EXPECT_FALSE(reel->getRollState());
    const auto& cells = reel->getAllItems()[0];
    EXPECT_FLOAT_EQ(cells[0]->getScale(), 0);
    EXPECT_EQ(cells[3]->getTag(), 2);
    // The bottom cell rests at 15 and the top one at 105, so the size is 1 - 0.1 * 15 / 105, about
    // 0.986.
    EXPECT_NEAR(cells[3]->getScale(), 1 - 0.1 * 15 / 105, 1e-4);
}

}  // namespace
