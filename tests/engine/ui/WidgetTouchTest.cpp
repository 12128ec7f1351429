/*
 * Checks how touches travel from the dispatcher to buttons, check boxes and scroll views, and how
 * those widgets compete for them. Buttons made by the fixture report into one list of events and
 * one click counter, so a test taps or drags at a point and then reads what arrived. Clicks depend
 * on the finger staying on the button, on the widget and its ancestors being enabled, and on no
 * scroll view taking over the drag. The last test turns to drawing and cloning.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"

namespace {

using eng::Vec2;
using eng::Widget;
using Type = Widget::TouchEventType;

class WidgetTouch : public uitest::UiTest {
  protected:
    // A 100 x 40 button centred on (x, y) of the parent.
    std::shared_ptr<eng::Button> button(eng::Node& parent, float x, float y) {
        auto b = eng::Button::create("ui/btn.png");
        // Lets the button take the size set next instead of the size of its picture.
        b->ignoreContentAdaptWithSize(false);
        b->setContentSize({100, 40});
        b->setPosition(x, y);
        b->addTouchEventListener([this](eng::Node*, Type t) { events.push_back(t); });
        b->addClickEventListener([this](eng::Node*) { ++clicks; });
        parent.addChild(b);
        return b;
    }

    std::vector<Type> events;
    int clicks = 0;
};

TEST_F(WidgetTouch, ATapGivesBeganEndedAndAClick) {
    button(*scene, 200, 200);
    tap({210, 205});
    EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::ENDED}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTouch, MovingOffTheButtonCancelsTheClick) {
    button(*scene, 200, 200);
    // The button covers x 150 to 250 and y 180 to 220, so the drag ends well outside it.
    drag({200, 200}, {400, 400});
    EXPECT_EQ(events.front(), Type::BEGAN);
    EXPECT_EQ(events.back(), Type::CANCELED);
    EXPECT_EQ(clicks, 0);
}

TEST_F(WidgetTouch, PressesAreRefusedByHiddenDisabledOrDisabledAncestorWidgets) {
    auto panel = eng::Layout::create();
    panel->setContentSize({750, 1334});
    scene->addChild(panel);
    auto b = button(*panel, 200, 200);
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"hidden", [&] { b->setVisible(false); }},
        {"disabled", [&] { b->setEnabled(false); }},
        {"parent disabled", [&] { panel->setEnabled(false); }},
        {"touch off", [&] { b->setTouchEnabled(false); }},
        {"outside", [] {}},
    };
    // The click counter is not reset between cases, so a click that slips through also fails the
    // cases after it. The state is reset, so that one case's setting cannot hide another's result.
    for (const auto& c : cases) {
        b->setVisible(true);
        b->setEnabled(true);
        b->setTouchEnabled(true);
        panel->setEnabled(true);
        c.arrange();
        Vec2 at = std::string(c.what) == "outside" ? Vec2{500, 500} : Vec2{200, 200};
        tap(at);
        EXPECT_EQ(clicks, 0) << c.what;
    }
}

// Both buttons cover the same spot and the later one is in front. The separate counter shows
// whether the touch also got through to the one behind.
TEST_F(WidgetTouch, AButtonInFrontSwallowsTheTouchUnlessToldOtherwise) {
    auto back = button(*scene, 200, 200);
    int backClicks = 0;
    back->addClickEventListener([&](eng::Node*) { ++backClicks; });
    auto front = button(*scene, 200, 200);
    tap({200, 200});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(backClicks, 0);
    front->setSwallowTouches(false);
    tap({200, 200});
    EXPECT_EQ(backClicks, 1);
}

TEST_F(WidgetTouch, AClickHandlerMayRemoveItsButton) {
    auto b = button(*scene, 200, 200);
    // Works on the sender and does not capture the button, since a shared pointer held in its own
    // listener would keep it alive.
    b->addClickEventListener([&](eng::Node* sender) { sender->removeFromParent(); });
    std::weak_ptr<eng::Button> weak = b;
    // The scene now holds the button, so removing it in the handler frees it once the click has
    // been dealt with.
    b.reset();
    tap({200, 200});
    EXPECT_TRUE(weak.expired());
}

TEST_F(WidgetTouch, DraggingInsideAScrollViewScrollsAndCancelsTheButton) {
    auto view = eng::ScrollView::create();
    view->setContentSize({300, 300});
    view->setInnerContainerSize({300, 900});
    view->setPosition(100, 100);
    scene->addChild(view);
    // Near the inner top, which shows at the view's top.
    auto b = button(*view, 150, 800);
    // In the view the button's centre is at 800 - 600 = 200, and with the view's own 100 that
    // makes 300 in the world.
    const Vec2 onButton = b->convertToWorldSpaceAR({0, 0});
    EXPECT_EQ(view->getInnerContainerPosition(), (Vec2{0, -600}));

    tap(onButton);
    EXPECT_EQ(clicks, 1);

    events.clear();
    // The button gets its press first, then a cancel when the view takes the drag over, so the
    // click count stays at 1.
    drag(onButton, onButton + Vec2{0, 150});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(events.back(), Type::CANCELED);
    EXPECT_GT(view->getInnerContainerPosition().y, -600.f);

    view->jumpToBottom();
    EXPECT_EQ(view->getInnerContainerPosition(), (Vec2{0, 0}));
    // The range runs from -600 at the top to 0 at the bottom, so 50 percent is -300.
    view->jumpToPercentVertical(50);
    EXPECT_EQ(view->getInnerContainerPosition(), (Vec2{0, -300}));
}

// The view starts at its top end, -600. Dragging down takes it past that end, which bouncing
// allows while the finger is down, and half a second is enough for it to return.
TEST_F(WidgetTouch, ABouncedDragSpringsBackToTheEnd) {
    auto view = eng::ScrollView::create();
    view->setContentSize({300, 300});
    view->setInnerContainerSize({300, 900});
    view->setBounceEnabled(true);
    scene->addChild(view);
    drag({150, 150}, {150, 50});  // pulls the top of the content down past its end
    EXPECT_LT(view->getInnerContainerPosition().y, -600.f);
    env.runFor(0.5f);
    EXPECT_EQ(view->getInnerContainerPosition(), (Vec2{0, -600}));
}

TEST_F(WidgetTouch, ACheckBoxTogglesAndSendsItsEvent) {
    auto box = eng::CheckBox::create("ui/box.png", "ui/tick.png");
    box->setPosition(100, 100);
    scene->addChild(box);
    std::vector<int> seen;
    box->addEventListener([&](eng::Node*, int type) { seen.push_back(type); });
    tap({100, 100});
    tap({100, 100});
    // The first tap ticks the box and sends 0; the second unticks it and sends 1.
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
    EXPECT_FALSE(box->isSelected());
}

// The button's three state pictures are protected children: they take on its opacity, but the
// ordinary child count leaves them out. A clone copies the ordinary child, the size and the
// picture's name.
TEST_F(WidgetTouch, ProtectedChildrenDrawWithTheWidgetButStayOutOfItsChildren) {
    auto b = button(*scene, 200, 200);
    auto child = eng::Node::create();
    b->addChild(child);
    EXPECT_EQ(b->getChildrenCount(), 1u);
    EXPECT_EQ(b->getProtectedChildren().size(), 3u);
    b->setOpacity(100);
    EXPECT_EQ(b->getRendererNormal()->getDisplayedOpacity(), 100);
    auto r = render();
    ASSERT_EQ(r.images.size(), 1u);  // only the normal state shows
    EXPECT_EQ(r.images[0].draw.size, (eng::Size{100, 40}));

    auto copy = std::static_pointer_cast<eng::Button>(b->clone());
    EXPECT_EQ(copy->getChildrenCount(), 1u);
    EXPECT_EQ(copy->getContentSize(), (eng::Size{100, 40}));
    EXPECT_EQ(copy->getNormalFile(), "ui/btn.png");
}

}  // namespace
