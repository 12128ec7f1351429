#include <gtest/gtest.h>

#include "engine/scene/Actions.h"
#include "engine/scene/Node.h"
#include "support/TestEnv.h"

namespace {

TEST(ActionTiming, SequenceRunsItsStepsInOrderAfterTheirDelays) {
    fwtest::TestEnv env;
    auto scene = eng::Scene::create();
    env.director().runWithScene(scene);
    auto node = eng::Node::create();
    scene->addChild(node);
    std::vector<int> calls;
    node->runAction(eng::Sequence::create({eng::DelayTime::create(0.5f),
                                           eng::CallFunc::create([&] { calls.push_back(1); }),
                                           eng::DelayTime::create(1.0f),
                                           eng::CallFunc::create([&] { calls.push_back(2); })}));
    env.runFor(0.45f);
    EXPECT_TRUE(calls.empty());
    env.runFor(0.1f);
    EXPECT_EQ(calls, std::vector<int>{1});
    env.runFor(1.0f);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

}  // namespace
