/*
 * Checks that turning the mouse wheel scrolls the list under the pointer and disturbs nothing
 * else. Each test places lists in the scene, sends a turn at a point and compares the inner
 * container's position before and after. No frames are run in between, so the move has to be
 * complete when the call returns. The return value tells whether a list was found that could move
 * that way, and a turn must not leave a press or a click behind on buttons.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/WheelScroll.h"

namespace {

using eng::ScrollView;
using eng::Size;
using eng::Vec2;
using Direction = ScrollView::Direction;

class Wheel : public uitest::UiTest {
  protected:
    // A 200 × 300 view at (100, 100) over content of the given size, starting at its top.
    std::shared_ptr<ScrollView> list(Direction d, Size inner, eng::Node* parent = nullptr) {
        auto v = ScrollView::create();
        v->setDirection(d);
        v->setContentSize({200, 300});
        // Content taller than the view starts at a negative y: 300 - 900 = -600 shows its top.
        v->setInnerContainerSize(inner);
        v->setPosition(100, 100);
        (parent ? parent : scene.get())->addChild(v);
        return v;
    }
    bool turn(Vec2 at, Vec2 notches) { return eng::wheel::turn(env.director(), at, notches); }

    // The centre of a view made by list: 100 + 200 / 2 and 100 + 300 / 2.
    const Vec2 inside{200, 250};
};

TEST_F(Wheel, ATurnMovesTheListUnderThePointerAsADragOfOneStepDoes) {
    // Content moves up, to a larger y, to show what lies below it, and left, to a smaller x, to
    // show what lies to the right.
    struct Case {
        const char* what;
        Direction direction;
        Size inner;
        Vec2 notches;
        Vec2 moved;  // of the inner position, from where the list starts
    };
    const float step = eng::wheel::kStep;
    const Case cases[] = {
        {"toward the user shows what lies below",
         Direction::VERTICAL,
         {200, 900},
         {0, -1},
         {0, step}},
        {"two notches go twice as far", Direction::VERTICAL, {200, 900}, {0, -2}, {0, 2 * step}},
        {"away from the user at the top stays at the top",
         Direction::VERTICAL,
         {200, 900},
         {0, 1},
         {0, 0}},
        {"a sideways list takes a vertical turn sideways",
         Direction::HORIZONTAL,
         {900, 300},
         {0, -1},
         {-step, 0}},
        {"a sideways turn moves a list of both ways sideways",
         Direction::BOTH,
         {900, 900},
         {1, 0},
         {-step, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto v = list(c.direction, c.inner);
        const Vec2 start = v->getInnerContainerPosition();
        EXPECT_TRUE(turn(inside, c.notches));
        EXPECT_EQ(v->getInnerContainerPosition() - start, c.moved);
        // A list left behind would still be under the pointer in the next case.
        v->removeFromParent();
    }
}

TEST_F(Wheel, AButtonInTheListUnderThePointerIsNotTappedByATurn) {
    auto v = list(Direction::VERTICAL, {200, 900});
    auto row = eng::Button::create();
    // As tall as the whole content, so the pointer is over the button wherever the list stands.
    row->setContentSize({200, 900});
    row->setAnchorPoint({0, 0});
    v->addChild(row);
    int taps = 0;
    row->addClickEventListener([&](eng::Node*) { ++taps; });

    EXPECT_TRUE(turn(inside, {0, -1}));
    EXPECT_EQ(taps, 0);
    // The turn must leave no scrolling in progress, or the tap that follows could be taken for
    // part of it.
    EXPECT_FALSE(v->isScrolling());
    tap(inside);  // the next tap is an ordinary one
    EXPECT_EQ(taps, 1);
}

TEST_F(Wheel, NothingMovesWhereNoListUnderThePointerCanScrollThatWay) {
    auto shortList = list(Direction::VERTICAL, {200, 300});
    EXPECT_FALSE(turn(inside, {0, -1})) << "content no taller than the view";
    // The content is taller than the view, but this list moves sideways only and its content is no
    // wider than the view's 200.
    auto sideways = list(Direction::HORIZONTAL, {200, 900});
    EXPECT_FALSE(turn(inside, {0, -1})) << "a sideways list with nothing beside";
    sideways->removeFromParent();

    auto tall = list(Direction::VERTICAL, {200, 900});
    tall->setVisible(false);
    EXPECT_FALSE(turn(inside, {0, -1})) << "hidden";
    tall->setVisible(true);
    // The view begins at (100, 100), so this point lies outside it.
    EXPECT_FALSE(turn({50, 50}, {0, -1})) << "beside it";

    auto button = eng::Button::create();
    button->setContentSize({100, 100});
    button->setPosition(50, 600);
    int presses = 0;
    // Counts touch events of all kinds, so even a press that is cancelled at once would show.
    button->addTouchEventListener([&](eng::Node*, eng::Widget::TouchEventType) { ++presses; });
    scene->addChild(button);
    EXPECT_FALSE(turn({50, 600}, {0, -1}));
    EXPECT_EQ(presses, 0) << "no press where nothing scrolls";
}

// The cover is in front and takes the touch, so the list behind must not move although it has room
// to scroll.
TEST_F(Wheel, APopupOverTheListKeepsItStill) {
    auto v = list(Direction::VERTICAL, {200, 900});
    const Vec2 start = v->getInnerContainerPosition();
    auto cover = eng::Layout::create();  // a backdrop that swallows every touch
    cover->setContentSize({750, 1334});
    cover->setTouchEnabled(true);
    scene->addChild(cover, 10);

    turn(inside, {0, -1});
    EXPECT_EQ(v->getInnerContainerPosition(), start);
}

TEST_F(Wheel, TheInnerListOfTwoTakesTheTurnWhenItCanMoveThatWay) {
    auto outer = list(Direction::VERTICAL, {200, 900});
    // The helper's size and place suit a list that stands alone, so they are set again for a row
    // 100 high.
    auto inner = list(Direction::HORIZONTAL, {900, 100}, outer.get());
    inner->setContentSize({200, 100});
    inner->setInnerContainerSize({900, 100});
    inner->setPosition(0, 600);  // the top row of the outer list
    // The outer list starts out showing 600 to 900 of its content, so the inner one is in sight,
    // and this is the middle of it.
    const Vec2 onInner = inner->convertToWorldSpace({100, 50});
    const Vec2 outerStart = outer->getInnerContainerPosition();

    // Both lists could follow a vertical turn, the inner one sideways. The inner one wins and the
    // outer one stays where it was.
    EXPECT_EQ(eng::wheel::scrollViewAt(*scene, onInner, {0, -1}), inner.get());
    turn(onInner, {0, -1});
    EXPECT_EQ(inner->getInnerContainerPosition(), (Vec2{-eng::wheel::kStep, 0}));
    EXPECT_EQ(outer->getInnerContainerPosition(), outerStart);
}

}  // namespace
