/*
 * Builds reels from many forms of column, row, size and offset arguments and checks the layout,
 * the configuration and the board shown by init. Each reel gets one strip per column, which holds
 * a hidden cell above the visible rows; strips lie in one shared window or in a window for each
 * column. The order matters: configuration comes first, then place data, then init, because a new
 * configuration clears the place data and init uses both.
 */
#include <gtest/gtest.h>

#include "ReelSupport.h"
#include "app/tools/slotRollMorePlace.h"
#include "engine/scene/Scene.h"
#include "support/TestEnv.h"

namespace {

using eng::Json;
using fw::slotRollMorePlace;

class SlotReel : public ::testing::Test {
  protected:
    void SetUp() override { env.director().runWithScene(scene); }

    // Arguments left out are passed as null, which selects the reel's defaults. All reels of a
    // test share one model image.
    std::shared_ptr<slotRollMorePlace> make(const Json& columns, const Json& rows,
                                            const Json& space = {}, const Json& heights = {},
                                            const Json& offsets = {}, const Json& width = {}) {
        auto reel = slotRollMorePlace::create(columns, rows, model, eng::Size{40, 30}, space,
                                              heights, offsets, width);
        scene->addChild(reel);
        return reel;
    }

    static std::vector<float> stripWidths(const slotRollMorePlace& reel) {
        std::vector<float> out;
        for (const auto& s : reel.getAllItemPanels()) out.push_back(s->getContentSize().width);
        return out;
    }

