/*
 * Tests helpers for buttons, layout, timelines, touches and text controls on real engine objects.
 * Widgets are put in the scene and tapped, while timelines are stepped in fractions of a second
 * that match 60 frames a second. Handlers write to local counters and vectors captured by
 * reference, which the tests read after each step. Several cases check what a helper leaves alone,
 * such as a look or a coordinate it was not asked to change.
 */
#include <cmath>
#include <limits>
#include <stdexcept>

#include "PopupFixture.h"
#include "app/tools/ccfix.h"
#include "engine/ui/SpriteFrame.h"

namespace {

namespace cc = fw::ccfix;
using CcfixTest = popuptest::PopupFixture;

// A timeline of 60 frames with "walk" on frames 10 to 20, running on a node of the scene.
eng::TimelinePtr walkTimeline(eng::Scene& scene) {
    auto node = eng::Node::create();
    // The scene holds the node after this function returns, so the timeline still has a target
    // while the test steps the clock.
    scene.addChild(node);
    auto timeline = eng::Timeline::create();
    timeline->setDuration(60);
    timeline->addAnimationInfo({"walk", 10, 20});
    node->runAction(timeline);
    return timeline;
}

TEST_F(CcfixTest, ButtonLooksComeFromASpriteFrameWhenTheCacheHasOneElseFromTheFile) {
    auto sheet = eng::TextureRegistry::getInstance().addImage("hit/corner.png");
    // The frame is an 8 x 8 part of the 16 x 16 image, so the texture rectangle tells which source
    // a look came from.
    eng::SpriteFrameCache::getInstance().addSpriteFrame(
        eng::SpriteFrame::create(sheet, {0, 0, 8, 8}), "ui/btn_on.png");
    auto button = eng::Button::create("ui/old.png", "ui/old_pressed.png", "ui/old_off.png");
    cc::loadTexturesEx(*button, "ui/btn_on.png", "hit/corner.png");
    EXPECT_EQ(button->getRendererNormal()->getTexture(), sheet);
    EXPECT_EQ(button->getRendererNormal()->getTextureRect(), (eng::Rect{0, 0, 8, 8}));
    EXPECT_EQ(button->getPressedFile(), "hit/corner.png");
    EXPECT_EQ(button->getRendererClicked()->getTextureRect(), (eng::Rect{0, 0, 16, 16}));
    // No disabled look was passed, so the one from creation stays.
    EXPECT_EQ(button->getDisabledFile(), "ui/old_off.png");

    cc::loadTexturesEx(*button, "hit/corner.png");
    EXPECT_EQ(button->getPressedFile(), "hit/corner.png");
    EXPECT_EQ(button->getDisabledFile(), "ui/old_off.png");
}

TEST_F(CcfixTest, ASwitchFlipsItsStateAndLookOnEachClickWithTheSound) {
    auto button = eng::Button::create();
    std::vector<bool> heard;
    cc::asSwitch(*button, true, "hit/corner.png", "ui/off.png",
                 [&](bool on) { heard.push_back(on); });
    // The state and look are set at once, but the handler is not called for them: the taps below
    // are the first it hears.
    EXPECT_TRUE(button->propOr(cc::kSwitchState, false));
    EXPECT_EQ(button->getNormalFile(), "hit/corner.png");
    button->setContentSize({100, 100});
    button->setPosition(100, 100);
    scene->addChild(button);
    tap({100, 100});
    tap({100, 100});
    // The handler gets the state after the flip: the switch starts on, so two taps give false and
    // then true.
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    EXPECT_EQ(clickSounds(), 2u);
    tap({100, 100});
    EXPECT_EQ(button->getNormalFile(), "ui/off.png");
    // The disabled look follows the state as well, so a switch that is disabled later still shows
    // whether it is on.
    EXPECT_EQ(button->getDisabledFile(), "ui/off.png");
}

TEST_F(CcfixTest, ClickAndTouchHandlersSoundUnlessMuted) {
    int clicks = 0;
    auto loud = counter({100, 100}, clicks);
    auto quiet = counter({300, 100}, clicks);
    cc::onClicked(*loud, [&](eng::Widget&) { ++clicks; });
    cc::onClicked(
        *quiet, [&](eng::Widget&) { ++clicks; }, true);
    tap({100, 100});
    tap({300, 100});
    // counter() already counts clicks on both widgets, so 2 and not 4 shows that onClicked
    // replaces the handler that was there.
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(clickSounds(), 1u);

    std::vector<cc::Phase> phases;
    // Muting belongs to the handler and not to the widget: the button that was quiet above sounds
    // again. The sound comes with the release, as the count is still 1 after the press.
    cc::onTouched(*quiet, [&](eng::Widget&, cc::Phase p) { phases.push_back(p); });
    events().touchBegan(0, {300, 100});
    EXPECT_EQ(clickSounds(), 1u);
    events().touchEnded(0, {300, 100});
    EXPECT_EQ(phases, (std::vector<cc::Phase>{cc::Phase::BEGAN, cc::Phase::ENDED}));
    EXPECT_EQ(clickSounds(), 2u);
}

TEST_F(CcfixTest, ChildrenFollowTheScreenFromTheirDesignPlaces) {
    auto parent = eng::Node::create();
    auto child = eng::Node::create();
    child->setPosition(375, 667);
    parent->addChild(child);
    cc::autoAdaptiveChildren(*parent);
    // At the design size of 750 x 1334 the factors are 1 and nothing moves.
    EXPECT_EQ(child->getPosition(), (eng::Vec2{375, 667}));

    env.director().setFrameSize({1080, 1920});
    env.director().setDesignResolutionSize(1080, 1920, eng::ResolutionPolicy::ExactFit);
    cc::autoAdaptiveChildren(*parent, "width");
    // Only x is scaled: 375 * 1080 / 750 = 540, while y keeps its 667.
    EXPECT_EQ(child->getPosition(), (eng::Vec2{540, 667}));
    cc::autoAdaptiveChildren(*parent);
    cc::autoAdaptiveChildren(*parent);
    // The second call must change nothing. Places are worked out from the design place, 667 * 1920
    // / 1334 = 960; scaling the current place again would carry x on from 540 to 777.6.
    EXPECT_EQ(child->getPosition(), (eng::Vec2{540, 960}));
    cc::autoAdaptiveChildren(*parent, "height");
    EXPECT_EQ(child->getPosition(), (eng::Vec2{540, 960}));
}

TEST_F(CcfixTest, PlayExCountsItsOwnPassesAndRefusesBadArguments) {
    auto timeline = walkTimeline(*scene);
    int first = 0, second = 0;
    cc::playEx(*timeline, "walk", 3, [&] { ++first; });
    // This call starts the clip again while the first is still waiting, and both then count the
    // same passes. After 11 frames one pass is done, after 21 two, which ends the second call, and
    // after 31 three, which ends the first.
    cc::playEx(*timeline, "walk", 2, [&] { ++second; });
    env.runFor(11.f / 60);  // each pass is 10 frames
    EXPECT_EQ(first + second, 0);
    env.runFor(10.f / 60);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);
    env.runFor(10.f / 60);
    EXPECT_EQ(first, 1);
    env.runFor(1.f);
    // Neither callback comes again in another full second, and the timeline has stopped by itself.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(timeline->isPlaying());

