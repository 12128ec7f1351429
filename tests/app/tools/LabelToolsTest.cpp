#include <gtest/gtest.h>

#include "app/tools/LabelTools.h"
#include "engine/scene/Scene.h"
#include "support/TestEnv.h"

namespace {

using namespace fw::tools;

// The headless metrics: one-byte characters are half the font size wide, others whole.
TEST(LabelTools, SubTextCutsToWithinAFontSizeOfTheWidth) {
    auto label = eng::Text::create("", "fonts/ziti.ttf", 20);
    subText(*label, "你好", 100);
    EXPECT_EQ(label->getString(), "你好");  // fits: set as it is
    subText(*label, "你好世界你好世界", 100);
    EXPECT_EQ(label->getString(), "你好世界...");
    EXPECT_LE(label->getContentSize().width - 20, 100);
    // A very narrow width lowers the cut down to its floor of 1 and stops there.
    subText(*label, "你好世界你好世界", 5);
    EXPECT_EQ(label->getString(), "...");
}

TEST(LabelTools, AdaptFontWidthShrinksButNeverGrows) {
    auto label = eng::Label::create();
    label->setFontSize(20);
    adaptFontWidth(*label, std::string(25, 'a'));  // 250 wide
    EXPECT_FLOAT_EQ(label->getScale(), 0.4f);
    adaptFontWidth(*label, std::string(6, 'a'));  // 60 wide
    EXPECT_FLOAT_EQ(label->getScale(), 1.f);
}

TEST(LabelTools, CountdownTicksOncePerSecondAndStopsAtZero) {
    fwtest::TestEnv env;
    auto scene = eng::Scene::create();
    env.director().runWithScene(scene);
    auto label = eng::Text::create("", "fonts/ziti.ttf", 20);
    scene->addChild(label);
    std::vector<double> ticks;
    runFontCountdown(*label, 0, [&](double s) { ticks.push_back(s); });
    EXPECT_EQ(label->getNumberOfRunningActions(), 0u);  // nothing for 0

    runFontCountdown(*label, 3, [&](double s) { ticks.push_back(s); });
    EXPECT_EQ(label->getString(), "00:00:03");
    env.runFor(1.02f);
    EXPECT_EQ(label->getString(), "00:00:02");
    env.runFor(2.0f);
    EXPECT_EQ(label->getString(), "00:00:00");
    EXPECT_EQ(ticks, (std::vector<double>{2, 1, 0}));
    env.runFor(3.0f);
    EXPECT_EQ(ticks.size(), 3u);
    EXPECT_EQ(label->getNumberOfRunningActions(), 0u);
}

}  // namespace
