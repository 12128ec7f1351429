/*
 * Exercises the popup widget and the helpers that work on a loaded layout. The popup tests go
 * through create, show and hide, step the clock by the animation times and look at scale, opacity
 * and the enabled state in between; a counter or the number of click sounds tells which touches
 * got through. The remaining tests compare the control tree, the removal of hidden controls and
 * the text fix with what the engine's own getters say about the same nodes.
 */
#include "PopupFixture.h"
#include "app/tools/CtrlTable.h"
#include "app/tools/PopupView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

namespace {

using fw::tools::PopupWidget;
// Length of one show or hide. Tests run 0.05 s beyond it so that the closing step has been taken
// when they look.
constexpr float kAnimation = PopupWidget::T1 + PopupWidget::T2;

class PopupViewTest : public popuptest::PopupFixture {
  protected:
    fw::tools::PopupWidgetPtr popup() {
        return fw::tools::createPopupView("popups/panel.csb", scene.get(), 5, 42);
    }
};

TEST_F(PopupViewTest, ANewPopupIsHiddenAtTheParentsCentreOverAScreenSizedDarkLayer) {
    auto p = popup();
    EXPECT_EQ(p->getParent(), scene.get());
    EXPECT_EQ(p->getLocalZOrder(), 5);
    EXPECT_EQ(p->getTag(), 42);
    EXPECT_EQ(p->getContentSize(), (eng::Size{750, 1334}));
    EXPECT_EQ(p->getLayer()->getContentSize(), (eng::Size{750, 1334}));
    EXPECT_EQ(p->getLayer()->getOpacity(), 180);
    // The dark layer is not among the children, so code that walks them meets the layout node
    // alone.
    EXPECT_TRUE(p->getChildren().size() == 1 && p->getChildren()[0].get() == p->getNode());
    EXPECT_EQ(p->getNode()->getPosition(), (eng::Vec2{375, 667}));
    EXPECT_EQ(p->getNode()->getAnchorPoint(), (eng::Vec2{0.5f, 0.5f}));
    // These are the values that show() starts from: a popup has to be shown before it can be seen
    // or used.
    EXPECT_FALSE(p->isVisible());
    EXPECT_FALSE(p->isEnabled());
    EXPECT_EQ(p->getOpacity(), 0);
    EXPECT_EQ(p->getNode()->getScale(), 0.f);
}

TEST_F(PopupViewTest, ShowingHoldsEveryTouchOfTheScreenUntilTheFadeEnds) {
    int elsewhere = 0;
    counter({60, 60}, elsewhere);
    auto p = popup();
    int shown = 0;
    p->show([&] { ++shown; });
    EXPECT_TRUE(p->isVisible());
    EXPECT_FALSE(p->isEnabled());
    env.runFor(PopupWidget::T1);
    EXPECT_GT(p->getNode()->getScale(), 1.f);  // past its size on the way
    tap({60, 60});
    EXPECT_EQ(elsewhere, 0);
    env.runFor(PopupWidget::T2 + 0.05f);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(p->isEnabled());
    EXPECT_EQ(p->getOpacity(), 255);
    EXPECT_FLOAT_EQ(p->getNode()->getScale(), 1.f);
    // The same tap now reaches the counter, so the hold on touches belongs to the animation and
    // not to the open popup.
    tap({60, 60});
    EXPECT_EQ(elsewhere, 1);
}

TEST_F(PopupViewTest, HidingDisablesAtOnceSoASecondTapOnCloseDoesNothing) {
    auto p = popup();
    p->show();
    env.runFor(kAnimation + 0.05f);
    auto* close = static_cast<eng::Button*>(p->getNode()->getChildByPath("bg.close"));
    close->addClickEventListener(
        [&](eng::Node* sender) { p->clickHide(static_cast<eng::Widget*>(sender)); });
    const eng::Vec2 at = close->convertToWorldSpace({30, 30});
    tap(at);
    // The popup is disabled inside the tap itself, not when the animation ends. The tap 0.1 s
    // later therefore meets a disabled popup and adds no second sound.
    EXPECT_FALSE(p->isEnabled());
    EXPECT_EQ(clickSounds(), 1u);
    env.runFor(0.1f);
    tap(at);
    EXPECT_EQ(clickSounds(), 1u);
    int hidden = 0;
    env.runFor(kAnimation);
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(p->getNode()->getScale(), 0.f);

    // Hiding leaves the popup in its starting state and does not remove it, so it can be shown
    // again.
    p->show();
    env.runFor(kAnimation + 0.05f);
    p->hide([&] { ++hidden; });
    // This second hide comes while the first is running: it must not run the first one's callback
    // twice or drop it, hence the count of 1.
    p->clickHide();  // without a sender: no sound
    env.runFor(kAnimation + 0.05f);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(clickSounds(), 1u);
}

TEST_F(PopupViewTest, APopupRemovedMidAnimationLeavesTheScreenTouchable) {
    int elsewhere = 0;
    counter({60, 60}, elsewhere);
    auto p = popup();
    p->show();
    env.runFor(0.1f);
    // Removal has to give up the hold on touches by itself, because the end of the animation,
    // which normally does so, never comes.
    p->removeFromParent();
    tap({60, 60});
    EXPECT_EQ(elsewhere, 1);
}

TEST_F(PopupViewTest, TheControlTreeReachesChildrenByNameAndPosition) {
    auto root = eng::LayoutLoader::createNode("popups/panel.csb");
    fw::tools::CtrlTable ctrls = fw::tools::makeCtrlTable(*root);
    ASSERT_NE(ctrls["bg"], nullptr);
    eng::Node* bg = root->getChildByName("bg");
    // A lookup by name gives a pointer to a table entry, hence the dereference at each level and
    // get() for the node; at() takes a position from 0 and gives the node directly.
    EXPECT_EQ((*ctrls["bg"])["close"]->get(), bg->getChildByName("close"));
    EXPECT_EQ(ctrls["bg"]->at(0), bg->getChildren()[0].get());
    EXPECT_EQ(ctrls.at(1), root->getChildByName("list"));
    EXPECT_EQ(ctrls.size(), 3u);
    // A child named like a field is reached through the children; of two siblings of one
    // name the later one wins.
    EXPECT_EQ((*ctrls["bg"])["node"]->get()->getName(), "node");
    auto* hint = static_cast<eng::Text*>((*ctrls["bg"])["hint"]->get());
    EXPECT_EQ(hint->getString(), "second");
    EXPECT_EQ(fw::tools::ctrlsOf(*bg), ctrls["bg"]);
    EXPECT_EQ(fw::tools::ctrlsOf(*bg->getChildByName("close")), (*ctrls["bg"])["close"]);
    // An unknown name gives null and does not throw.
    EXPECT_EQ(ctrls["missing"], nullptr);
}

TEST_F(PopupViewTest, RemovingHiddenControlsWalksVisibleChildrenAndGivesTheOldList) {
    auto root = eng::LayoutLoader::createNode("popups/panel.csb");
    auto* list = root->getChildByName<eng::ScrollView>("list");
    auto before = fw::tools::removeHideCtrl(*root);
    // The list is the one from before the removal, so it still counts the hidden group that is
    // looked for in vain below.
    EXPECT_EQ(before.size(), 3u);
    EXPECT_EQ(root->getChildByName("hiddenGroup"), nullptr);
    // The walk goes on into children that stay: the list is kept, but its hidden child is taken
    // out and its scroll bar turned off.
    EXPECT_EQ(list->getChildByName("gone"), nullptr);
    EXPECT_NE(list->getChildByName("kept"), nullptr);
    EXPECT_FALSE(list->isScrollBarEnabled());
    EXPECT_EQ(root->getChildByName("bg")->getChildrenCount(), 3u);

    auto lone = eng::Node::create();
    auto hidden = eng::Node::create();
    hidden->setVisible(false);
    lone->addChild(hidden);
    EXPECT_EQ(fw::tools::removeHideCtrl(*lone).size(), 1u);
    EXPECT_EQ(lone->getChildrenCount(), 0u);
}

TEST_F(PopupViewTest, TheTextFixKeepsTheLineHeightUnderAnInvisibleOutline) {
    auto text = eng::Text::create("line", "fonts/ziti.ttf", 30);
    text->setTextColor({10, 20, 30, 255});
    text->getLabel()->setLineHeight(44);
    fw::tools::fixTextBUG(*text);
    // The outline takes the text's colour with alpha 0, so it is there without being seen, and the
    // 44 set beforehand must outlast its arrival.
    EXPECT_EQ(text->getLabel()->getOutlineSize(), 1.f);
    EXPECT_EQ(text->getLabel()->getOutlineColor(), (eng::Color4B{10, 20, 30, 0}));
    EXPECT_EQ(text->getLabel()->getLineHeight(), 44.f);
}

}  // namespace
