/*
 * Checks the scene graph node: child order and lookup, coordinate conversion, cascading opacity
 * and colour, life cycle events and typed named values. Tests that need enter and exit events
 * attach their nodes to a scene given to runWithScene; the others work on loose nodes. Two tests
 * change the tree from inside an Exit hook, so the walk that delivers the event must cope with
 * children vanishing under it.
 */
#include <gtest/gtest.h>

#include "engine/scene/Node.h"
#include "support/TestEnv.h"

namespace {

TEST(Node, ChildrenAreOrderedByDepthThenByArrival) {
    fwtest::TestEnv env;
    auto parent = eng::Node::create();
    std::vector<std::string> names{"a", "b", "c", "d"};
    // Lower depths come first: d at -1, b at 0, then a and c, which tie at 1 and keep the order in
    // which they were added.
    int depths[] = {1, 0, 1, -1};
    for (int i = 0; i < 4; ++i) {
        auto n = eng::Node::create();
        parent->addChild(n, depths[i], names[static_cast<std::size_t>(i)]);
    }
    std::string order;
    for (const auto& c : parent->getChildren()) order += c->getName();
    EXPECT_EQ(order, "dbac");
}

TEST(Node, ChildrenAreFoundByNameTagAndDottedPath) {
    fwtest::TestEnv env;
    auto root = eng::Node::create();
    auto bg = eng::Node::create();
    auto btn = eng::Node::create();
    root->addChild(bg, 0, "bg");
    bg->addChild(btn, 0, 42);
    // The name is set after the node was added, so the lookups have to use the current name and
    // not one noted by addChild.
    btn->setName("btnOk");
    EXPECT_EQ(root->getChildByPath("bg.btnOk"), btn.get());
    EXPECT_EQ(root->getChildByPath("bg.missing"), nullptr);
    EXPECT_EQ(root->getChildByPath(""), nullptr);
    EXPECT_EQ(bg->getChildByTag(42), btn.get());
    EXPECT_EQ(root->findDescendant("btnOk"), btn.get());
}

TEST(Node, WorldConversionFollowsAnchorScaleAndRotation) {
    fwtest::TestEnv env;
    auto parent = eng::Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2.f);
    auto child = eng::Node::create();
    child->setContentSize({10, 10});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(5, 0);
    parent->addChild(child);
    // The child's centre sits at its position, doubled by the parent.
    eng::Vec2 centre = child->convertToWorldSpace({5, 5});
    EXPECT_NEAR(centre.x, 110.f, 1e-4f);
    EXPECT_NEAR(centre.y, 100.f, 1e-4f);
    EXPECT_TRUE(child->convertToNodeSpace(centre).fuzzyEquals({5, 5}));
    EXPECT_TRUE(child->convertToWorldSpaceAR({0, 0}).fuzzyEquals({110, 100}));

    // Rotation is clockwise: a point on +x goes to -y after 90 degrees.
    child->setRotation(90.f);
    // The AR variant measures from the anchor. {5, 0} turns to {0, -5}, the parent doubles it to
    // {0, -10}, and from the centre at {110, 100} that gives {110, 90}.
    eng::Vec2 right = child->convertToWorldSpaceAR({5, 0});
    EXPECT_NEAR(right.x, 110.f, 1e-3f);
    EXPECT_NEAR(right.y, 90.f, 1e-3f);
}

TEST(Node, OpacityAndColourCascadeOnlyWhenAsked) {
    fwtest::TestEnv env;
    auto parent = eng::Node::create();
    auto child = eng::Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    child->setOpacity(128);
    // Opacities multiply as fractions of 255: 128 * 128 / 255 is about 64.25, shown as 64. The
    // child's own value is not overwritten by the parent's.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    parent->setCascadeColorEnabled(true);
    parent->setColor({255, 0, 128});
    EXPECT_EQ(child->getDisplayedColor(), (eng::Color3B{255, 0, 128}));
}

TEST(Node, LifeCycleHooksFollowTheRunningScene) {
    fwtest::TestEnv env;
    auto scene = eng::Scene::create();
    auto node = eng::Node::create();
    std::vector<eng::Node::Event> events;
    node->setLifecycleHandler([&](eng::Node::Event e) { events.push_back(e); });
    scene->addChild(node);
    env.director().runWithScene(scene);
    EXPECT_TRUE(node->isRunning());
    node->removeFromParent();
    using E = eng::Node::Event;
    // Both enter events come from runWithScene itself, as no frame is run here. Removal from the
    // parent then sends both exit events and ends with Cleanup.
    EXPECT_EQ(events, (std::vector<E>{E::Enter, E::EnterTransitionFinish, E::ExitTransitionStart,
                                      E::Exit, E::Cleanup}));
}

TEST(Node, RemovingSiblingsFromAnExitHookDuringRemoveAllIsSafe) {
    fwtest::TestEnv env;
    auto scene = eng::Scene::create();
    env.director().runWithScene(scene);
    auto a = eng::Node::create();
    auto b = eng::Node::create();
    scene->addChild(a);
    scene->addChild(b);
    a->setLifecycleHandler([&](eng::Node::Event e) {
        // Takes b out of the scene while removeAllChildren is still at work on a. The test holds
        // both nodes, so this is about the changing child list and not about lifetime.
        if (e == eng::Node::Event::Exit) b->removeFromParent();
    });
    scene->removeAllChildren();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(b->getParent(), nullptr);
}

TEST(Node, ANodeRemovingItselfFromItsOwnExitHookIsSafe) {
    fwtest::TestEnv env;
    auto scene = eng::Scene::create();
    env.director().runWithScene(scene);
    auto holder = eng::Node::create();
    auto a = eng::Node::create();
    scene->addChild(holder);
    holder->addChild(a);
    // Captures a raw pointer because a shared one, stored in the node's own handler, would form a
    // cycle and keep the node alive for good.
    a->setLifecycleHandler([raw = a.get()](eng::Node::Event e) {
        if (e == eng::Node::Event::Exit) raw->removeFromParent();
    });
    // Leaves the tree as the owner, so the hook removes the node while its own Exit call is still
    // running.
    a.reset();
    holder->removeFromParent();
    EXPECT_EQ(holder->getChildrenCount(), 0u);
}

TEST(Node, NamedValuesKeepTheirType) {
    fwtest::TestEnv env;
    auto n = eng::Node::create();
    n->setProp("initScale", 0.8f);
    n->setProp("url", std::string("http://example.invalid/a.png"));
    EXPECT_FLOAT_EQ(n->propOr("initScale", 1.f), 0.8f);
    // A value is found only under the type it was stored with: the float is not converted to int,
    // and the lookup gives nullptr.
    EXPECT_EQ(n->prop<int>("initScale"), nullptr);
    ASSERT_NE(n->prop<std::string>("url"), nullptr);
    EXPECT_EQ(n->propOr<int>("missing", 7), 7);
}

}  // namespace
