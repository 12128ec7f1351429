// The gallery's checks find what they are meant to find: a screen made to carry each fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/tools/HeadIcon.h"
#include "engine/desktop/DesktopHost.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ScreenFit.h"
#include "gallery/ScreenChecks.h"

namespace {

// Faults of every kind, each on its own widget, and one sound button.
constexpr const char* kFaulty = R"({"root": {"kind": "Node", "name": "root", "size": [750, 1334],
  "children": [
    {"kind": "Button", "name": "fine", "ignoreSize": false, "size": [200, 80],
     "position": [375, 200], "callbackName": "onFine", "callbackType": "Click"},
    {"kind": "Button", "name": "offWindow", "ignoreSize": false, "size": [200, 80],
     "position": [375, 1400]},
    {"kind": "Button", "name": "under", "ignoreSize": false, "size": [200, 80],
     "position": [375, 500]},
    {"kind": "Button", "name": "over", "ignoreSize": false, "size": [200, 80],
     "position": [450, 500]},
    {"kind": "Panel", "name": "deaf", "size": [100, 100], "position": [100, 800],
     "callbackName": "onDeaf", "callbackType": "Click"},
    {"kind": "ImageView", "name": "picture", "image": "nowhere/missing.png", "position": [600, 800]},
    {"kind": "Text", "name": "cramped", "text": "一段放不下的很长很长的文字", "fontSize": 28,
     "ignoreSize": false, "size": [120, 36], "position": [375, 1000]},
    {"kind": "Button", "name": "small", "ignoreSize": false, "size": [80, 40],
     "position": [375, 1100], "children": [
       {"kind": "Text", "name": "caption", "text": "太长的按钮文字", "fontSize": 28,
        "position": [40, 20]}]}
  ]}})";

// Loads the faulty layout into an offscreen host and hands each test the live tree as `root`. The
// constructor cannot stop a test with a fatal assertion, so every test starts with
// ASSERT_TRUE(host). Members are destroyed in reverse order: `director` is declared first so that
// it outlives the host opened on it and the nodes.
class ScreenChecks : public ::testing::Test {
  protected:
    ScreenChecks() {
        eng::DesktopOptions o;
        o.offscreen = true;
        o.audio = false;
        host = eng::DesktopHost::open(director.get(), o);
        scene = eng::Scene::create();
        director->runWithScene(scene);
        root = eng::LayoutLoader::createNodeFromText(kFaulty, "faulty");
        scene->addChild(root);
        // One frame of a sixtieth of a second runs, so the tests start from a scene the director
        // has already stepped.
        director->mainLoop(1.f / 60);
    }
    // Matches any part of any message. Fragments carry the quotes around a name, so "fine" in
    // quotes does not match the callback name onFine.
    bool found(const std::vector<std::string>& problems, const std::string& fragment) const {
        return std::any_of(problems.begin(), problems.end(), [&](const std::string& p) {
            return p.find(fragment) != std::string::npos;
        });
    }

    eng::DirectorScope director;
    std::unique_ptr<eng::DesktopHost> host;
    eng::ScenePtr scene;
    eng::NodePtr root;
};

// "under" and "over" are both 200 wide and sit 75 apart, at x 375 and 450, so the centre of each
// lies within the other. Only the later sibling may win the tap, which is why "over" must not be
// reported as reaching another widget. "offWindow" sits at y 1400 in a layout 1334 high.
TEST_F(ScreenChecks, EachFaultIsReportedOnItsWidgetAndTheSoundButtonIsNot) {
    ASSERT_TRUE(host);
    const auto problems = gallery::checkScreen(*root);
    EXPECT_TRUE(found(problems, "\"offWindow\" has its centre off the window"));
    EXPECT_TRUE(found(problems, "a tap on \"under\" reaches \"over\""));
    EXPECT_TRUE(found(problems, "\"deaf\" calls \"onDeaf\" but takes no touches"));
    EXPECT_TRUE(found(problems, "no image \"nowhere/missing.png\""));
    EXPECT_TRUE(found(problems, "the text of \"cramped\" is cut"));
    EXPECT_TRUE(found(problems, "the text of \"small.caption\""));
    EXPECT_FALSE(found(problems, "\"fine\""));
    EXPECT_FALSE(found(problems, "\"over\" reaches"));
}

// The list stands for the handlers a screen offers. Of the two widgets with a callbackName, "fine"
// is covered by onFine and "deaf" is not, so exactly one problem is due. The widgets that bind
// nothing must add none.
TEST_F(ScreenChecks, AWidgetBindingNoneOfTheScreensEntriesIsReported) {
    ASSERT_TRUE(host);
    const auto problems = gallery::checkBindings(*root, {"onFine"});
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_TRUE(found(problems, "\"deaf\" binds \"onDeaf\""));
    EXPECT_TRUE(gallery::checkBindings(*root, {"onFine", "onDeaf"}).empty());
}

TEST_F(ScreenChecks, ALayoutReachingPastTheWindowIsReported) {
    ASSERT_TRUE(host);
    // No report is expected here although "offWindow" lies past the top edge, so this check does
    // not answer for that stray widget; checkScreen does.
    EXPECT_TRUE(gallery::checkPlacement(*root, {0, 0, 750, 1334}).empty());
    // Moving the root by 200 puts its 750 wide area at 200 to 950, past the right edge at 750.
    root->setPosition(200, 0);
    EXPECT_FALSE(gallery::checkPlacement(*root, {0, 0, 750, 1334}).empty());
}

