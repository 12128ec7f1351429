/*
 * Sends touches to a picture button and checks its scale, state and filter after each one. A
 * LightButton works on an image widget, either one it makes itself or one taken from a layout, and
 * the test scene holds that widget and not the button. Pressing and releasing take effect within
 * the touch event, while enabling and disabling reach the filter only with the next frame, so
 * those tests run a frame before they look.
 */
#include <gtest/gtest.h>

#include "app/widgets/LightButton.h"
#include "engine/scene/Scene.h"
#include "support/TestEnv.h"
#include "support/TestImages.h"

namespace {

using fw::LightButton;
using State = LightButton::State;
using Touch = eng::Widget::TouchEventType;

class LightButtonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The writable folder provides the picture written on the next line, and res/ the
        // project's own resources. The frame at the end gets the scene running before a test
        // touches anything.
        env.files().setSearchPaths({env.writable(), "res/"});
        fwtest::writePng(env.writable(), "btn.png", 100, 40);
        scene = eng::Scene::create("test");
        env.director().runWithScene(scene);
        env.runFrames(1);
    }

    // The centre is converted from the widget's own coordinates, so the touch hits whatever the
    // position, anchor and scale are.
    eng::Vec2 centreOf(const eng::ImageView& w) {
        eng::Size s = w.getContentSize();
        return w.convertToWorldSpace({s.width / 2, s.height / 2});
    }
    // The filter's program state on the widget's renderer is that of the state.
    bool shows(const LightButton& b, State s) {
        // Compares pointers, which works because a filter makes its program state once and hands
        // out the same one on every request.
        return b.getSprite()->getProgramState() == LightButton::filterOf(s).shader();
    }

    fwtest::TestEnv env;
    eng::ScenePtr scene;
};

TEST_F(LightButtonTest, PressingZoomsAndTintsReleasingOrLeavingRestoresTheLayoutScaleIsReplaced) {
    auto button = LightButton::create("btn.png", LightButton::Mode::LOCAL, 0.08f);
    auto widget = button->getWidget();
    widget->setScale(0.8f);  // as a layout may have it
    widget->setPosition(300, 300);
    scene->addChild(widget);
    EXPECT_TRUE(shows(*button, State::Normal));

    auto& events = env.director().getEventDispatcher();
    const eng::Vec2 at = centreOf(*widget);
    events.touchBegan(0, at);
    // The zoom is added to 1 and not to the scale set before: the result is 1.08, and neither 0.88
    // nor 0.864. Releasing likewise gives 1 and does not bring back 0.8.
    EXPECT_FLOAT_EQ(widget->getScale(), 1.08f);
    EXPECT_TRUE(shows(*button, State::Pressed));
    // 400 units to the side is far beyond the picture's width of 100. The touch is still held, so
    // moving back over the button presses it again without a new touchBegan.
    events.touchMoved(0, {at.x + 400, at.y});  // off the button
    EXPECT_FLOAT_EQ(widget->getScale(), 1.f);
    EXPECT_TRUE(shows(*button, State::Normal));
    events.touchMoved(0, at);
    EXPECT_FLOAT_EQ(widget->getScale(), 1.08f);
    events.touchEnded(0, at);
    EXPECT_FLOAT_EQ(widget->getScale(), 1.f);
    EXPECT_EQ(button->getState(), State::Normal);
}

TEST_F(LightButtonTest, ALayoutWidgetBecomesTheButtonAndKeepsEverything) {
    auto widget = eng::ImageView::create("btn.png");
    widget->setTouchEnabled(true);
    widget->setName("btnOk");
    widget->setPosition(200, 100);
    scene->addChild(widget);
    int clicks = 0;
    widget->addClickEventListener([&](eng::Node*) { ++clicks; });  // bound by the layout

    auto button = LightButton::create(widget, 0.1f);
    EXPECT_EQ(button->getWidget(), widget);
    // The button can be found again from its widget, and asking for a button on a widget that
    // already has one returns the existing one. A layout may therefore be processed twice without
    // handlers being stacked up.
    EXPECT_EQ(LightButton::of(*widget), button);
    EXPECT_EQ(LightButton::create(widget), button);
    EXPECT_EQ(widget->getParent(), scene.get());
    EXPECT_EQ(widget->getPosition(), (eng::Vec2{200, 100}));
    EXPECT_EQ(widget->getTextureFile(), "btn.png");
    EXPECT_EQ(LightButton::of(*widget->clone()), nullptr);  // a copy is not that button

    std::vector<std::pair<Touch, State>> heard;
    // The listener gets the widget as sender, not the button. The click listener bound before the
    // takeover still fires, once, next to this one.
    button->addTouchEventListener([&](eng::Node* sender, Touch t) {
        EXPECT_EQ(sender, widget.get());
        heard.emplace_back(t, button->getState());  // after the button's own handling
    });
    auto& events = env.director().getEventDispatcher();
    events.touchBegan(0, centreOf(*widget));
    events.touchEnded(0, centreOf(*widget));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(heard, (std::vector<std::pair<Touch, State>>{{Touch::BEGAN, State::Pressed},
                                                           {Touch::ENDED, State::Normal}}));
}

TEST_F(LightButtonTest, ADisabledButtonTurnsSepiaOnceItRunsAndStaysSoUnderTouches) {
    auto button = LightButton::create("btn.png");
    // The flag changes at once, but the filter is set during an update, and the widget gets none
    // until it is in the running scene. That is why the picture still looks normal two lines
    // further down.
    button->setEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(shows(*button, State::Normal));  // the filter follows on the next update
    auto widget = button->getWidget();
    widget->setPosition(300, 300);
    scene->addChild(widget);
    env.runFrames(1);
    EXPECT_TRUE(shows(*button, State::Disabled));

    // A press would normally set the pressed filter and a release the normal one; on a disabled
    // button neither may replace the sepia.
    env.director().getEventDispatcher().touchBegan(0, centreOf(*widget));
    env.director().getEventDispatcher().touchEnded(0, centreOf(*widget));
    EXPECT_TRUE(shows(*button, State::Disabled));

    button->setEnabled(true);
    env.runFrames(1);
    EXPECT_TRUE(shows(*button, State::Normal));
}

TEST_F(LightButtonTest, ANewPictureKeepsTheFilterAndCanTakeASize) {
    auto button = LightButton::create("btn.png");
    button->setEnabled(false);
    scene->addChild(button->getWidget());
    env.runFrames(1);
    fwtest::writePng(env.writable(), "other.png", 30, 30);
    // No frame runs between this call and the checks, so the disabled filter must still be in
    // place right after the load. The given size wins over the picture's own 30 x 30, and the last
    // argument replaces the zoom.
    button->loadTexture("other.png", LightButton::Mode::LOCAL, eng::Size{60, 20}, 0.2f);
    EXPECT_EQ(button->getWidget()->getContentSize(), (eng::Size{60, 20}));
    EXPECT_FLOAT_EQ(button->getZoomScale(), 0.2f);
    EXPECT_TRUE(shows(*button, State::Disabled));
}

}  // namespace