    try {
        cc::playEx(*timeline, "walk", -1);
        // Reached only if nothing was thrown, so a missing exception fails the test.
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "PlayCount (-1) error.");
    }
    try {
        cc::playEx(*timeline, "run");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "AnimationInfo (run) not exists.");
    }
    EXPECT_THROW(cc::setAnimationEndCallFunc(*timeline, "run", [] {}), std::runtime_error);
    // Zero passes is a valid count: nothing is thrown and nothing plays.
    cc::playEx(*timeline, "walk", 0);
    EXPECT_FALSE(timeline->isPlaying());
    // Infinity stands for an endless loop: one second is six passes of 10 frames, and it is still
    // playing.
    cc::playEx(*timeline, "walk", std::numeric_limits<double>::infinity());
    env.runFor(1.f);
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_TRUE(timeline->isLoop());
}

TEST_F(CcfixTest, AnimationInfoAndDurationByName) {
    auto timeline = walkTimeline(*scene);
    auto whole = cc::getAnimationInfo(*timeline, "");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->startIndex, 0);
    EXPECT_EQ(whole->endIndex, 60);
    // An unknown name gives an empty result here, where playEx and setAnimationEndCallFunc throw.
    EXPECT_FALSE(cc::getAnimationInfo(*timeline, "run"));
    EXPECT_EQ(cc::getAnimationInfo(*timeline, "walk")->endIndex, 20);
    timeline->setTimeSpeed(0.5f);
    // The time speed counts: 10 frames at half speed take 10 / 60 / 0.5 = 20 / 60 s, and all 60
    // frames take 2 s.
    EXPECT_FLOAT_EQ(*cc::getDuration(*timeline, "walk"), 20.f / 60);
    EXPECT_FLOAT_EQ(*cc::getDuration(*timeline), 2.f);

    int ends = 0;
    cc::setAnimationEndCallFunc(*timeline, "walk", [&] { ++ends; });
    timeline->play("walk", false);
    // One pass takes a third of a second at half speed, so this covers it once, and without
    // looping it does not come again.
    env.runFor(0.5f);
    EXPECT_EQ(ends, 1);
}

TEST_F(CcfixTest, ANodesTouchHooksRunWhileItIsOnScreen) {
    std::vector<std::string> calls;
    auto node = eng::Node::create();
    node->setContentSize({100, 100});
    cc::TouchHooks hooks;
    hooks.onEnter = [&] { calls.push_back("enter"); };
    hooks.onTouchBegan = [&](eng::Touch&) {
        calls.push_back("began");
        return true;
    };
    hooks.onTouchEnded = [&](eng::Touch&) { calls.push_back("ended"); };
    hooks.onExit = [&] { calls.push_back("exit"); };
    // The hooks must be on the node before it is registered, since registerTouchEvent is given
    // just the node and a flag and finds them through this property.
    node->setProp(cc::kTouchHooks, hooks);
    EXPECT_TRUE(cc::registerTouchEvent(*node, true));
    scene->addChild(node);
    // The listener property is filled while the node is in the scene and empty again once it has
    // left, which is why the second tap adds no call.
    ASSERT_NE(node->prop<eng::TouchListenerPtr>(cc::kListener), nullptr);
    tap({10, 10});
    node->removeFromParentAndCleanup(false);
    EXPECT_EQ(node->prop<eng::TouchListenerPtr>(cc::kListener), nullptr);
    tap({10, 10});
    EXPECT_EQ(calls, (std::vector<std::string>{"enter", "began", "ended", "exit"}));
}

