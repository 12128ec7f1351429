/*
 * Drives the scene-change curtain and the help mask in a running scene with a clock stepped by
 * hand. The curtain tests log callback names into a vector and compare it between steps, so they
 * pin down both the order and the moment of the calls. The mask tests build a sprite from an
 * options struct, add it to the scene and send touches at it, which then show up in a counter
 * beneath or in a swallow function.
 */
#include "PopupFixture.h"
#include "app/lobby/popui/ChangeSceneLayer.h"
#include "app/tools/HelpMask.h"
#include "app/tools/PopupView.h"

namespace {

using CurtainTest = popuptest::PopupFixture;
using HelpMaskTest = popuptest::PopupFixture;

TEST_F(CurtainTest, BothCallbacksRunInOrderAtTheCoveringMomentThenTheCurtainGoes) {
    std::vector<std::string> calls;
    fw::tools::changeSceneAction([&] { calls.push_back("current"); },
                                 [&] { calls.push_back("next"); });
    eng::Node* curtain = scene->getChildByName("ChangeSceneLayer");
    ASSERT_NE(curtain, nullptr);
    EXPECT_EQ(curtain->getLocalZOrder(), 9999);
    EXPECT_EQ(curtain->getPosition(), (eng::Vec2{375, 667}));
    // Frame 30 of 60, at half speed.
    env.runFor(0.9f);
    // Frame 30 at 60 frames a second and half speed is 30 / 60 / 0.5 = 1.0 s in: nothing has run
    // at 0.9 s, both callbacks have at 1.1 s.
    EXPECT_TRUE(calls.empty());
    env.runFor(0.2f);
    EXPECT_EQ(calls, (std::vector<std::string>{"current", "next"}));
    // The 60 frames last 2.0 s: 1.9 s have passed after this step and 2.2 s after the next.
    env.runFor(0.8f);
    EXPECT_NE(scene->getChildByName("ChangeSceneLayer"), nullptr);
    env.runFor(0.3f);
    EXPECT_EQ(scene->getChildByName("ChangeSceneLayer"), nullptr);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(CurtainTest, ASecondCurtainReplacesTheFirstWhoseCallbacksStillRun) {
    std::vector<std::string> calls;
    fw::tools::changeSceneAction([&] { calls.push_back("a"); }, [&] { calls.push_back("b"); });
    env.runFor(0.5f);
    fw::tools::changeSceneAction([&] { calls.push_back("c"); }, {});
    // At 0.5 s the first curtain has not yet covered the screen, so its callbacks must run inside
    // the second call or they would be lost with it.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    env.runFor(1.2f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(HelpMaskTest, TheMaskPlacesTheImageAnchorAtThePositionAndPassesTouchesOnItsShape) {
    int beneath = 0;
    counter({375, 667}, beneath, {750, 1334});
    fw::tools::HelpMaskOptions o;
    o.image = "hit/corner.png";
    o.pos = {300, 500};
    o.anchor = {0.f, 1.f};  // the image's top-left corner at (300, 500)
    o.colour = eng::Color4B{0, 0, 0, 160};
    auto mask = fw::tools::createHelpMask(o);
    ASSERT_NE(mask, nullptr);
    mask->setAnchorPoint({0, 0});
    scene->addChild(mask, 10);
    // The rectangle spans the screen in texture space, with y counted down from the image's top: x
    // starts at 0 - 300 = -300 and y at 500 - 1334 = -834.
    EXPECT_EQ(mask->getTextureRect(), (eng::Rect{-300, -834, 750, 1334}));
    EXPECT_EQ(mask->getOpacity(), 160);
    ASSERT_NE(mask->getProgramState(), nullptr);
    EXPECT_EQ(mask->getProgramState()->getProgram()->getName(), fw::tools::kHelpMaskShader);

    tap({302, 498});  // the opaque top-left of the image
    EXPECT_EQ(beneath, 1);
    tap({302, 480});  // the image's transparent bottom
    tap({100, 100});  // off the image
    EXPECT_EQ(beneath, 1);

    // With swallowing off, the mask lets even a touch off the image through, which the tap at
    // (100, 100) could not do before.
    o.swallow = false;
    auto open = fw::tools::createHelpMask(o);
    mask->removeFromParent();
    scene->addChild(open, 10);
    tap({100, 100});
    EXPECT_EQ(beneath, 2);
}

TEST_F(HelpMaskTest, ASwallowFunctionDecidesOnPressAndHearsTheRelease) {
    std::vector<std::pair<bool, bool>> heard;  // hit, ended
    fw::tools::HelpMaskOptions o;
    o.image = "hit/corner.png";
    o.pos = {300, 500};
    o.anchor = {0.f, 1.f};
    o.swallow = fw::tools::HelpMaskSwallow([&](eng::Sprite&, eng::Vec2, bool hit, bool ended) {
        heard.emplace_back(hit, ended);
        return true;
    });
    auto mask = fw::tools::createHelpMask(o);
    mask->setAnchorPoint({0, 0});
    scene->addChild(mask, 10);
    // The press off the image is heard with hit true, the release over its opaque corner with hit
    // false and ended true.
    events().touchBegan(0, {100, 100});
    events().touchEnded(0, {302, 498});
    EXPECT_EQ(heard, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}}));
}

}  // namespace
