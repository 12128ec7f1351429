/*
 * Opens small views over layouts written to a temporary folder and checks what the view base class
 * does for them: binding buttons to handlers, click sounds, opening and closing, adverts,
 * subscriptions, marquees and placement. The fixture starts the program afresh for each test,
 * writes the shared panel layout and runs an empty scene; a test then opens a view, sends touches
 * straight to the event dispatcher and reads what the view recorded. Sounds go to a recording
 * backend, so clicks are counted and not heard. Layout files must be written before a view is
 * made, since making it loads them, and time moves only when the test runs it.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "G.h"
#include "app/manager/AdsTools.h"
#include "app/tools/PopupAnimation.h"
#include "app/widgets/MyAudio.h"
#include "app/widgets/RollBarWidget.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/FileUtils.h"
#include "engine/ui/Button.h"
#include "mvc/AppBase.h"
#include "mvc/ViewBase.h"
#include "support/TestEnv.h"

namespace {

// Events of these tests only.
const fw::Event<> kA{"test.views.a"};
const fw::Event<> kB{"test.views.b"};

using fw::EventArgs;
using fw::ViewBase;
using Recorder = eng::audio::BackendScope<eng::RecordingAudioBackend>;

// The panel is 750 by 1334 and centred at 375, 667, so its lower left corner is at 0, 0 and the
// buttons' positions are also the points to tap. The buttons differ in one thing each: a negative
// tag, a tag of zero, a touch callback, and a callback name that no view registers. The empty
// nodePopup is where added layers must land.
constexpr const char* kPanel = R"({"root": {"kind": "Panel", "name": "root", "size": [750, 1334],
  "anchor": [0.5, 0.5], "position": [375, 667], "children": [
    {"kind": "Button", "name": "silent", "tag": -1, "ignoreSize": false, "size": [100, 60],
     "position": [100, 100], "callbackName": "onSilent", "callbackType": "Click"},
    {"kind": "Button", "name": "loud", "tag": 0, "ignoreSize": false, "size": [100, 60],
     "position": [300, 100], "callbackName": "onLoud", "callbackType": "Click"},
    {"kind": "Button", "name": "touchy", "ignoreSize": false, "size": [100, 60],
     "position": [500, 100], "callbackName": "onTouchy", "callbackType": "Touch"},
    {"kind": "Button", "name": "other", "ignoreSize": false, "size": [100, 60],
     "position": [100, 300], "callbackName": "noSuchHandler", "callbackType": "Click"},
    {"kind": "Node", "name": "nodePopup"}]}})";

// A view over the panel, recording what its handlers hear.
class PanelView : public ViewBase {
  public:
    PanelView(std::string name, std::string path) : ViewBase(std::move(name), std::move(path)) {
        // The name ends in csb while the fixture writes panel.json: the view base finds the JSON
        // layout under the same stem, and removing that file makes the load fail.
        RESOURCE_FILENAME = "ui/panel.csb";
        handle("onSilent", [this](const HandlerCall&) { calls.push_back("silent"); });
        handle("onLoud", [this](const HandlerCall& c) {
            // The plus sign marks a call that brought arguments, which a tap does not and
            // callEventFunc can.
            calls.push_back(c.args.empty() ? "loud" : "loud+");
        });
        // A touch that arrived without a state would be recorded as -1, so it shows up in the
        // comparison instead of passing for a phase.
        handle("onTouchy",
               [this](const HandlerCall& c) { states.push_back(c.state.value_or(-1)); });
    }
    // Reached by clicks whose callback name has no registered handler, such as the panel's last
    // button.
    void onButtonClickedEvent(eng::Widget*) override { calls.push_back("fallback"); }

    std::vector<std::string> calls;
    std::vector<int> states;
};

// Throws from its creation hook, to show how much of the opening survives a failure there.
class FailingView : public PanelView {
  public:
    using PanelView::PanelView;
    void onCreate(const EventArgs&) override { throw std::runtime_error("broken view"); }
};

// Inherits the handlers PanelView registers and adds a table with an entry of the same name, so a
// recorded "table" proves which of the two is asked.
class TableView : public PanelView {
  public:
    TableView(std::string name, std::string path) : PanelView(std::move(name), std::move(path)) {
        auto table = std::make_shared<HandlerTable>();
        (*table)["onLoud"] = [](ViewBase& v, const HandlerCall&) {
            // The table's entries receive the base class; the cast holds because only this class
            // installs this table.
            static_cast<TableView&>(v).calls.push_back("table");
        };
        EVENT_FILE = table;
    }
};

class ViewBaseTest : public ::testing::Test {
  protected:
    // State left by an earlier test goes first, then the program starts without its login scene.
    // The folder must exist before the layout is written into it, and the layout before a test
    // opens a view. Clearing the advert marks makes every test count closes from zero.
    ViewBaseTest() {
        fw::G::resetProcessForTests();
        fw::MyAudio::resetInstance();
        fw::G::startFrame(fw::G::FrameStart::WithoutLoginScene);
        auto& files = eng::FileUtils::getInstance();
        files.addSearchPath(env.writable(), true);
        files.createDirectory(env.writable() + "ui");
        files.writeStringToFile(kPanel, env.writable() + "ui/panel.json");
        scene = eng::Scene::create("test");
        env.director().runWithScene(scene);
        fw::tools::adMarks() = {};
    }
    // The body of a destructor runs before the members are destroyed, so the audio and the program
    // are reset while the test environment and the recording backend still exist.
    ~ViewBaseTest() override {
        fw::MyAudio::resetInstance();
        fw::G::resetProcessForTests();
    }

    // The name is derived from the path, so a test can pass another path to get the same class
    // under another view's name. The 0.3 seconds let the opening animation end, so touches and
    // measurements meet the view at its full size.
    template <class V>
    std::shared_ptr<V> open(const std::string& path = "app.test.PanelView") {
        auto v = ViewBase::make<V>(fw::ViewRegistry::nameFromPath(path), path, {});
        scene->addChild(v);
        env.runFor(0.3f);
        return v;
    }
    // Both phases are sent without running a frame, so whatever a test checks right after a tap
    // has happened inside these calls.
    void tap(eng::Vec2 p) {
        env.director().getEventDispatcher().touchBegan(0, p);
        env.director().getEventDispatcher().touchEnded(0, p);
    }
    std::size_t clicks() {
        std::size_t n = 0;
        // The comparison counts as 1 or 0, so other sounds add nothing.
        for (const auto& p : rec->played()) n += p == ViewBase::kClickSound;
        return n;
    }

    // Members are built in this order and destroyed in reverse: the recording backend is in place
    // before the environment starts and outlives it, and the scene reference is dropped first.
    Recorder rec;
    fwtest::TestEnv env;
    eng::ScenePtr scene;
};

TEST_F(ViewBaseTest, LayoutButtonsReachTheirHandlersWithTheClickSoundUnlessTheirTagIsNegative) {
    auto view = open<PanelView>();
    tap({100, 100});
    // The count runs on through the test: 0 after the silent button, 1 after the loud one, 2 after
    // the fallback.
    EXPECT_EQ(clicks(), 0u);
    tap({300, 100});
    EXPECT_EQ(clicks(), 1u);
    tap({100, 300});  // names no handler: the fallback, with the sound
    EXPECT_EQ(clicks(), 2u);
    EXPECT_EQ(view->calls, (std::vector<std::string>{"silent", "loud", "fallback"}));
}

TEST_F(ViewBaseTest, ATouchHandlerHearsEveryPhaseAndSoundsOnceAtTheEnd) {
    auto view = open<PanelView>();
    auto& events = env.director().getEventDispatcher();
    events.touchBegan(0, {500, 100});
    events.touchMoved(0, {502, 101});
    events.touchEnded(0, {502, 101});
    // The three phases arrive as 0 for the start, 1 for the move and 2 for the end, while the
    // click sound is counted once for the whole touch.
    EXPECT_EQ(view->states, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(clicks(), 1u);
}

TEST_F(ViewBaseTest, AnEventTableTakesOverTheHandlersAndCallEventFunc) {
    auto view = open<TableView>();
    tap({300, 100});
    tap({100, 300});  // the table has no fallback: the widget stays unbound and silent
    EXPECT_EQ(view->calls, std::vector<std::string>{"table"});
    // The single click comes from the button found in the table.
    EXPECT_EQ(clicks(), 1u);
    // Calls by name go through the same table without a touch. An unknown name throws here,
    // whereas a button with an unknown name is merely left unbound.
    view->callEventFunc("onLoud");
    EXPECT_EQ(view->calls.size(), 2u);
    EXPECT_THROW(view->callEventFunc("onNothing"), std::runtime_error);

    auto plain = open<PanelView>();
    plain->callEventFunc("onLoud", EventArgs::of(1));
    EXPECT_EQ(plain->calls.back(), "loud+");
}

TEST_F(ViewBaseTest, AFailingOnCreateStillOpensTheViewAndLogsItsError) {
    auto view = open<FailingView>();
    ASSERT_NE(view->getResourceNode(), nullptr);
    // The scale type and the full opacity show that the opening was carried through although the
    // creation hook threw.
    EXPECT_EQ(view->getResourceNode()->propOr<int>(fw::tools::kScaleType, 0), 1);
    EXPECT_EQ(view->getResourceNode()->getOpacity(), 255);
    ASSERT_FALSE(fw::G::app().getLog().empty());
    EXPECT_NE(fw::G::app().getLog().back().find("broken view"), std::string::npos);
}

TEST_F(ViewBaseTest, AMissingLayoutIsAnErrorOfTheCreator) {
    eng::FileUtils::getInstance().removeFile(env.writable() + "ui/panel.json");
    try {
        // Made directly and not through open, since the error must come out of the making itself,
        // before the view joins a scene.
        ViewBase::make<PanelView>("PanelView", "app.test.PanelView", {});
        FAIL() << "the view was made without its layout";
    } catch (const std::runtime_error& e) {
        // The text is compared letter for letter, its odd spelling included, and it names the csb
        // file the view asked for, not the JSON file that was removed.
        EXPECT_STREQ(
            e.what(),
            "ViewBase:createResoueceNode() - load resouce node from file \"ui/panel.csb\" failed");
    }
}

TEST_F(ViewBaseTest, ClosingAnimatesThenCallsAndRemovesOnceCongratulationsAtOnce) {
    auto view = open<PanelView>();
    int called = 0;
    bool attachedWhenCalled = false;
    // The callback must run while the view still has its parent, so it can still use the view's
    // place in the tree; the removal comes after it.
    view->closeView([&] {
        ++called;
        attachedWhenCalled = view->getParent() != nullptr;
    });
    view->closeView([&] { ++called; });  // during the animation: nothing
    EXPECT_EQ(called, 0);
    // Past the end of the closing animation the count is 1 and not 2, so the second close was
    // dropped together with its callback.
    env.runFor(0.4f);
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(attachedWhenCalled);
    EXPECT_EQ(view->getParent(), nullptr);

    // The class is still PanelView; only the path differs, so the immediate close is chosen by the
    // view's name. No time runs before the checks: the callback has already raised the count from
    // 1 to 2 and the view is detached.
    auto congrats = open<PanelView>("app.lobby.popui.CongratulationsView");
    congrats->closeView([&] {
        attachedWhenCalled = congrats->getParent() != nullptr;
        ++called;
    });
    EXPECT_EQ(called, 2);
    EXPECT_TRUE(attachedWhenCalled);
    EXPECT_EQ(congrats->getParent(), nullptr);
}

TEST_F(ViewBaseTest, AClosingButtonStopsTakingTouches) {
    auto view = open<PanelView>();
    auto* loud = view->getResourceNode()->getChildByName<eng::Button>("loud");
    // Passing the button disables it within the call, before any frame of the animation, so a
    // second tap cannot reach it while the view closes.
    view->closeView(loud);
    EXPECT_FALSE(loud->isTouchEnabled());
}

TEST_F(ViewBaseTest, EveryCloseOffersAnInterstitialUnlessTheViewSaysNo) {
    auto& marks = fw::tools::adMarks();
    auto quiet = open<PanelView>();
    // A view with this flag set must leave the count alone, so the four closes below start from 0.
    quiet->NotShowAds = true;
    quiet->closeView();
    EXPECT_EQ(marks.SpaceInnerAds, 0);
    // Each close raises the mark by one, 1, 2, 3, 4, and the fifth puts it back to 0. The scene
    // holds each view, so the temporary pointer may go at once.
    for (int i = 0; i < 4; ++i) open<PanelView>()->closeView();
    EXPECT_EQ(marks.SpaceInnerAds, 4);
    open<PanelView>()->closeView();  // the fifth: the one that shows
    EXPECT_EQ(marks.SpaceInnerAds, 0);
}

TEST_F(ViewBaseTest, LeavingTheScreenReleasesEverySubscriptionAndClosesItsAdverts) {
    auto view = open<PanelView>();
    int heard = 0;
    auto& app = fw::G::app();
    view->connections.push_back(app.on(kA, [&] { ++heard; }));
    // An empty connection between two live ones: releasing must pass over it and still reach the
    // one for kB.
    view->connections.push_back({});  // a gap
    view->connections.push_back(app.on(kB, [&] { ++heard; }));
    view->isShowBanner = true;
    fw::tools::adMarks().bannerAdsTime = 12.0;
    // Removal alone, without closeView, has to do the cleaning up. Both events are sent
    // afterwards, so a subscription left behind would raise the count.
    view->removeFromParent();
    app.notify(kA);
    app.notify(kB);
    EXPECT_EQ(heard, 0);
    EXPECT_TRUE(view->connections.empty());
    EXPECT_FALSE(view->isShowBanner);
    EXPECT_FALSE(fw::tools::adMarks().bannerAdsTime.has_value());
}

TEST_F(ViewBaseTest, LayersGoIntoTheNodePopupAtTheActionDepth) {
    auto view = open<PanelView>();
    auto layer = eng::Node::create();
    view->addLayer(layer);
    // The layer's parent is the layout's nodePopup and not the view itself, so a layout needs that
    // node for its layers to land there.
    EXPECT_EQ(layer->getParent(), view->getResourceNode()->getChildByName("nodePopup"));
    EXPECT_EQ(layer->getLocalZOrder(), ViewBase::ORDER_ACTION);
}

TEST_F(ViewBaseTest, AMarqueeOfSystemMessagesOnlyGetsNoLinesFromTheView) {
    auto view = open<PanelView>();
    ViewBase::MarqueeOptions system;
    // With this model the marquee has no messages even after a refill; the default options give it
    // lines from the view. The optional tells "no lines given" apart from a list.
    system.sysModel = 2;
    auto* quiet = view->addMarquee(system);
    auto* lines = view->addMarquee();
    quiet->refill();
    lines->refill();
    EXPECT_FALSE(quiet->getMessages().has_value());
    EXPECT_TRUE(lines->getMessages().has_value());
    EXPECT_EQ(lines->getLocalZOrder(), 999);
}

}  // namespace

namespace {

// Guards against a layout being kept from the first load: the same file name is used twice with
// other content, and the second view must hold only the new node.
TEST_F(ViewBaseTest, AViewMadeAfterItsLayoutChangedShowsTheNewLayout) {
    auto before = open<PanelView>();
    EXPECT_NE(before->getResourceNode()->getChildByName("loud"), nullptr);
    eng::FileUtils::getInstance().writeStringToFile(
        R"({"root": {"kind": "Panel", "children": [{"kind": "Node", "name": "updated"}]}})",
        env.writable() + "ui/panel.json");
    auto after = open<PanelView>();
    EXPECT_NE(after->getResourceNode()->getChildByName("updated"), nullptr);
    EXPECT_EQ(after->getResourceNode()->getChildByName("loud"), nullptr);
}

}  // namespace

// ---- placement on the window

// A view over any layout file, for its placement.
class PlacedView : public ViewBase {
  public:
    PlacedView(std::string name, std::string path) : ViewBase(std::move(name), std::move(path)) {
        RESOURCE_FILENAME = "ui/placed.csb";
    }
};

// Carries the node's own rectangle through its whole chain of parents, scales included, so it
// gives the real place only once the opening growth has ended.
eng::Rect worldBox(const eng::Node& node) {
    const eng::Size s = node.getContentSize();
    return node.getNodeToWorldTransform().applyToRect({0, 0, s.width, s.height});
}

TEST_F(ViewBaseTest, AViewLiesOnTheWindowAsItsLayoutSaysWhereverItIsAdded) {
    // A wide window: 1200 x 1334 design points under the fixed-height rule.
    env.director().setFrameSize({600, 667});
    // Fixed height maps 1334 design points onto 667 pixels, a scale of 0.5, so the 600 pixels of
    // width become 1200 points.
    env.director().setDesignResolutionSize(750, 1334, eng::ResolutionPolicy::FixedHeight);
    const eng::Rect window{0, 0, 1200, 1334};
    // A layer away from the window's corner, as popup layers are.
    auto layer = eng::Node::create();
    // The offset tells the cases apart: a view placed by the window must cancel it, while a plain
    // part must keep it.
    layer->setPosition(100, 50);
    scene->addChild(layer);
    // For the centred popup, (1200 - 400) / 2 = 400 and (1334 - 300) / 2 = 517. The part without a
    // screen key keeps its 400 by 300 size at the layer's 100, 50.
    struct Case {
        const char* key;
        eng::Rect root;
    } cases[] = {
        {R"("screen": "center", )", {400, 517, 400, 300}},  // a framed popup, centred
        {R"("screen": "fill", )", window},                  // a scene takes the window
        {"", {100, 50, 400, 300}},                          // a part stays where its parent puts it
    };
    // Every case rewrites the same file before making its view, which works because a changed
    // layout is read again.
    for (const Case& c : cases) {
        eng::FileUtils::getInstance().writeStringToFile(
            std::string(R"({"size": [400, 300], )") + c.key +
                R"("root": {"kind": "Panel", "name": "root", "children": [
                {"kind": "Button", "name": "ok", "ignoreSize": false, "size": [100, 60],
                 "layout": {"horizontal": "center", "vertical": "top", "top": 10}}]}})",
            env.writable() + "ui/placed.json");
        auto view = ViewBase::make<PlacedView>("PlacedView", "app.test.PlacedView", {});
        layer->addChild(view);
        env.runFor(0.3f);  // the opening's growth ends
        EXPECT_EQ(worldBox(*view->getResourceNode()), c.root) << c.key;
        if (c.root == window) {
            // What the view adds at its origin is centred on the window with it, and the
            // layout is laid out again against the window's edges.
            EXPECT_EQ(view->convertToWorldSpace({0, 0}), (eng::Vec2{600, 667}));
            // The button sits 10 below the top edge, so its upper side is at 1334 - 10 = 1324.
            // Laid out against the written height of 300 it would lie far lower.
            EXPECT_EQ(worldBox(*view->getResourceNode()->getChildByName("ok")).getMaxY(), 1324);
        }
        view->removeFromParent();
    }
}
