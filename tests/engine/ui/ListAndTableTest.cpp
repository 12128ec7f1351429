/*
 * Checks three scrolling containers by their geometry and by what a user's touch does to them. The
 * tests put a container in the scene that the fixture runs, then compare positions and sizes in
 * coordinates where y grows upward, so the first item has the highest y. The table tests also
 * watch the data source, whose lambdas note which indices were asked for and how many cells came
 * back for reuse.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/TableView.h"

namespace {

using eng::Size;
using eng::Vec2;

class Lists : public uitest::UiTest {
  protected:
    static eng::NodePtr box(float w, float h) {
        auto n = eng::Node::create();
        n->setContentSize({w, h});
        return n;
    }
};

// Heights and margins add up to 100 + 10 + 150 + 10 + 120 = 390. From that top the items sit at
// 390 - 100 = 290, then 290 - 10 - 150 = 130, then 130 - 10 - 120 = 0. Inserting at index 1 pushes
// the item already there down.
TEST_F(Lists, AListViewStacksItsItemsFromTheTopWithMargins) {
    auto list = eng::ListView::create();
    list->setContentSize({200, 300});
    list->setItemsMargin(10);
    scene->addChild(list);
    auto a = box(200, 100), b = box(200, 150), c = box(200, 120);
    list->pushBackCustomItem(a);
    list->pushBackCustomItem(c);
    list->insertCustomItem(b, 1);
    EXPECT_EQ(list->getInnerContainerSize(), (Size{200, 390}));
    EXPECT_EQ(a->getPosition(), (Vec2{0, 290}));
    EXPECT_EQ(b->getPosition(), (Vec2{0, 130}));
    EXPECT_EQ(c->getPosition(), (Vec2{0, 0}));
    EXPECT_EQ(list->getIndex(b.get()), 1);

    // The two items left need 150 + 10 + 120 = 280, less than the view's 300, so the inner
    // container stays at 300 and the first item sits at 300 - 150 = 150.
    list->removeItem(0);
    EXPECT_EQ(list->getItemCount(), 2u);
    EXPECT_EQ(list->getInnerContainerSize(), (Size{200, 300}));
    EXPECT_EQ(b->getPosition(), (Vec2{0, 150}));
}

TEST_F(Lists, APageViewSettlesOnThePageADragReaches) {
    auto pages = eng::PageView::create();
    pages->setContentSize({300, 400});
    scene->addChild(pages);
    // The pages are made 1 by 1 on purpose: the view must stretch them to its own size.
    for (int i = 0; i < 3; ++i) pages->addPage(box(1, 1));
    EXPECT_EQ(pages->getPages()[1]->getContentSize(), (Size{300, 400}));
    int turns = 0;
    pages->addEventListener([&](eng::Node*, int type) { turns += type == 0; });

    drag({250, 200}, {100, 200});  // half a page to the left
    env.runFor(0.5f);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    EXPECT_EQ(pages->getInnerContainerPosition(), (Vec2{-300, 0}));
    // A drag of 30 out of 300 springs back to page 1, and settling on the same page must not count
    // as another turn.
    drag({150, 200}, {120, 200});  // too little to turn
    env.runFor(0.5f);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    EXPECT_EQ(turns, 1);
}

class Table : public uitest::UiTest {
  protected:
    Table() {
        eng::TableView::DataSource source;
        source.numberOfCells = [this](eng::TableView&) { return count; };
        source.cellSizeForIndex = [](eng::TableView&, std::size_t) { return Size{200, 50}; };
        source.cellAtIndex = [this](eng::TableView& t, std::size_t i) {
            // A null result means there is no cell to reuse, so a new one has to be made.
            auto cell = t.dequeueCell();
            if (cell)
                ++reused;
            else
                cell = eng::TableViewCell::create();
            filled.push_back(i);
            return cell;
        };
        table = eng::TableView::create(source, {200, 200});
        scene->addChild(table);
    }

    std::size_t count = 100;
    int reused = 0;
    std::vector<std::size_t> filled;
    eng::TableViewPtr table;
};

TEST_F(Table, OnlyCellsInSightExistAndScrolledOutOnesAreReused) {
    table->reloadData();
    EXPECT_EQ(filled, (std::vector<std::size_t>{0, 1, 2, 3}));
    EXPECT_EQ(table->getInnerContainerSize(), (Size{200, 5000}));
    EXPECT_EQ(table->cellAtIndex(0)->getPosition(), (Vec2{0, 4950}));

    // The lowest offset is 200 - 5000 = -4800. Moving 125 up hides two and a half cells of 50, so
    // cells 2 to 6 show; cells 0 and 1 are recycled for two of the three new ones.
    table->setContentOffset({0, table->minContainerOffset().y + 125});
    EXPECT_EQ(table->visibleCells().front()->getIdx(), 2);
    EXPECT_EQ(table->visibleCells().back()->getIdx(), 6);
    EXPECT_EQ(table->cellAtIndex(0), nullptr);
    EXPECT_EQ(reused, 2);

    table->setContentOffset({0, 0});  // the bottom: the last cells
    EXPECT_EQ(table->visibleCells().back()->getIdx(), 99);
    EXPECT_LE(table->getChildrenCount(), 5u);
}

TEST_F(Table, ReloadAsksAgainAndKeepsFewCells) {
    table->reloadData();
    // The source reads count through the fixture, so the table learns of the change at the next
    // reload.
    count = 2;
    filled.clear();
    table->reloadData();
    EXPECT_EQ(filled, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(table->getChildrenCount(), 2u);
    // Four cells were in use before the reload and two are needed after it, which leaves two in
    // the queue.
    EXPECT_EQ(table->reuseQueueSize(), 2u);
    EXPECT_EQ(table->getInnerContainerSize(), (Size{200, 200}));
    EXPECT_EQ(table->cellAtIndex(0)->getPosition(), (Vec2{0, 150}));
}

// Cell 0 covers y 150 to 200 of the view and cell 1 covers 100 to 150, so a tap at y 120 belongs
// to index 1.
TEST_F(Table, ATapOnACellReachesTheDelegate) {
    table->reloadData();
    long touched = -1;
    table->setDelegate({[&](eng::TableView&, eng::TableViewCell& c) { touched = c.getIdx(); }, {}});
    tap({50, 120});  // the third cell from the top
    EXPECT_EQ(touched, 1);
}

}  // namespace
