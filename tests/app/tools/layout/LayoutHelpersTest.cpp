/*
 * Exercises the fw::tools helpers against a running scene, with time moved on by hand through
 * env.runFor and env.runFrames. Every fixture test starts from a reset process and a fresh empty
 * scene, adds its nodes there and then checks state between steps, so the amount of time run
 * before a check is part of what is tested. Touches go straight to the event dispatcher, and
 * layouts and timelines are small JSON texts written to the writable folder. The polygon test at
 * the end is pure geometry and does without the fixture.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "G.h"
#include "app/tools/LayoutTools.h"
#include "app/tools/ListViewTools.h"
#include "app/tools/NodeHelpers.h"
#include "app/tools/PopupAnimation.h"
#include "engine/base/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "mvc/AppBase.h"
#include "support/TestEnv.h"

namespace {

using eng::Vec2;
namespace tools = fw::tools;

class Helpers : public ::testing::Test {
  protected:
    // The reset comes before startFrame so that nothing from an earlier test is carried into the
    // new frame. env is a member and so is already built when this body runs. Adding its writable
    // folder to the search paths lets the tests load what write() stores under a relative name.
    Helpers() {
        fw::G::resetProcessForTests();
        fw::G::startFrame(fw::G::FrameStart::WithoutLoginScene);
        eng::FileUtils::getInstance().addSearchPath(env.writable(), true);
        scene = eng::Scene::create("test");
        env.director().runWithScene(scene);
    }
    // A destructor body runs before the members are destroyed, so env and scene still exist while
    // the process state is reset.
    ~Helpers() override { fw::G::resetProcessForTests(); }

    // The name must contain a folder: for "anim/once.json" the part before the last slash, "anim",
    // is created first. Without a slash rfind gives npos, and the whole name would be taken as the
    // folder.
    void write(const std::string& name, const std::string& text) {
        auto& files = eng::FileUtils::getInstance();
        files.createDirectory(env.writable() + name.substr(0, name.rfind('/')));
        files.writeStringToFile(text, env.writable() + name);
    }
    eng::NodePtr popup() {
        auto node = eng::Node::create();
        node->setPosition(375, 667);
        scene->addChild(node);
        return node;
    }
    // Both events carry touch id 0 and the same point, and no frame runs between them. Whatever
    // the handlers do at once can therefore be checked right after tap(), before any animation has
    // moved.
    void tap(Vec2 p) {
        env.director().getEventDispatcher().touchBegan(0, p);
        env.director().getEventDispatcher().touchEnded(0, p);
    }

    fwtest::TestEnv env;
    eng::ScenePtr scene;
};

// Without a close callback the backdrop catches touches but does nothing with them. The popup
// starts at scale 0.9 and has reached 1 within a quarter of a second, while the backdrop has its
// opacity of 90 from the start. The scale type still reads 1 after the tap, so no closing has
// begun.
TEST_F(Helpers, OpeningGrowsAndFadesInOverABackdropThatOnlySwallowsTouches) {
    auto node = popup();
    int opened = 0;
    auto backdrop = tools::viewScaleAction(node.get(), [&] { ++opened; });
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(node->getChildByTag(tools::kShelterTag), backdrop.get());
    EXPECT_EQ(backdrop->getColorLayer()->getOpacity(), 90);
    EXPECT_FLOAT_EQ(node->getScale(), 0.9f);
    env.runFor(0.25f);
    EXPECT_EQ(opened, 1);
    EXPECT_FLOAT_EQ(node->getScale(), 1.f);
    EXPECT_EQ(node->getOpacity(), 255);
    tap({10, 10});  // inert: no close
    env.runFor(0.5f);
    EXPECT_EQ(node->propOr<int>(tools::kScaleType, 0), 1);
}

TEST_F(Helpers, ATapOnTheBackdropClosesThePopupThenCallsBack) {
    auto node = popup();
    int closed = 0;
    // The fourth argument is the close callback, and giving one is what makes the backdrop close
    // the popup. The tap removes the backdrop immediately, but the callback waits until the node
    // has shrunk back to 0.9, which is why closed is still 0 straight after the tap.
    tools::viewScaleAction(node.get(), {}, 1, [&] { ++closed; });
    env.runFor(0.25f);
    tap({10, 10});
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(node->getChildByTag(tools::kShelterTag), nullptr);
    env.runFor(0.35f);
    EXPECT_EQ(closed, 1);
    EXPECT_FLOAT_EQ(node->getScale(), 0.9f);
}

TEST_F(Helpers, AClosingPopupIgnoresFurtherAnimations) {
    auto node = popup();
    int calls = 0;
    tools::viewScaleAction(
        node.get(), [&] { ++calls; }, 2);
    // Type 2 closes. Once a close is under way, another close and an opening are both turned away
    // with nullptr, and their callbacks are dropped: three calls are made, yet only the first
    // one's callback counts.
    EXPECT_EQ(tools::viewScaleAction(
                  node.get(), [&] { ++calls; }, 2),
              nullptr);
    EXPECT_EQ(tools::viewScaleAction(
                  node.get(), [&] { ++calls; }, 1),
              nullptr);
    EXPECT_EQ(node->getChildByTag(tools::kShelterTag), nullptr);
    env.runFor(0.5f);
    EXPECT_EQ(calls, 1);
    // The fallback of -1 tells a stored 0 from a missing property, so this proves that the closing
    // mark is still on the node after the animation has ended.
    EXPECT_EQ(node->propOr<int>(tools::kScaleType, -1), 0);
    EXPECT_EQ(tools::viewScaleAction(node.get(), {}, 4), nullptr);
}

TEST_F(Helpers, AShrinkGoesToTheEndNodeOrToTheParentsOrigin) {
    auto node = popup();
    // Type 3 shrinks the node to nothing while moving it. With no end node set, the goal is (0, 0)
    // in the parent's coordinates, wherever the popup stood before.
    tools::viewScaleAction(node.get(), {}, 3);
    env.runFor(1.05f);
    EXPECT_EQ(node->getPosition(), (Vec2{0, 0}));
    EXPECT_FLOAT_EQ(node->getScale(), 0.f);

    auto other = popup();
    auto holder = eng::Node::create();
    holder->setPosition(100, 200);
    scene->addChild(holder);
    auto target = eng::Node::create();
    target->setPosition(10, 20);
    holder->addChild(target);
    tools::setEndNode(*other, target);
    bool done = false;
    tools::viewScaleAction(
        other.get(), [&] { done = true; }, 3);
    env.runFor(1.05f);
    EXPECT_TRUE(done);
    // The target sits at (10, 20) inside a holder at (100, 200), so its place in the scene is
    // (110, 220). The popup is a child of the scene, not of the holder, so the target's position
    // has to be converted before it can serve as a goal.
    EXPECT_TRUE(other->getPosition().fuzzyEquals({110, 220}, 0.01f));
}

TEST_F(Helpers, TimelinesCanRemoveTheirNodeAtTheLastFrameBeforeCallingBack) {
    write("anim/once.json", R"({"root": {}, "timeline": {"duration": 30}})");
    auto node = eng::Node::create();
    scene->addChild(node);
    bool removedFirst = false;
    // The timeline is asked for as .csb although the file on disk is .json. With both flags true
    // the node has already left its parent when the callback runs; the local pointer keeps it
    // alive so that the callback can look at it. With both flags false, as below, the node stays
    // in the scene but ends up hidden.
    auto timeline = tools::createTimeLineWithNode(
        "anim/once.csb", *node, true, true, [&] { removedFirst = node->getParent() == nullptr; });
    // A new timeline stands still at frame 0, so the caller has to start it before any of the
    // end-of-timeline behaviour can happen.
    EXPECT_EQ(timeline->getCurrentFrame(), 0);
    EXPECT_FALSE(timeline->isPlaying());
    timeline->gotoFrameAndPlay(0, false);
    env.runFor(0.6f);
    EXPECT_TRUE(removedFirst);

    auto kept = eng::Node::create();
    scene->addChild(kept);
    auto second = tools::createTimeLineWithNode("anim/once.csb", *kept, false, false);
    second->gotoFrameAndPlay(0, false);
    env.runFor(0.6f);
    EXPECT_EQ(kept->getParent(), scene.get());
    EXPECT_FALSE(kept->isVisible());
    EXPECT_THROW(tools::createTimeLineWithNode("anim/none.csb", *kept, true, false),
                 std::runtime_error);
}

TEST_F(Helpers, CallbacksBindToTheTableOrFallBackToTheViewsSignals) {
    write("ui/two.json", R"({"root": {"children": [
      {"kind": "Button", "name": "a", "ignoreSize": false, "size": [100, 50], "position": [100, 100],
       "callbackName": "onA", "callbackType": "Click"},
      {"kind": "Button", "name": "b", "ignoreSize": false, "size": [100, 50], "position": [300, 100],
       "callbackName": "onB", "callbackType": "Click"}]}})");
    std::vector<std::string> heard;
    // Only "onA" is in the table. "onB" is not found there and so goes to the view's signals,
    // which shows that the choice is made for each callback name and not once for the whole
    // layout.
    tools::WidgetHandlers table{
        {"onA", [&](eng::Widget* w, std::optional<int>) { heard.push_back(w->getName()); }}};
    fw::HasSignals view;
    // The layout names the event: it is raised by name, without a payload.
    auto sub = view.signals.on("onB", [&](const fw::Payload& p) {
        heard.push_back(std::string("signal ") + (p.get<std::tuple<>>() ? "0" : "?"));
    });
    auto root = tools::createCSNodeWithEvent("ui/two.csb", &table, &view.signals);
    scene->addChild(root);
    tap({100, 100});
    tap({300, 100});
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "signal 0"}));
    try {
        tools::createCSNodeWithEvent("ui/none.csb");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "File does not found = ui/none.csb");
    }
}

TEST_F(Helpers, AListViewNeedsBothFunctionsAndSurvivesAFailingCell) {
    EXPECT_EQ(tools::createListView(eng::Size{200, 200}, eng::Size{200, 50}, {},
                                    [] { return std::size_t{3}; }),
              nullptr);
    std::vector<std::size_t> filled;
    // Three cells of height 50 take 150 of the 200 available, so all of them are in view and a
    // reload has to fill each one. The exception for cell 1 is caught within the reload: the cell
    // remains as a child, one line is logged, and cell 2 is still filled.
    auto list = tools::createListView(
        eng::Size{200, 200}, eng::Size{200, 50},
        [&](eng::TableViewCell&, std::size_t i) {
            if (i == 1) throw std::runtime_error("cell 1 is broken");
            filled.push_back(i);
        },
        [] { return std::size_t{3}; });
    ASSERT_NE(list, nullptr);
    scene->addChild(list);
    EXPECT_EQ(list->getChildrenCount(), 0u);  // no data until reloaded
    const std::size_t logged = fw::G::app().getLog().size();
    list->reloadData();
    EXPECT_EQ(filled, (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(list->getChildrenCount(), 3u);
    ASSERT_EQ(fw::G::app().getLog().size(), logged + 1);
    EXPECT_NE(fw::G::app().getLog().back().find("cell 1 is broken"), std::string::npos);
}

TEST_F(Helpers, NumberGoCountsUpToItsEndOnTheFirstFrameAtOrAfterIt) {
    auto node = popup();
    std::vector<std::pair<double, std::optional<bool>>> seen;
    // The callback first runs inside numberGO itself, with the start value and no flag. After that
    // it runs from frames, with false while counting and true exactly once, together with the end
    // value. Nothing more is reported after that, as the unchanged size shows.
    tools::numberGO(node.get(), 0, 100, 1.0, [&](double v, std::optional<bool> f) {
        seen.emplace_back(v, f);
        return false;
    });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], (std::pair<double, std::optional<bool>>{0, std::nullopt}));
    env.runFor(0.5f);
    EXPECT_FALSE(*seen.back().second);
    env.runFor(0.5f);
    EXPECT_EQ(seen.back(), (std::pair<double, std::optional<bool>>{100, true}));
    const std::size_t n = seen.size();
    env.runFor(0.5f);
    EXPECT_EQ(seen.size(), n);

    seen.clear();
    // A duration of 0 still takes one frame: the call reports the start value 5, and the next
    // frame reports 10 with the flag true.
    tools::numberGO(node.get(), 5, 10, 0, [&](double v, std::optional<bool> f) {
        seen.emplace_back(v, f);
        return false;
    });
    env.runFrames(1);
    EXPECT_EQ(seen.back(), (std::pair<double, std::optional<bool>>{10, true}));

    int calls = 0;
    // The first call has no flag, so has_value() is false and calls stays 0. The first frame
    // raises it to 1 and answers true, which ends a count that would otherwise last ten seconds
    // and removes its stop function from the node.
    tools::numberGO(node.get(), 0, 1, 10,
                    [&](double, std::optional<bool> f) { return f.has_value() && ++calls > 0; });
    env.runFor(1.f);
    EXPECT_EQ(calls, 1);  // a true answer ended it
    EXPECT_FALSE(node->hasProp(tools::kStopFunc));
}

TEST_F(Helpers, NodeWalksReachTheWidgetsOwnLook) {
    auto image = eng::ImageView::create("ui/a.png");
    auto child = eng::Node::create();
    image->addChild(child);
    std::vector<eng::Node*> seen;
    // The walk begins with the node itself, goes on to its children and ends with the widget's
    // renderer, which has to be visited as well for a setting to reach what is really drawn.
    tools::ForEachChild(image.get(), [&](eng::Node& n) { seen.push_back(&n); });
    EXPECT_EQ(seen, (std::vector<eng::Node*>{image.get(), child.get(), image->getRenderer()}));
    tools::setGlobalZOrder(image.get(), 7);
    EXPECT_EQ(image->getRenderer()->getGlobalZOrder(), 7.f);
}

TEST(PointInPolygon, InsideOnlyWhereThePolygonIs) {
    const std::vector<Vec2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // At x = 5 the notch lowers the top edge to y = 5, so (5, 8) is outside although it lies
    // within the bounding box. At x = 2 the sloping edge is at y = 8, so (2, 6) is inside.
    const std::vector<Vec2> notch{
        {0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}};  // a V cut from the top
    struct Case {
        // A reference, so square and notch have to outlive the table of cases.
        const std::vector<Vec2>& polygon;
        Vec2 point;
        bool inside;
    };
    const Case cases[] = {
        {square, {5, 5}, true},   {square, {15, 5}, false}, {square, {-1, 5}, false},
        {square, {5, 11}, false}, {notch, {5, 2}, true},    {notch, {5, 8}, false},
        {notch, {2, 6}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tools::inPolygon(c.polygon, c.point), c.inside) << c.point.x << "," << c.point.y;
    }
    EXPECT_FALSE(tools::inPolygon({}, {0, 0}));
}

}  // namespace
