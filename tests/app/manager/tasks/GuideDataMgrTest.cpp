/*
 * Checks the walk through the guide's steps, the registry of widgets the steps point at, and the
 * stage lookups. getNextStep() moves curStep on and returns the step found there, while reset()
 * goes back to step 1 and empties the registry.
 */
#include "TaskFixture.h"
#include "app/language/ToastProbe.h"
#include "app/manager/GuideDataMgr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {

class Guide : public fwtest::TaskFixture {
  protected:
    void SetUp() override {
        TaskFixture::SetUp();
        env.director().runWithScene(eng::Scene::create());
        env.runFrames(1);
    }
    fw::GuideDataMgr guide;
};

TEST_F(Guide, TheStepsFollowEachOtherFromStepOne) {
    guide.curStep = 4;
    guide.reset();
    ASSERT_TRUE(guide.getCurStep());
    EXPECT_EQ(guide.getCurStep()->guideId, 1);
    const fw::GuideStep* next = guide.getNextStep();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->guideId, 2);
    EXPECT_EQ(guide.curStep, 2);
    EXPECT_EQ(next->widget, "LandLayout_item");
    EXPECT_EQ(next->clickType, fw::GuideStep::TapWidget);

    const fw::GuideStep* last = nullptr;
    // Ends at the step marked isEnd, or at a null step if the chain should break off earlier.
    while (const fw::GuideStep* s = guide.getNextStep()) {
        last = s;
        if (s->isEnd) break;
    }
    ASSERT_TRUE(last);
    EXPECT_EQ(last->guideId, 5);
    EXPECT_TRUE(last->voice.empty() && last->des.empty() && last->widget.empty());
}

TEST_F(Guide, AMissingStepGivesNothingAndSaysWhich) {
    guide.curStep = 5;
    EXPECT_EQ(guide.getNextStep(), nullptr);
    // The counter moves before the lookup, so it stays at 6 although no such step exists, and the
    // toast names 6.
    EXPECT_EQ(guide.curStep, 6);
    EXPECT_EQ(fwtest::toastTexts(), std::vector<std::string>{"无法找到对应id:的引导 6"});
}

TEST_F(Guide, TheWidgetRegistryKeepsTheLatestWidgetWhileItExists) {
    auto first = eng::Node::create();
    auto second = eng::Node::create();
    guide.setStepWidget("LandLayout_item", first);
    guide.setStepWidget("LandLayout_item", second);
    EXPECT_EQ(guide.getStepWidget("LandLayout_item"), second);
    EXPECT_EQ(guide.getStepWidget("plant_item"), nullptr);
    // This was the last owner. The registry does not keep a widget alive, so the lookup turns
    // null.
    second.reset();
    EXPECT_EQ(guide.getStepWidget("LandLayout_item"), nullptr);
    guide.setStepWidget("plant_item", first);
    guide.reset();
    EXPECT_EQ(guide.getStepWidget("plant_item"), nullptr);
}

TEST_F(Guide, NoStepHasAStage) {
    EXPECT_EQ(guide.getMaxStage(), 2);
    EXPECT_EQ(guide.getCurInfoByStage(1), nullptr);
    EXPECT_EQ(guide.curStage, 1);
    // With no step for the stage, the stage is still recorded and the step stays at 1.
    guide.setCurStepByStage(3);
    EXPECT_EQ(guide.curStage, 3);
    EXPECT_EQ(guide.curStep, 1);
}

}  // namespace
