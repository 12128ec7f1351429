/*
 * Exercises helpers that search, hit-test and animate scene nodes, and one that builds shader
 * programs from files. The tree tests need only bare nodes, while the animated ones run a scene in
 * a test environment and step its time to just before and just after an expected moment. The
 * shader test writes its own source files and loads them through the search paths.
 */
#include <gtest/gtest.h>

#include "app/tools/NodeTools.h"
#include "app/tools/Utilities.h"
#include "engine/base/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Program.h"
#include "engine/ui/Widget.h"
#include "support/TestEnv.h"

namespace {

using namespace fw::tools;

TEST(NodeTools, SearchVisibilityAndHitTests) {
    auto root = eng::Node::create();
    auto a = eng::Node::create();
    auto b = eng::Node::create();
    auto deep = eng::Node::create();
    auto shallow = eng::Node::create();
    a->setName("a");
    b->setName("b");
    deep->setName("x");
    shallow->setName("x");
    root->addChild(a);
    root->addChild(b);
    a->addChild(deep);
    root->addChild(shallow);
    // Plain depth-first order would reach deep first, since a was added before shallow.
    EXPECT_EQ(seekChild(root.get(), "x"), shallow.get());  // direct children first
    EXPECT_EQ(seekChild(a.get(), "x"), deep.get());
    EXPECT_EQ(seekChild(root.get(), "none"), nullptr);

    EXPECT_TRUE(isAncestorsVisible(deep.get()));
    a->setVisible(false);
    EXPECT_FALSE(isAncestorsVisible(deep.get()));

    // The node spans x from 10 to 10 + 100 = 110 and y from 10 to 10 + 50 = 60, so {110, 60} is
    // its far corner.
    b->setContentSize({100, 50});
    b->setPosition(10, 10);
    EXPECT_TRUE(hitTestNode(b.get(), {110, 60}));  // edges count
    EXPECT_FALSE(hitTestNode(b.get(), {111, 60}));
}

TEST(NodeTools, FlyingCoinsLandInTurnAndPulseTheEndNode) {
    fwtest::TestEnv env;
    auto scene = eng::Scene::create();
    env.director().runWithScene(scene);
    env.runFrames(1);
    auto counter = eng::Node::create();
    counter->setPosition(600, 1200);
    counter->setScale(0.5f);
    scene->addChild(counter);
    std::vector<int> landed;
    int ends = 0;
    playFlyGold(*counter, {nullptr, 3, true, [&] { ++ends; },
                           [&](int count, int i) {
                               EXPECT_EQ(count, 3);
                               landed.push_back(i);
                           }});
    std::size_t coins = 0;
    for (const auto& c : scene->getChildren()) coins += c->getName() == "PlayFlyGold";
    EXPECT_EQ(coins, 3u);
    // Coin i lands after i * 0.04 + 0.3 + 0.15 + 0.3 seconds.
    env.runFor(0.04f + 0.75f - 0.02f);
    // The clock stands at 0.77 s and the first coin lands at 0.79 s. The next steps reach 0.81 s,
    // before the second coin at 0.83 s, and 0.91 s, after the third at 0.87 s.
    EXPECT_TRUE(landed.empty());
    env.runFor(0.04f);
    EXPECT_EQ(landed, std::vector<int>{1});
    env.runFor(0.1f);
    EXPECT_EQ(landed, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(scene->getChildrenCount(), 1u);    // the coins removed themselves
    EXPECT_FLOAT_EQ(counter->getScale(), 0.5f);  // pulses end at the remembered scale
    // Landings come 0.04 s apart, and the scale to return to is kept on the node as a property, so
    // the resting value stays 0.5 through all three.
    EXPECT_FLOAT_EQ(counter->propOr("toScale", 0.f), 0.5f);
}

TEST(NodeTools, EnabledStateUpThePathAndWidgetHitTests) {
    auto panel = eng::Widget::create();
    auto inner = eng::Node::create();
    auto button = eng::Widget::create();
    panel->addChild(inner);
    inner->addChild(button);
    EXPECT_TRUE(isAncestorsEnabled(button.get()));
    panel->setEnabled(false);
    EXPECT_FALSE(isAncestorsEnabled(button.get()));
    // Enabled again first, so that the hidden node below is the one possible cause of the next
    // false. That node is no widget, yet its visibility counts.
    panel->setEnabled(true);
    inner->setVisible(false);
    EXPECT_FALSE(isAncestorsEnabled(button.get()));

    button->setContentSize({40, 40});
    button->setPosition(100, 100);  // anchored at its centre
    EXPECT_EQ(hitTestNode(button.get(), {100, 100}), button->hitTest({100, 100}));
    EXPECT_TRUE(hitTestNode(button.get(), {100, 100}));
}

TEST(NodeTools, ProgressGlidesToItsValueAndRestartsFromWhatItShows) {
    fwtest::TestEnv env;
    auto scene = eng::Scene::create();
    env.director().runWithScene(scene);
    auto bar = eng::LoadingBar::create();
    scene->addChild(bar);
    bar->setPercent(20);
    int ends = 0;
    runFadeProgress(*bar, 60, 1.f, [&] { ++ends; });
    env.runFor(0.5f);
    // Half of the way from 20 to 60 is 40; the tolerance leaves room for frame steps.
    EXPECT_NEAR(bar->getPercent(), 40, 1.5);
    runFadeProgress(*bar, 0, 0.f, [&] { ends += 10; });  // replaces the first glide
    env.runFrames(1);
    EXPECT_EQ(bar->getPercent(), 0);
    EXPECT_EQ(ends, 10);
    // Runs past the moment the first glide would have ended. Had its callback survived the
    // replacement, ends would be 11.
    env.runFor(1.f);
    EXPECT_EQ(ends, 10);
}

TEST(NodeTools, PixelShadersAreBuiltWithTheCommonVertexProgram) {
    fwtest::TestEnv env;
    auto& files = eng::FileUtils::getInstance();
    // The writable folder is searched first, so the shaders written below are found by bare file
    // name.
    files.setSearchPaths({env.writable(), "res/"});
    files.writeStringToFile("void main() { gl_FragColor = vec4(1.0); }",
                            env.writable() + "ok.glsl");
    files.writeStringToFile("not a program", env.writable() + "bad.glsl");
    auto program = fw::tools::createPixelShader("ok.glsl");
    ASSERT_TRUE(program);
    // The program is also stored in the cache under its file name.
    EXPECT_EQ(eng::ProgramCache::getInstance().getProgram("ok.glsl"), program);
    EXPECT_NE(fw::tools::createPixelShader("ok.glsl"), program);  // built anew every call
    EXPECT_EQ(fw::tools::createPixelShader("bad.glsl"), nullptr);
    EXPECT_EQ(fw::tools::createPixelShader("missing.glsl"), nullptr);
    EXPECT_EQ(createSkeletonAnimation("animations/none"), nullptr);
}

}  // namespace