    fwtest::TestEnv env;
    eng::ScenePtr scene = eng::Scene::create();
    std::shared_ptr<eng::ImageView> model = eng::ImageView::create();
};

TEST_F(SlotReel, MissingCountsGiveOneColumnOfOneRow) {
    auto reel = make(Json(), Json(0));
    EXPECT_EQ(reel->getAllItems().size(), 1u);
    EXPECT_EQ(reel->getLineCount(1), 1);
    EXPECT_EQ(reel->getAllItems()[0].size(), 2u);  // the hidden top cell and the row
    // The model only serves as a pattern for the cells and must not show up itself.
    EXPECT_FALSE(model->isVisible());

    // The row list covers two of three columns. The negative entry and the missing one both fall
    // back to one row.
    auto perColumn = make(Json(3), Json::array({2, -4}));
    EXPECT_EQ(perColumn->getLineCount(1), 2);
    EXPECT_EQ(perColumn->getLineCount(2), 1);
    EXPECT_EQ(perColumn->getLineCount(3), 1);
    EXPECT_EQ(perColumn->getMaxLineCount(), 2);
}

TEST_F(SlotReel, CellsRestAboveEachOtherTopFirst) {
    auto reel = make(Json(2), Json(3));
    const auto& cells = reel->getAllItems()[1];
    ASSERT_EQ(cells.size(), 4u);
    for (std::size_t k = 0; k < cells.size(); ++k) {
        // The strip is four cells of 30. Cell 0 rests at 120 - 15 = 105 and cell 3 at 120 - 105 =
        // 15.
        EXPECT_FLOAT_EQ(cells[k]->getPositionY(), 120 - (static_cast<float>(k) + 0.5f) * 30);
        EXPECT_FLOAT_EQ(cells[k]->getPositionX(), 20);
    }
    // The strip is one cell taller than the window: its top cell lies above it.
    EXPECT_FLOAT_EQ(reel->getAllItemPanels()[1]->getContentSize().height, 120);
    // Strips are placed by their middle: the second column runs from 40 to 80.
    EXPECT_FLOAT_EQ(reel->getAllItemPanels()[1]->getPositionX(), 60);
}

TEST_F(SlotReel, ExtraWidthNarrowsTheColumnsFromTheFourth) {
    EXPECT_EQ(stripWidths(*make(Json(6), Json(1))), std::vector<float>(6, 40));
    // The first three columns keep 40; the fourth gains 7, the fifth 6 and the sixth 5.
    EXPECT_EQ(stripWidths(*make(Json(6), Json(1), {}, {}, {}, Json(20))),
              (std::vector<float>{40, 40, 40, 47, 46, 45}));
}

TEST_F(SlotReel, TheMiddleColumnsLieOnTop) {
    auto orders = [](const slotRollMorePlace& reel) {
        std::vector<int> out;
        for (const auto& s : reel.getAllItemPanels()) out.push_back(s->getLocalZOrder());
        return out;
    };
    EXPECT_EQ(orders(*make(Json(5), Json(1))), (std::vector<int>{1, 2, 3, 2, 1}));
    // With an even count there is no middle column, and the one right of the middle gets the
    // highest depth.
    EXPECT_EQ(orders(*make(Json(4), Json(1))), (std::vector<int>{1, 2, 3, 2}));
    EXPECT_EQ(orders(*make(Json(7), Json(1))), (std::vector<int>{1, 2, 3, 4, 3, 2, 1}));

    auto reel = make(Json(3), Json(1));
    reel->setAllRawZOrder(Json::array({5, 2.5}));
    // The 2.5 is rounded up to 3, and the column without an entry gets 0.
    EXPECT_EQ(orders(*reel), (std::vector<int>{5, 3, 0}));
    reel->setOneVisible(2, false);
    EXPECT_FALSE(reel->getAllItemPanels()[1]->isVisible());
}

TEST_F(SlotReel, PerColumnWindowsStandSideBySide) {
    auto reel =
        make(Json(3), Json::array({2, 3, 2}), {}, Json::array({0, 10}), Json::array({0, 0, 5}));
    for (int c = 1; c <= 3; ++c) {
        auto* strip = reel->getAllItemPanels()[static_cast<std::size_t>(c - 1)].get();
        eng::Vec2 bottomLeft = strip->convertToWorldSpace({0, 0});
        eng::Vec2 origin = reel->convertToWorldSpace({0, 0});
        // Three columns of 40 are centred on the reel, so their left edges lie at -60, -20 and 20.
        EXPECT_FLOAT_EQ(bottomLeft.x - origin.x, -60.f + 40.f * static_cast<float>(c - 1)) << c;
        const float rowsH = 30.f * static_cast<float>(reel->getLineCount(c));
        // Each column is centred by its own rows: two rows start at -30, three at -45. The third
        // column's offset lifts it to -25, while the 10 in the height list does not move the
        // second strip.
        EXPECT_FLOAT_EQ(bottomLeft.y - origin.y, -rowsH / 2 + (c == 3 ? 5.f : 0.f)) << c;
    }
    // The window operations need one window.
    auto* clip = reel->getAllItemPanels()[0]->getParent()->getParent();
    const eng::Vec2 before = clip->getPosition();
    reel->addPanelWidth(10);
    reel->addPanelTopDownHeight(10);
    // With a window for each column these calls must leave the windows alone.
    EXPECT_EQ(clip->getPosition(), before);
}

TEST_F(SlotReel, WindowOperationsGrowTheWindowWithoutMovingTheContent) {
    // One column has a single window whether its rows come as a number or as a list, so both forms
    // must act alike.
    for (const Json& rows : {Json(2), Json::array({2})}) {
        auto reel = make(Json(1), rows);
        auto& strip = reel->getAllItemPanels()[0];
        const eng::Vec2 at = strip->convertToWorldSpace({0, 0});
        auto* clip = dynamic_cast<eng::ClippingNode*>(strip->getParent()->getParent());
        ASSERT_NE(clip, nullptr);
        reel->addPanelWidth(10);
        reel->addPanelTopDownHeight(20);
        // The window's origin moves when it grows to the left and downward, so the content has to
        // be shifted back by the same amount.
        EXPECT_EQ(strip->convertToWorldSpace({0, 0}), at);
        // Two rows put the lower edge at -30; half of the added 20 goes below it, which gives -40.
        EXPECT_FLOAT_EQ(clip->getPositionY(), -40.f);
        // With one column, depth and visibility act on the window.
        reel->setOneVisible(1, false);
        EXPECT_FALSE(clip->isVisible());
    }
}

TEST_F(SlotReel, ConfigurationTakesEveryKeyFromTheCallOrItsDefault) {
    auto reel = make(Json(1), Json(1));
    reel->setConfig(Json{{"maxSpeed", 2000}});
    // A start speed that is not given follows the maximum speed.
    EXPECT_EQ(reel->getConfig().startSpeed, 2000);
    reel->setConfig(Json{{"startSpeed", 100}});
    EXPECT_EQ(reel->getConfig().startSpeed, 100);
    // The 2000 from the first call is forgotten: each call starts again from the defaults, not
    // from the previous configuration.
    EXPECT_EQ(reel->getConfig().maxSpeed, 200);
    EXPECT_EQ(reel->getConfig().intervalSpeed, 30);

    reel->setConfig(Json{{"stopRollCount", 3}});
    EXPECT_EQ(reel->getConfig().stopRollCount, 3);
    auto three = make(Json(1), Json(3));
    three->setConfig(Json{{"stopRollCount", 3}});
    // The least stop count depends on the rows: 3 is enough for one row, but three rows raise it
    // to 5. A fraction is rounded up, so 9.5 becomes 10.
    EXPECT_EQ(three->getConfig().stopRollCount, 5);
    three->setConfig(Json{{"stopRollCount", 9.5}});
    EXPECT_EQ(three->getConfig().stopRollCount, 10);

    // Place data raises the stop count; a later setConfig resets the place data.
    reel->setConfig(Json{{"itemCount", 10}});
    reel->setPlaceData(Json{{"2", {3, 7}}});
    EXPECT_EQ(reel->getPlaceByData(3), 2);
    EXPECT_GE(reel->getConfig().stopRollCount, 4);
    reel->setConfig(Json{{"itemCount", 10}});
    EXPECT_EQ(reel->getPlaceByData(3), 1);
    EXPECT_EQ(reel->getConfig().backTime, 0.2);
    reel->setBackTime(std::nullopt);
    // An empty value leaves the time as it is instead of clearing it.
    EXPECT_EQ(reel->getConfig().backTime, 0.2);
    reel->setBackTime(0.5);
    EXPECT_EQ(reel->getConfig().backTime, 0.5);
}

TEST_F(SlotReel, ShortFreePickListsAreReplacedByAllSymbols) {
    auto reel = make(Json(2), Json(3));
    std::vector<int> seen;
    reel->setItemLoadImgHandler([&seen](eng::ImageView&, int symbol, int column, int) {
        if (column == 1) seen.push_back(symbol);
    });
    // Column 1 has a list of two entries for three rows, which is too short. Its symbol 9 lies
    // outside the four items, so using the list anyway would show.
    reel->setConfig(
        Json{{"itemCount", 4},
             {"rawIndexs", Json::array({Json::array({9, 9}), Json::array({2, 2, 2})})}});
    reel->init(Json::array({Json::array({1, 1, 1}), Json::array({1, 1, 1})}));
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_GE(seen[0], 1);  // the hidden top cell came from 1 to 4, not from the short list
    EXPECT_LE(seen[0], 4);
}

TEST_F(SlotReel, InitShowsTheDataAndHidesTheTopCells) {
    reeltest::ErrorCapture errors;
    auto reel = make(Json(2), Json(3));
    reel->setConfig(Json{{"itemCount", 10}});
    reel->setPlaceData(Json{{"2", {5}}});
    std::vector<std::tuple<int, int, int>> loads;
    reel->setItemLoadImgHandler([&loads](eng::ImageView&, int symbol, int column, int index) {
        loads.emplace_back(symbol, column, index);
    });

    reel->init(Json::array({Json::array({1})}));  // another number of columns: quiet
    // The 0 in column 2 is no symbol. This is reported, and no cell is loaded, not even in the
    // valid first column.
    reel->init(Json::array({Json::array({1, 2, 3}), Json::array({0, 1, 1})}));
    EXPECT_TRUE(loads.empty());
    EXPECT_EQ(errors.messages.size(), 1u);
    EXPECT_TRUE(errors.saw(fw::slot::kBadData));

    // Symbol 5 is two high. Column 1 has a whole block in rows 2 and 3, while column 2 shows only
    // the lower half of one in its top row.
    Json data = Json::array({Json::array({1, 5, 5}), Json::array({5, 2, 3})});
    reel->init(data);
    EXPECT_EQ(data[1][0], 5);  // the caller's data stays as it was
    // Two columns of three rows and a hidden cell each.
    ASSERT_EQ(loads.size(), 8u);
    const auto& cells = reel->getAllItems();
    EXPECT_EQ(cells[0][1]->getTag(), 1);
    EXPECT_EQ(cells[0][3]->getTag(), 5);
    EXPECT_EQ(cells[1][0]->getTag(), 5);  // the open block of column 2 grows upward
    EXPECT_FALSE(cells[0][0]->isVisible());
    EXPECT_FALSE(cells[1][0]->isVisible());
    // Of the block 5 over rows 2 and 3 only its bottom cell shows.
    EXPECT_FALSE(cells[0][2]->isVisible());
    EXPECT_TRUE(cells[0][3]->isVisible());
    EXPECT_TRUE(reel->checkNeedPlay(*cells[0][3]));
    // A place is the column and the cell, both from 1 with the hidden cell first, so row 3 is cell
    // 4. The list names the other cells of the block and not the one asked about.
    EXPECT_EQ(reel->getMorePlace(*cells[0][2]), (std::vector<slotRollMorePlace::Place>{{1, 4}}));
    EXPECT_TRUE(reel->getMorePlace(*cells[0][1]).empty());
    // Asking the covered upper cell leads to the bottom cell, the one that is visible and can
    // play.
    EXPECT_EQ(reel->findPointForPlay(*cells[0][2]), (slotRollMorePlace::Place{1, 4}));
}

TEST_F(SlotReel, CellsOfABlockAnchorToDrawTheWholeImage) {
    auto reel = make(Json(1), Json(2));
    reel->setConfig(Json{{"itemCount", 3}});
    reel->setPlaceData(Json{{"2", {2}}});
    reel->setItemLoadImgHandler([](eng::ImageView& cell, int symbol, int, int) {
        // Turns off the sizing by the image, so that the size set next is kept.
        cell.ignoreContentAdaptWithSize(false);
        cell.setContentSize({40, symbol == 2 ? 60.f : 30.f});
    });
    reel->init(Json::array({Json::array({2, 2})}));
    const auto& cells = reel->getAllItems()[0];
    // The image is 60 high over two cells of 30. The lower cell's middle is at 15 / 60 = 0.25 of
    // it and the upper one's at 45 / 60 = 0.75, so the image lands in the same place from either
    // cell.
    EXPECT_FLOAT_EQ(cells[2]->getAnchorPoint().y, 0.25f);
    EXPECT_FLOAT_EQ(cells[1]->getAnchorPoint().y, 0.75f);
    EXPECT_FLOAT_EQ(cells[1]->getAnchorPoint().x, 0.5f);
}

TEST_F(SlotReel, WideBlocksShowFromTheirLeftCell) {
    auto reel = make(Json(4), Json(1));
    reel->setConfig(Json{{"itemCount", 3}});
    // Symbol 3 is three wide and fills columns 2 to 4 here, up to the last one.
    reel->setRawPlaceData(Json{{"3", {3}}});
    reel->init(
        Json::array({Json::array({1}), Json::array({3}), Json::array({3}), Json::array({3})}));
    const auto& cells = reel->getAllItems();
    // Column 3 holds the second part of the block, counted from the left.
    EXPECT_EQ(cells[2][1]->propOr("rawState", 0), 2);
    // The block is played from its left cell: column 2, and cell 2 because the hidden cell is cell
    // 1.
    EXPECT_EQ(reel->findPointForPlay(*cells[2][1]), (slotRollMorePlace::Place{2, 2}));
    EXPECT_TRUE(reel->checkNeedPlay(*cells[1][1]));
    EXPECT_FALSE(reel->checkNeedPlay(*cells[2][1]));
}

TEST_F(SlotReel, ArcAndPerspectiveLeanTheOuterColumns) {
    auto reel = make(Json(3), Json(3));
    reel->setConfig(Json{{"skewX", 10}});
    reel->refreshItemsAngle(2);
    // The middle column is seen straight on, so none of its cells lean.
    for (const auto& cell : reel->getAllItems()[1]) EXPECT_FLOAT_EQ(cell->getSkewX(), 0);
    reel->refreshItemsAngle(1);
    const auto& left = reel->getAllItems()[0];
    EXPECT_GT(left[0]->getSkewX(), 0);       // above the middle
    EXPECT_LT(left[3]->getSkewX(), 0);       // below it
    EXPECT_GT(left[0]->getPositionX(), 20);  // drawn toward the middle column
    reel->refreshItemsAngle(3);
    // The right column mirrors the left one: 20 is the middle of a strip, and its top cell is
    // drawn to the left of it.
    EXPECT_LT(reel->getAllItems()[2][0]->getPositionX(), 20);

    reel->setConfig(Json{{"Scale", 0.2}, {"tabDltx", Json::array({10, 0, -10})}});
    reel->refreshItemsScale(1);
    const float bottomY = left[3]->getPositionY();  // 15 above the strip's bottom
    // This is the height of the topmost cell's middle, 105. With the bottom cell at 15 the size is
    // 1 - 0.2 * 15 / 105, about 0.971, and the sideways shift is 10 * 15 / 105, about 1.43.
    const float h = 30 * 4 - 15;
    EXPECT_FLOAT_EQ(left[3]->getScale(), 1 - 0.2f * bottomY / h);
    EXPECT_FLOAT_EQ(left[3]->getPositionX(), 20 + 10 * bottomY / h);
}

}  // namespace