TEST_F(ScreenChecks, AnAvatarInANodeWithoutASizeIsReported) {
    ASSERT_TRUE(host);
    auto sized = eng::Node::create();
    sized->setName("sizedHead");
    sized->setContentSize({120, 120});
    sized->setPosition(200, 300);
    auto sizeless = eng::Node::create();
    sizeless->setName("head_sp");
    sizeless->setPosition(500, 300);
    // Both nodes get their avatar through the same call, so the missing setContentSize is the
    // difference that the check has to notice.
    for (const auto& icon : {sized, sizeless}) {
        root->addChild(icon);
        fw::tools::cacheClippingHeadIcon(icon, std::string(), "common/box/head_da.png");
    }
    director->mainLoop(1.f / 60);
    const auto problems = gallery::checkHeads(*root);
    EXPECT_TRUE(found(problems, "\"head_sp\" holds an avatar but has no size"));
    EXPECT_FALSE(found(problems, "sizedHead"));

    // A node resized after its avatar was made leaves the avatar at the old size.
    sized->setContentSize({300, 300});
    // The avatar is not made again after the resize, so it still has the measure of the 120 node
    // while the node now says 300.
    EXPECT_TRUE(found(gallery::checkHeads(*root), "the avatar of \"sizedHead\" draws at"));
}

// A view over the whole window that takes every press, with one button; `out` says whether
// the button takes the view away.
eng::NodePtr blockingView(bool out) {
    // The name of the button follows `out`, so a report about the trapped view can be recognised
    // by "help".
    auto view = eng::Layout::create();
    view->setContentSize({750, 1334});
    view->setTouchEnabled(true);
    auto button = eng::Button::create();
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize({200, 80});
    button->setPosition({375, 600});
    button->setName(out ? "close" : "help");
    // The view owns the button and the button keeps the listener. A shared pointer captured here
    // would close a circle, and the view would never be freed.
    std::weak_ptr<eng::Node> weak = view;
    button->addClickEventListener([weak, out](eng::Node*) {
        // The locked pointer keeps the view alive until the listener returns, even if the parent
        // held its last other reference. With `out` false the tap is taken but changes nothing.
        if (auto v = weak.lock(); v && out) v->removeFromParent();
    });
    view->addChild(button);
    return view;
}

// The faulty layout is removed first, so its widgets cannot take the taps meant for the view.
// `view` is shared with the lambdas: `reopen` replaces it, and the checks after a call read
// whichever view is current.
TEST_F(ScreenChecks, AViewThatBlocksTheScreenNeedsATapThatTakesItAway) {
    ASSERT_TRUE(host);
    root->removeFromParent();
    const eng::Rect window = eng::visibleWindow();
    eng::NodePtr view;
    int opened = 0;
    // The old view is removed before the new one is added, so two blocking views never lie on top
    // of each other. The caller gets a plain pointer; `view` and the scene hold the node.
    const auto reopen = [&]() -> eng::Node* {
        if (view) view->removeFromParent();
        view = blockingView(false);
        scene->addChild(view);
        ++opened;
        return view.get();
    };
    // Press and release land on the same point, which makes a click, and the frame after them lets
    // its effects settle before the checker looks.
    const auto tap = [&](eng::Vec2 at) {
        director->getEventDispatcher().touchBegan(0, at);
        director->getEventDispatcher().touchEnded(0, at);
        director->mainLoop(1.f / 60);
    };

    // No way out: its button does nothing, a tap beside it neither.
    reopen();
    const auto trapped = gallery::checkWayOut(*view, window, reopen, tap);
    // The button and the blank spot are both tried, yet a single message must name them together.
    ASSERT_EQ(trapped.size(), 1u);
    EXPECT_TRUE(found(trapped, "no tap leads out of it")) << trapped.front();
    EXPECT_TRUE(found(trapped, "\"help\"")) << trapped.front();
    EXPECT_TRUE(found(trapped, "a tap at")) << trapped.front();
    // The test's own call of `reopen` counts as one, so two means the checker asked for at least
    // one fresh view.
    EXPECT_GE(opened, 2) << "each try on a fresh view";

    // Its close button takes it away.
    view->removeFromParent();
    view = blockingView(true);
    scene->addChild(view);
    // `reopen` builds only views that cannot be closed, so an empty result has to come from the
    // view passed in.
    EXPECT_TRUE(gallery::checkWayOut(*view, window, reopen, tap).empty());
    // `view` still holds the node after its removal, so its parent can be asked for. A reopened
    // view would still have the scene as its parent.
    EXPECT_EQ(view->getParent(), nullptr);

    // A view that lets presses through to the screen beneath needs none.
    auto open = blockingView(false);
    // The button inside stays touchable; only the full-size layout stops taking presses. The cast
    // is to a reference, so a node that is no Widget would throw instead of giving null.
    dynamic_cast<eng::Widget&>(*open).setTouchEnabled(false);
    scene->addChild(open);
    EXPECT_TRUE(gallery::blockedPoints(*open, window).empty());
    EXPECT_TRUE(gallery::checkWayOut(*open, window, reopen, tap).empty());
}

}  // namespace
