/*
 * Checks the grid logic of the reels without a scene: which symbols are tall or wide, how the
 * cells of a column are numbered as parts of a block, which symbols may be picked and which data
 * is refused. A helper gives a grid of plain symbols; each test adds place data for heights or
 * widths, sets a board and reads the numbered cells back. Columns count from 1 in the calls but
 * from 0 in the stored data.
 */
#include <gtest/gtest.h>

#include "ReelSupport.h"
#include "app/tools/SlotGrid.h"
#include "engine/base/Random.h"

namespace {

using eng::Json;
using fw::slot::Grid;

// Gives every column the same rows and clears both kinds of place data, so that all symbols start
// one cell high and one cell wide.
Grid grid(int columns, int rows, int items = 10) {
    Grid g;
    g.setShape(columns, std::vector<int>(static_cast<std::size_t>(columns), rows), true);
    g.setItemCount(items);
    g.setPlaceData(Json::object());
    g.setRawPlaceData(Json::object());
    g.setRawIndexConfig(Json());
    return g;
}

// Segments of a column, top first.
std::vector<int> states(const Grid& g, int column) {
    std::vector<int> out;
    for (const auto& e : g.viewData()[static_cast<std::size_t>(column - 1)])
        out.push_back(e.state.value_or(-1));
    return out;
}

TEST(SlotGrid, UnlistedSymbolsJoinGroupOneAndOnlyDigitKeysCount) {
    Grid g = grid(1, 1, 10);
    // The keys are heights. "x" and the empty key are not numbers and "0" is no height, so 4, 5
    // and 6 stay in group 1.
    g.setPlaceData(Json{{"2", {3, 7}}, {"x", {4}}, {"", {5}}, {"0", {6}}});
    EXPECT_EQ(g.getPlaceByData(3), 2);
    EXPECT_EQ(g.getPlaceByData(7), 2);
    for (int s : {1, 2, 4, 5, 6, 8, 9, 10}) EXPECT_EQ(g.getPlaceByData(s), 1) << s;
    EXPECT_EQ(g.getMaxPlace(), 2);
    // Heights and widths are kept apart: symbol 3 is two high but still one wide.
    EXPECT_EQ(g.getRawPlaceByData(3), 1);
}

TEST(SlotGrid, VerticalSegmentsCountBlocksFromTheBottom) {
    struct Case {
        std::vector<int> column;  // top first
        int height;               // of symbol 5
        std::vector<int> expected;
    };
    // Segment 1 is a block's bottom cell and 0 an ordinary symbol. A run at the window's lower
    // edge may start in mid-block: three cells of a 2-high symbol are, from the bottom, segment 2
    // of a cut block and then 1 and 2 of a whole one.
    const std::vector<Case> cases = {
        {{5, 5, 5}, 2, {2, 1, 2}},        // the bottom block is cut by the window's edge
        {{5, 5, 1}, 2, {2, 1, 0}},        // a block above an ordinary symbol
        {{1, 5, 5}, 3, {0, 3, 2}},        // a run of 2 of a 3-high block
        {{5, 1, 5, 5}, 2, {1, 0, 2, 1}},  // the top block is still open
    };
    for (const auto& c : cases) {
        Grid g = grid(1, static_cast<int>(c.column.size()));
        g.setPlaceData(Json{{std::to_string(c.height), {5}}});
        g.setViewData({c.column});
        ASSERT_TRUE(g.convertViewDataForRaw(1));
        EXPECT_EQ(states(g, 1), c.expected);
    }
}

TEST(SlotGrid, TheTopOfAnOpenTallBlockContinuesIt) {
    Grid g = grid(1, 3);
    g.setPlaceData(Json{{"2", {5}}});
    // The list for column 1 leaves out 5, so a 5 in the new top cell can only come from continuing
    // the block, and none can appear by chance below.
    g.setRawIndexConfig(Json::array({Json::array({1, 2, 3})}));
    g.setViewData({{5, 1, 1}});
    ASSERT_TRUE(g.createViewDataForRaw(1, 0));
    EXPECT_EQ(g.viewData()[0][0].value, 5);
    // The new cell is put in front, which makes four cells of a three-row column.
    EXPECT_EQ(states(g, 1), (std::vector<int>{2, 1, 0, 0}));

    // A complete block at the top leaves the new symbol free.
    g.setViewData({{5, 5, 5}});
    ASSERT_TRUE(g.createViewDataForRaw(1, 0));
    EXPECT_NE(g.viewData()[0][0].value, 5);
}

TEST(SlotGrid, WideSymbolsAreNeverPickedWhereTheyCannotFit) {
    Grid g = grid(5, 1);
    g.setRawPlaceData(Json{{"3", {2}}});
    int inThree = 0;
    for (int i = 0; i < 200; ++i) {
        // Symbol 2 is three wide. From column 3 it covers 3 to 5, the last one; from column 4 it
        // would need column 6.
        EXPECT_NE(g.randValueFromValues({1, 2}, 4), 2);
        EXPECT_NE(g.randValueFromValues({1, 2}, 5), 2);
        inThree += g.randValueFromValues({1, 2}, 3) == 2;
    }
    EXPECT_GT(inThree, 0);
}

TEST(SlotGrid, AWideBlockGoesOnIntoTheNextColumn) {
    Grid g = grid(3, 1);
    g.setRawPlaceData(Json{{"2", {4}}});
    g.setViewData({{4}, {1}, {1}});
    ASSERT_TRUE(g.createViewDataForRaw(1, 0));
    // Force the wide symbol on top of column 1, then column 2 must continue it.
    g.viewData()[0][0] = {4, 0, 0};
    g.convertViewDataForLine(1);
    ASSERT_EQ(g.viewData()[0][0].rawState, 1);
    // 4 is not among the candidates, so it can only come from the block begun in column 1.
    EXPECT_EQ(g.randValueFromValues({1, 2, 3}, 2), 4);
}

TEST(SlotGrid, AboutOneFreePickInFiveIsTall) {
    eng::random().seed(7);
    Grid g = grid(1, 1);
    g.setPlaceData(Json{{"2", {2}}});
    int tall = 0;
    for (int i = 0; i < 10000; ++i) tall += g.randValueFromValues({1, 2}, 1) == 2;
    // An even choice between the two candidates would give about 5000; tall symbols are held to a
    // fifth of the picks.
    EXPECT_NEAR(tall, 2000, 200);
}

TEST(SlotGrid, NoCandidateReportsAndGivesMinusOne) {
    reeltest::ErrorCapture errors;
    Grid g = grid(2, 1);
    g.setRawPlaceData(Json{{"2", {3}}});
    // Symbol 3 is two wide and cannot start in the last column, which leaves the list empty.
    EXPECT_EQ(g.randValueFromValues({3}, 2), -1);
    EXPECT_TRUE(errors.saw(fw::slot::kNoCandidate));
}

TEST(SlotGrid, CheckDataRefusesQuietlyOrWithTheErrorText) {
    Grid g = grid(2, 2, 10);
    struct Case {
        Json data;
        bool raises;
    };
    // Data that is no array or has the wrong number of columns is refused quietly. A fault inside
    // a column raises: wrong row count, symbol outside 1 to 10, text instead of a number, or a
    // column that is no array.
    const std::vector<Case> refused = {
        {Json("x"), false},
        {Json::array({Json::array({1, 2})}), false},
        {Json::array({Json::array({1, 2}), Json::array({1})}), true},
        {Json::array({Json::array({1, 2}), Json::array({0, 1})}), true},
        {Json::array({Json::array({1, 2}), Json::array({11, 1})}), true},
        {Json::array({Json::array({1, 2}), Json::array({"3", 1})}), true},
        {Json::array({Json::array({1, 2}), 3}), true},
    };
    for (const auto& c : refused) {
        bool raised = false;
        try {
            EXPECT_FALSE(g.checkData(c.data)) << c.data;
        } catch (const fw::slot::DataError& e) {
            raised = true;
            EXPECT_STREQ(e.what(), fw::slot::kBadData);
        }
        EXPECT_EQ(raised, c.raises) << c.data;
    }
    // Both ends of the range count as valid, and a fraction within it is accepted.
    EXPECT_TRUE(g.checkData(Json::array({Json::array({1, 10}), Json::array({2.5, 1})})));
}

TEST(SlotGrid, FillStepsAndBoundColumnsFollowTheResult) {
    Grid g = grid(5, 3);
    g.setPlaceData(Json{{"3", {9}}, {"2", {8}}});
    g.setRawPlaceData(Json{{"2", {7}}});
    g.setResult({{1, 2, 9}, {7, 9, 9}, {7, 8, 8}, {1, 8, 8}, {8, 8, 8}});
    // A 9 is three high and one cell of it shows, so 3 - 1 = 2 cells are still to come.
    EXPECT_EQ(g.addPlace(1), 2);  // alone at the bottom: two cells below the window
    EXPECT_EQ(g.addPlace(2), 1);
    // The two 8s make one whole block, so nothing has to be added.
    EXPECT_EQ(g.addPlace(3), 0);
    EXPECT_EQ(g.addPlace(5), 1);  // 2-high in a run of 3
    // The 7 is two wide and lies in the top row of columns 2 and 3, which ties these two together.
    EXPECT_EQ(g.boundColumns(), (std::vector<std::vector<int>>{{2, 3}}));
}

}  // namespace
