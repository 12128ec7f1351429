/*
 * Drives the loading overlay through the free functions that open and close it, stepping time with
 * the test environment and checking what the user would see and touch. Callbacks handed to an
 * overlay append their name to one shared list, so a test can compare both their order and how
 * often they ran. Several tests run on past the overlay's close time to show that a callback
 * already run does not come again. Touches are checked by counting the clicks that reach a button
 * under the overlay.
 */
#include <string>
#include <vector>

#include "BoxFixture.h"
#include "app/public/LoadingView.h"
#include "app/tools/UnloginBox.h"

namespace {

using fw::LoadingView;
namespace tools = fw::tools;

class LoadingOverlayTest : public boxtest::BoxFixture {
  protected:
    // An overlay still open leaves with the director, after this test's fields.
    ~LoadingOverlayTest() override { scene->removeAllChildren(); }
    // The returned function keeps a copy of the name but only a pointer to the fixture. It may run
    // as late as the destructor body, which comes before the fields are destroyed, but no later.
    std::function<void()> note(const std::string& what) {
        return [this, what] { calls.push_back(what); };
    }
    std::vector<std::string> calls;
};

TEST_F(LoadingOverlayTest, BlocksAtOnceShowsAfterASecondAndClosesItselfAfter30) {
    int beneath = 0;
    // The counter lies exactly where the taps go, so its number tells whether the overlay let a
    // touch through.
    counter({60, 60}, beneath);
    tools::loading(std::nullopt, std::nullopt, note("closed"));
    LoadingView* view = tools::loadingView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getLocalZOrder(), 99999);
    EXPECT_EQ(view->getPosition(), (eng::Vec2{375, 667}));
    EXPECT_TRUE(tools::getLoading());
    EXPECT_NE(fw::ViewRegistry::find(LoadingView::kPath), nullptr);

    // At 0.9 s the overlay is still invisible and already swallows the tap; 0.2 s later, at 1.1 s,
    // it shows.
    env.runFor(0.9f);
    EXPECT_FALSE(view->isVisible());
    tap({60, 60});
    EXPECT_EQ(beneath, 0);
    env.runFor(0.2f);
    EXPECT_TRUE(view->isVisible());

    // This brings the total to 0.9 + 0.2 + 28 = 29.1 s, just short of the limit; the next second
    // takes it to 30.1 s and over. From then on the view pointer is not used again.
    env.runFor(28.f);
    EXPECT_TRUE(calls.empty());
    env.runFor(1.f);
    EXPECT_EQ(calls, std::vector<std::string>{"closed"});
    EXPECT_FALSE(tools::getLoading());
    tap({60, 60});
    EXPECT_EQ(beneath, 1);
}

TEST_F(LoadingOverlayTest, ACloseTimeAbove10000IsCutTo10000) {
    tools::loading(20000.f, std::nullopt, note("closed"));
    EXPECT_EQ(tools::loadingView()->getCloseSeconds(), 10000.f);
    env.runFrames(1);  // the first frame of an action only starts it
    // A single step of 9999 stays below the limit of 10000, and two more steps of 1 pass it. With
    // the requested 20000 the overlay would still be open then.
    env.runFrames(1, 9999.f);
    EXPECT_TRUE(tools::getLoading());
    env.runFrames(2, 1.f);
    EXPECT_FALSE(tools::getLoading());
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(LoadingOverlayTest, ASecondOverlayClosesTheFirstWhoseCallbackRunsThen) {
    tools::loading(std::nullopt, std::nullopt, note("first"));
    LoadingView* first = tools::loadingView();
    // Held here so that the second overlay cannot be made at the first one's address.
    std::shared_ptr<eng::Node> held;
    for (const auto& child : scene->getChildren()) {
        if (child.get() == first) held = child;
    }
    ASSERT_TRUE(held);
    tools::loading(std::nullopt, std::nullopt, note("second"));
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    EXPECT_NE(tools::loadingView(), first);
    // Each successful cast adds 1. The first overlay is still alive through the held pointer, but
    // it no longer counts because it has left the scene's children.
    std::size_t overlays = 0;
    for (const auto& child : scene->getChildren()) {
        overlays += dynamic_cast<LoadingView*>(child.get()) != nullptr;
    }
    EXPECT_EQ(overlays, 1u);
}

TEST_F(LoadingOverlayTest, ClosingRunsTheOverlaysCallbackFirstThenTheGivenOneEachOnce) {
    tools::loading(std::nullopt, std::nullopt, note("own"));
    tools::closeLoading(note("given"));
    EXPECT_EQ(calls, (std::vector<std::string>{"own", "given"}));
    EXPECT_FALSE(tools::getLoading());
    // Runs past the default 30 s, so a timer left over from the closed overlay would show up as a
    // third entry.
    env.runFor(31.f);
    EXPECT_EQ(calls.size(), 2u);

    // Without an overlay, or after it closed itself, the given callback runs at once.
    calls.clear();
    tools::closeLoading(note("none"));
    tools::loading(1.f, std::nullopt, note("timed out"));
    env.runFor(1.5f);
    tools::closeLoading(note("after"));
    EXPECT_EQ(calls, (std::vector<std::string>{"none", "timed out", "after"}));
}

TEST_F(LoadingOverlayTest, ReplacingTheSceneStillRunsTheCallbackOnceAndLetsTouchesThrough) {
    tools::loading(std::nullopt, std::nullopt, note("left"));
    auto next = eng::Scene::create("next");
    env.director().replaceScene(next);
    // The overlay is not closed by hand here: leaving with its scene is what runs the callback.
    env.runFrames(2);
    EXPECT_EQ(calls, std::vector<std::string>{"left"});
    int clicks = 0;
    auto button = eng::Button::create();
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize({100, 100});
    button->setPosition({60, 60});
    button->addClickEventListener([&clicks](eng::Node*) { ++clicks; });
    next->addChild(button);
    tap({60, 60});
    EXPECT_EQ(clicks, 1);
    // The old overlay's 30 s are over by now; a second entry would mean its timer had survived the
    // scene.
    env.runFor(31.f);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(LoadingOverlayTest, TheViewDimsTheWholeScreenAndLoopsItsAnimation) {
    tools::loading();
    LoadingView* view = tools::loadingView();
    eng::Node* root = view->getResourceNode();
    ASSERT_NE(root, nullptr);
    eng::Node* spinner = root->getChildByName("spinner");
    ASSERT_NE(spinner, nullptr);
    env.runFor(1.5f);  // the 60-frame turn is past its end once
    // After 1.5 s a looping spinner is about halfway through its second turn, so the angle lies
    // strictly between 0 and 360. An animation that ran once would rest at its end.
    const float turned = spinner->getRotation();
    EXPECT_GT(turned, 0.f);
    EXPECT_LT(turned, 360.f);
    // The shade is recognised by its size and its opacity of 180, as the test has no name to look
    // it up by.
    bool shaded = false;
    for (const auto& child : view->getChildren()) {
        if (child->getContentSize() == eng::Size{750, 1334} && child->getOpacity() == 180) {
            shaded = true;
        }
    }
    EXPECT_TRUE(shaded);
}

}  // namespace