TEST_F(CcfixTest, LayoutTextsBecomeLabelsAndFieldsEditBoxesInTheirPlace) {
    auto parent = eng::Node::create();
    auto text = eng::Text::create("old", "fonts/ziti.ttf", 28);
    text->setName("fontContent");
    text->setPosition(10, 20);
    text->setAnchorPoint({0, 1});
    text->setTextColor({1, 2, 3, 255});
    parent->addChild(text);
    auto label = cc::convertLabelTTF(*text);
    // The label takes over the name and the place in the parent, and the text is gone, so code
    // that looks the control up by name gets the label.
    EXPECT_EQ(parent->getChildByName("fontContent"), label.get());
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    // The look and layout are carried over, but the string is not: the label starts empty.
    EXPECT_EQ(label->getString(), "");
    EXPECT_EQ(label->getFontName(), "fonts/ziti.ttf");
    EXPECT_EQ(label->getFontSize(), 28.f);
    EXPECT_EQ(label->getPosition(), (eng::Vec2{10, 20}));
    EXPECT_EQ(label->getAnchorPoint(), (eng::Vec2{0, 1}));
    EXPECT_EQ(label->getTextColor(), (eng::Color4B{1, 2, 3, 255}));

    auto field = eng::TextField::create("phone", "fonts/ziti.ttf", 30);
    field->setName("input");
    // Without this the field would size itself to its content and the size set next would not hold
    // for the edit box to take over.
    field->ignoreContentAdaptWithSize(false);
    field->setContentSize({300, 60});
    field->setString("138");
    field->setMaxLength(11);
    field->setPasswordEnabled(true);
    parent->addChild(field);
    auto box = cc::convertToEditBox(*field);
    EXPECT_EQ(parent->getChildByName("input"), box.get());
    EXPECT_EQ(box->getContentSize(), (eng::Size{300, 60}));
    // Unlike the label, the edit box keeps the string that was typed.
    EXPECT_EQ(cc::getString(*box), "138");
    EXPECT_EQ(box->getPlaceHolder(), "phone");
    EXPECT_EQ(box->getMaxLength(), 11);
    EXPECT_EQ(box->getInputMode(), eng::EditBox::InputMode::SINGLE_LINE);
    EXPECT_EQ(box->getInputFlag(), eng::EditBox::InputFlag::PASSWORD);
    int changes = 0;
    cc::onTextChange(*box, [&] { ++changes; });
    box->openKeyboard();
    box->insertText("0");
    EXPECT_EQ(changes, 1);
}

TEST_F(CcfixTest, ACheckBoxTextTogglesItAndStepsRunInSequence) {
    auto box = eng::CheckBox::create();
    box->ignoreContentAdaptWithSize(false);
    box->setContentSize({40, 40});
    box->setPosition(100, 100);
    box->setTouchEnabled(true);
    auto text = eng::Text::create("remember me", "fonts/ziti.ttf", 24);
    text->ignoreContentAdaptWithSize(false);
    text->setContentSize({200, 40});
    // The box covers x 80 to 120, and the text inside it is centred at 80 + 160 = 240. The tap on
    // the text's middle is thus outside the box, and the text alone can have toggled it.
    text->setPosition(160, 20);
    box->addChild(text);
    scene->addChild(box);
    std::vector<std::optional<int>> heard;
    cc::addEventListenerWithText(*box,
                                 [&](eng::CheckBox&, std::optional<int> e) { heard.push_back(e); });
    tap(text->convertToWorldSpace({100, 20}));
    EXPECT_TRUE(box->isSelected());
    tap({100, 100});
    EXPECT_FALSE(box->isSelected());
    ASSERT_EQ(heard.size(), 2u);
    // A toggle through the text has no event value, one through the box has, so a handler should
    // read isSelected() and not rely on the event.
    EXPECT_EQ(heard[0], std::nullopt);
    EXPECT_TRUE(heard[1].has_value());

    std::vector<int> order;
    // Functions and numbers mix in one list, a number being a pause in seconds: after 0.2 s just
    // the first function has run, after 0.6 s both.
    cc::runActions(*box, {[&] { order.push_back(1); }, 0.5f, [&] { order.push_back(2); }});
    env.runFor(0.2f);
    EXPECT_EQ(order, std::vector<int>{1});
    env.runFor(0.4f);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(cc::sizeAdd({1, 2}, {3, 4}), (eng::Size{4, 6}));
}

}  // namespace
