/*
 * Opens the guide's tip over a panel that fills the screen and checks, mode by mode, who gets a
 * touch and when the tip closes. Presses that get past the tip are counted by the panel, and each
 * report of the tip's close callback is kept in order. Press and release are sent separately,
 * because a closing tip has to act on the press alone. The remaining tests cover the OK button,
 * closing by the owner, the text, an unknown mode and a highlighted node.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "G.h"
#include "app/lobby/GuideTipsView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layout.h"
#include "mvc/AppBase.h"
#include "support/TestEnv.h"

namespace {

using Tip = fw::GuideTipsView;

class GuideTipsViewTest : public ::testing::Test {
  protected:
    GuideTipsViewTest() {
        fw::G::resetProcessForTests();
        fw::G::startFrame(fw::G::FrameStart::WithoutLoginScene);
        fw::G::app().installSearchPaths();
        scene = eng::Scene::create("tips");
        env.director().replaceScene(scene);
        // The screen beneath: a panel over the whole screen counting its presses.
        beneath = eng::Layout::create();
        // As large as the screen, so that any press the tip lets through lands on it.
        beneath->setContentSize({750, 1334});
        beneath->setTouchEnabled(true);
        beneath->addTouchEventListener([this](eng::Node*, eng::Widget::TouchEventType t) {
            if (t == eng::Widget::TouchEventType::BEGAN) ++pressesBeneath;
        });
        scene->addChild(beneath);
        env.runFrames(1);
    }
    ~GuideTipsViewTest() override { fw::G::resetProcessForTests(); }

    // Takes the parameters by value, so the callback set here does not reach the caller's copy,
    // which can be changed and opened again.
    std::shared_ptr<Tip> open(Tip::Params p) {
        p.closeCallBack = [this](bool contains) { closes.push_back(contains); };
        auto view = std::static_pointer_cast<Tip>(
            fw::G::app().createView(Tip::kPath, fw::EventArgs::of(std::any(p))));
        // The middle of the 750 by 1334 screen, above the panel in z-order.
        view->setPosition(375, 667);
        scene->addChild(view, 10);
        env.runFrames(1);
        return view;
    }
    void press(eng::Vec2 at) { env.director().getEventDispatcher().touchBegan(0, at); }
    void release(eng::Vec2 at) { env.director().getEventDispatcher().touchEnded(0, at); }

    fwtest::TestEnv env;
    std::shared_ptr<eng::Scene> scene;
    std::shared_ptr<eng::Layout> beneath;
    int pressesBeneath = 0;
    std::vector<bool> closes;
};

TEST_F(GuideTipsViewTest, EachModeBlocksDarkensOrClosesAsItSays) {
    struct Case {
        int mode;
        bool blocks, gray, closesOnPress, okShown;
    };
    // A tip that blocks and that no press closes shows its OK, the way out.
    const std::vector<Case> cases = {{Tip::NONE, false, false, false, false},
                                     {Tip::BLOCK, true, false, false, true},
                                     {Tip::BLOCK_AND_GRAY, true, true, false, true},
                                     {Tip::BLOCK_CLOSE, true, false, true, false},
                                     {Tip::BLOCK_AND_GRAY_CLOSE, true, true, true, false}};
    for (const auto& c : cases) {
        // The fixture is shared by all five cases, so both records start afresh for each.
        pressesBeneath = 0;
        closes.clear();
        Tip::Params p;
        p.mode = c.mode;
        p.des = "提示";
        auto tip = open(p);
        EXPECT_EQ(tip->blocker() != nullptr, c.blocks) << c.mode;
        ASSERT_NE(tip->okButton(), nullptr);
        EXPECT_EQ(tip->okButton()->isVisible(), c.okShown) << c.mode;
        if (tip->blocker()) {
            // A layer that only blocks is there but fully transparent; the darkening one has
            // opacity 200.
            EXPECT_EQ(tip->blocker()->getOpacity(), c.gray ? 200 : 0) << c.mode;
        }
        press({100, 100});
        EXPECT_EQ(pressesBeneath, c.blocks ? 0 : 1) << c.mode;
        // A closing tip closes on the press, before the release, and only once.
        EXPECT_EQ(closes, c.closesOnPress ? std::vector<bool>{true} : std::vector<bool>{})
            << c.mode;
        // The tip is already gone when this release comes, so it must not report a second close.
        release({100, 100});
        EXPECT_EQ(closes.size(), c.closesOnPress ? 1u : 0u) << c.mode;
        EXPECT_EQ(tip->getParent() == nullptr, c.closesOnPress) << c.mode;
        // Tips that stayed open are taken away by hand, or they would still lie over the panel in
        // the next case.
        if (tip->getParent()) tip->removeSelf();
        EXPECT_EQ(tip->getParent(), nullptr);
        env.runFrames(1);
    }
}

TEST_F(GuideTipsViewTest, ATapOnTheOkOfATipThatNoTapClosesRemovesIt) {
    for (int mode : {Tip::BLOCK, Tip::BLOCK_AND_GRAY}) {
        closes.clear();
        Tip::Params p;
        p.mode = mode;
        p.des = "提示";
        auto tip = open(p);
        // The box is in the coordinates of the button's parent, so its centre is converted to the
        // screen before it is pressed.
        const eng::Rect box = tip->okButton()->getBoundingBox();
        const eng::Vec2 at =
            tip->okButton()->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()});
        press(at);
        release(at);
        EXPECT_EQ(closes, std::vector<bool>{true}) << mode;
        EXPECT_EQ(tip->getParent(), nullptr) << mode;
        // The count is not reset between the two modes: neither tap on OK may reach the panel.
        EXPECT_EQ(pressesBeneath, 0) << mode;
        env.runFrames(1);
    }
}

TEST_F(GuideTipsViewTest, TheOwnerClosesTheTipWithTrue) {
    Tip::Params p;
    p.mode = Tip::BLOCK;
    auto tip = open(p);
    // Closing from code reports true as well, without any touch.
    tip->removeSelf();
    EXPECT_EQ(closes, std::vector<bool>{true});
    EXPECT_EQ(tip->getParent(), nullptr);
}

TEST_F(GuideTipsViewTest, TheRewardSentenceCarriesTheAmountInItsColour) {
    Tip::Params p;
    p.type = Tip::kRewardType;
    // For the reward type the value is a number, which is set into the fixed sentence as "150元宝"
    // in its colour; for type 1 below, the given string is shown unchanged.
    p.des = 150;
    auto tip = open(p);
    EXPECT_EQ(tip->text(),
              "由于您的辛勤劳作，系统再奖励您<color 149,65,48>150元宝</color>，快快收下吧。");
    p.type = 1;
    p.des = "明天记得来签到";
    EXPECT_EQ(open(p)->text(), "明天记得来签到");
}

TEST_F(GuideTipsViewTest, AnUnknownModeIsRefusedAndTheTipStandsWithoutALayer) {
    Tip::Params p;
    // 7 is none of the five modes. The light node given with it is not taken up either, and a
    // press goes through to the panel.
    p.mode = 7;
    p.lightNode = eng::Layout::create();
    auto tip = open(p);
    EXPECT_EQ(tip->blocker(), nullptr);
    EXPECT_EQ(tip->lightNode(), nullptr);
    press({100, 100});
    EXPECT_EQ(pressesBeneath, 1);
}

TEST_F(GuideTipsViewTest, ATouchableLightNodeJudgesEveryTouchByItsPosition) {
    auto button = eng::Layout::create();
    // The button spans (600, 1100) to (700, 1200), so (100, 100) misses it and (650, 1150) is its
    // middle.
    button->setContentSize({100, 100});
    button->setPosition(600, 1100);
    button->setTouchEnabled(true);
    scene->addChild(button);
    Tip::Params p;
    p.mode = Tip::BLOCK_CLOSE;
    p.lightNode = button;
    p.lightNodeTouchEvent = true;
    auto tip = open(p);
    ASSERT_NE(tip->lightNode(), nullptr);
    EXPECT_NE(tip->lightNode(), button.get());  // a copy over the given node
    press({100, 100});
    release({100, 100});
    // Outside the node, press and release each report false and the tip stays, although its mode
    // would otherwise close on any press.
    EXPECT_EQ(closes, (std::vector<bool>{false, false}));
    EXPECT_NE(tip->getParent(), nullptr);
    // Inside the node the press alone closes the tip, with true as the last report.
    press({650, 1150});
    EXPECT_EQ(closes.back(), true);
    EXPECT_EQ(tip->getParent(), nullptr);
}

}  // namespace
