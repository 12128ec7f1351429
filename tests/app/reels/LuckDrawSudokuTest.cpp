/*
 * Checks the prize ring: cells placed around a centre, a light that moves over them, and a centre
 * showing either progress or a ready button. The fixture builds a small node tree as the template
 * and hands it to LuckDrawSudoku with the cell data and text formatters. Cells are numbered from
 * 1, and a light of 0 means that none is lit. The tests on movement advance the engine frame by
 * frame and also count the sound played when the light moves.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "G.h"
#include "ReelSupport.h"
#include "app/tools/LuckDrawSudoku.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "support/TestEnv.h"

namespace {

using eng::Json;
using fw::LuckDrawSudoku;

class Ring : public ::testing::Test {
  protected:
    Ring() { env.director().runWithScene(scene); }

    // The draw area of the cash draw: cells of 174 × 174 in a 522 × 522 container.
    std::shared_ptr<LuckDrawSudoku> make(std::vector<LuckDrawSudoku::CellData> cells) {
        auto area = eng::Layout::create();
        auto list = eng::Layout::create();
        auto item = eng::Layout::create();
        auto light = eng::ImageView::create();
        light->setName("light");
        light->setOpacity(0);
        auto icon = eng::ImageView::create();
        icon->setName("icon");
        auto content = eng::Text::create();
        content->setName("content");
        auto tip = eng::Layout::create();
        tip->setName("tip");
        auto text = eng::Text::create();
        text->setName("text");
        tip->addChild(text);
        for (const eng::NodePtr& n :
             {eng::NodePtr(light), eng::NodePtr(icon), eng::NodePtr(content), eng::NodePtr(tip)})
            item->addChild(n);
        area->addChild(list);
        area->addChild(item);
        scene->addChild(area);
        LuckDrawSudoku::Data data;
        data.cells = std::move(cells);
        data.tip = [](const Json& v) { return "x" + eng::json::dump(v); };
        data.content = [](const Json& v) { return eng::json::dump(v) + "元"; };
        // Takes two whole numbers, the percent and its hundredths, so 12.5 is written as 12 and
        // 50.
        data.perfmt = "进度:%2d.%02d％";
        data.size = {522, 522};
        // Maps a cell's place in units of one cell to the container: x becomes 174 · x + 261, and
        // y likewise. The centre (0, 0) lands on (261, 261), and one step to the right on (435,
        // 261).
        data.transform = {174, 0, 0, 174, 261, 261};
        auto ring = LuckDrawSudoku::create({item, list, area}, std::move(data));
        // Kept for the test to look at; a second call replaces it with the newer ring's area.
        this->area = area;
        return ring;
    }

    // Cell 1 has a badge and an icon but no content; cells 2 to 8 hold 100 to 700, so cell n holds
    // (n - 1) × 100.
    static std::vector<LuckDrawSudoku::CellData> eight() {
        std::vector<LuckDrawSudoku::CellData> cells(8);
        cells[0].tip = 3;
        cells[0].icon = "luck/special.png";
        for (int i = 1; i < 8; ++i) cells[static_cast<std::size_t>(i)].content = i * 100;
        return cells;
    }

    // Takes the cell number counted from 1. Returns null when the cell has no such node or the
    // node isn't a text, which the tests use to prove that a part was left out.
    static eng::Text* text(const LuckDrawSudoku& ring, int cell, const char* name) {
        return dynamic_cast<eng::Text*>(
            ring.items()[static_cast<std::size_t>(cell - 1)].node->findDescendant(name));
    }

    int sounds() { return frame.played("sound/sudoku.mp3"); }

    fwtest::TestEnv env;
    reeltest::GameFrame frame;
    eng::ScenePtr scene = eng::Scene::create();
    std::shared_ptr<eng::Layout> area;
};

TEST_F(Ring, CellsStandAroundTheCentreInRingOrder) {
    auto ring = make(eight());
    ASSERT_EQ(ring->items().size(), 8u);
    // Starts above the centre and goes round clockwise, with y pointing up. The coordinates are
    // 261 and 261 ± 174, so 87 and 435.
    const std::vector<eng::Vec2> expected = {{261, 435}, {435, 435}, {435, 261}, {435, 87},
                                             {261, 87},  {87, 87},   {87, 261},  {87, 435}};
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(ring->items()[i].node->getPosition(), expected[i]);
    EXPECT_EQ(ring->node()->getContentSize(), (eng::Size{522, 522}));
    EXPECT_EQ(area->getChildrenCount(), 1u);  // the template is gone
    EXPECT_EQ(ring->light(), 0);
    EXPECT_EQ(ring->items()[0].light->getOpacity(), 0);

    // The badge of cell 1 pulses above the others; the other cells have none.
    auto* tip = ring->items()[0].node->findDescendant("tip");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(text(*ring, 1, "text")->getString(), "x3");
    EXPECT_EQ(ring->items()[0].node->getLocalZOrder(), 1);
    EXPECT_EQ(text(*ring, 1, "content"), nullptr);
    EXPECT_EQ(ring->items()[1].node->findDescendant("tip"), nullptr);
    EXPECT_EQ(text(*ring, 3, "content")->getString(), "200元");
    // The answer is a cell number, not an index: 200 is the content of items()[2], which is cell
    // 3. As numbers start at 1, 0 is free to mean not found.
    EXPECT_EQ(ring->find(200), 3);
    EXPECT_EQ(ring->find(999), 0);

    std::vector<LuckDrawSudoku::CellData> placed(2);
    // A place given with the cell overrides the ring order and goes through the same transform:
    // 0.5 × 174 + 261 = 348.
    placed[1].pos = eng::Vec2{0.5f, 0};
    auto own = make(placed);
    EXPECT_EQ(own->items()[1].node->getPosition(), (eng::Vec2{348, 261}));
}

TEST_F(Ring, LightingFadesAndSoundsOnlyWhenAnimated) {
    auto ring = make(eight());
    ring->setLight(1);
    EXPECT_EQ(ring->items()[0].light->getOpacity(), 255);
    EXPECT_EQ(sounds(), 0);
    ring->setLight(1, true);  // already lit
    EXPECT_EQ(sounds(), 0);
    ring->setLight(2, true);
    EXPECT_EQ(ring->light(), 2);
    ring->setLight(0, true);
    EXPECT_EQ(ring->light(), 0);
    // One sound for the move from 1 to 2 and one for putting 2 out. Lighting the cell that was
    // already lit made none.
    EXPECT_EQ(sounds(), 2);
    env.runFor(0.5f);
    EXPECT_EQ(ring->items()[0].light->getOpacity(), 0);
    EXPECT_EQ(ring->items()[1].light->getOpacity(), 0);
}

TEST_F(Ring, TheCentreShowsTheProgressOrTheReadyButton) {
    auto ring = make(eight());
    ring->ldbar = eng::Layout::create();
    auto bar = eng::Layout::create();
    // No percentage is negative, so -1 shows that a setter hasn't been called.
    double barValue = -1, flashValue = -1;
    ring->ldper = {bar, [&](double v) { barValue = v; }};
    // The flash has a setter but no node; the value must still reach the setter.
    ring->ldflash = {nullptr, [&](double v) { flashValue = v; }};
    ring->ldbtn = eng::Layout::create();
    auto label = eng::Text::create();
    ring->perlab = label;
    auto column = eng::Layout::create();
    // The marker's height follows its parent's: 12.5 % of 200 is 25.
    column->setContentSize({10, 200});
    auto marker = eng::Layout::create();
    column->addChild(marker);
    ring->perani = marker;
    auto anim = eng::Timeline::create();
    anim->setDuration(30);
    // The timeline has to be attached to the button before the ring can start it.
    ring->ldbtn->runAction(anim);
    ring->btnAni = anim;

    ring->setPercent(12.5);
    EXPECT_EQ(label->getString(), "进度:12.50％");
    EXPECT_FLOAT_EQ(marker->getPositionY(), 25);
    ring->setPercent(99.5);
    EXPECT_TRUE(ring->ldbar->isVisible());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(ring->ldbtn->isVisible());
    EXPECT_EQ(barValue, 99.5);
    EXPECT_EQ(flashValue, 99.5);
    EXPECT_EQ(label->getString(), "进度:99.50％");
    EXPECT_FALSE(anim->isPlaying());

    ring->setPercent(100);
    EXPECT_FALSE(ring->ldbar->isVisible());
    EXPECT_TRUE(ring->ldbtn->isVisible());
    EXPECT_TRUE(anim->isPlaying());
    // The animation starts from its first frame when the button appears.
    EXPECT_EQ(anim->getCurrentFrame(), 0);
    ring->setPercent(0);
    EXPECT_FALSE(marker->isVisible());
    // Cutting off the fraction after multiplying would show 12.28.
    ring->setPercent(12.29);  // 0.29 × 100 lies a hair below 29 in binary
    EXPECT_EQ(label->getString(), "进度:12.29％");
}

TEST_F(Ring, TheLightStopsOnItsTargetAfterTheTime) {
    auto ring = make(eight());
    ring->setLight(6);
    double stopped = -1, called = -1;
    double now = 0;
    ASSERT_NE(ring->scrollLight(6, 8,
                                [&](int index) {
                                    EXPECT_EQ(index, 6);
                                    called = now;
                                }),
              nullptr);
    env.runFor(0.5f);
    EXPECT_NE(ring->light(), 6);  // starting on the target does not stop there
    // Counts the half second already run, so that the time starts with the scroll and not with the
    // loop.
    now = 0.5;
    // Stops after 30 seconds, so a light that never calls back fails the test instead of hanging
    // it.
    while (called < 0 && now < 30) {
        env.runFrames(1);
        now += 1.0 / 60;
        // Notes the first frame, from second 8 on, in which the light is on the target. Earlier
        // passes over cell 6 don't count.
        if (stopped < 0 && now >= 8 && ring->light() == 6) stopped = now;
    }
    ASSERT_GE(stopped, 8);
    EXPECT_LT(stopped, 10);
    // The callback comes 1.6 seconds after the light stops. It reads the time before the loop adds
    // the current frame, so the two may differ by a frame or so; hence the tolerance of two.
    EXPECT_NEAR(called - stopped, 1.6, 2.0 / 60);
    EXPECT_EQ(ring->light(), 6);
    EXPECT_GT(sounds(), 20);
}

TEST_F(Ring, ATargetOutsideTheRingIsRefused) {
    // Collects the reported errors; each refused call must add one.
    reeltest::ErrorCapture errors;
    auto ring = make(eight());
    // With eight cells the valid targets are 1 to 8, so 0 and 9 lie just outside on either side.
    EXPECT_EQ(ring->scrollLight(0, 2, {}), nullptr);
    EXPECT_EQ(ring->scrollLight(9, 2, {}), nullptr);
    EXPECT_EQ(errors.messages.size(), 2u);
    EXPECT_EQ(ring->node()->getNumberOfRunningActions(), 0u);
}

}  // namespace
