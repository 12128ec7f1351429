/*
 * Checks skeletons, particles, nine-slice sprites, clipping and progress timers by what can be
 * observed from outside: listener calls, particle counts and the draw calls a recording renderer
 * collects. Animation data is written as small JSON files, then time is run forward by known
 * amounts so that the expected frame or event can be worked out by hand. Most pictures named here
 * are not written to disk, since a draw call carries the file's name even when the image is
 * missing.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/SkeletonAnimation.h"

namespace {

class StandIns : public uitest::UiTest {
  protected:
    // The picture a skeleton draws once `seconds` have passed.
    std::string drawnAfter(eng::SkeletonAnimation& s, float seconds) {
        // Zero seconds runs no frame at all, so the caller sees the state exactly as it was just
        // set.
        if (seconds > 0) env.runFor(seconds);
        uitest::RecordingRenderer r;
        s.draw(r, {});
        // With several images the last one drawn counts; an empty string means that nothing was
        // drawn.
        return r.images.empty() ? "" : r.images.back().draw.texture;
    }
};

TEST_F(StandIns, ASkeletonPlaysItsAnimationsWithTheirLengths) {
    write("spine/hero.json", R"({"skeleton": {"width": 80, "height": 120},
      "animations": {"idle": {"bones": {"a": {"rotate": [{"time": 0}, {"time": 0.5}]}}},
                     "wave": {"duration": 0.25}}})");
    auto hero = eng::SkeletonAnimation::create("spine/hero.json", "spine/hero.atlas");
    ASSERT_NE(hero, nullptr);
    scene->addChild(hero);
    // No duration is given for idle, so its length comes from its last key, at 0.5. The other
    // animation states its duration outright.
    EXPECT_FLOAT_EQ(hero->getAnimationDuration("idle"), 0.5f);
    std::vector<std::string> log;
    hero->setStartListener([&](auto& e) { log.push_back("start " + e.animation); });
    hero->setCompleteListener([&](auto& e) { log.push_back("complete " + e.animation); });
    hero->setEndListener([&](auto& e) { log.push_back("end " + e.animation); });
    // An unknown name gives null and leaves no entry in the log checked below.
    EXPECT_EQ(hero->setAnimation(0, "dance", true), nullptr);
    hero->setAnimation(0, "idle", true);
    // The delay of 1 second lets idle complete at 0.5 and 1.0 before wave takes over. Wave then
    // completes at 1.25, and as nothing follows it, it gets no end event by 1.5.
    hero->addAnimation(0, "wave", false, 1.0f);
    env.runFor(1.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"start idle", "complete idle", "complete idle",
                                             "end idle", "start wave", "complete wave"}));
    EXPECT_EQ(eng::SkeletonAnimation::create("spine/none.json"), nullptr);
}

// Four frames over 1 second last 0.25 each. At 0.3 the index is 1; another 0.8 makes 1.1, which
// wraps to 0.1 and index 0.
TEST_F(StandIns, ASkeletonShowsTheFramesOfWhatItPlaysInTurn) {
    write("npc/cat.json", R"({"skeleton": {"width": 60, "height": 90}, "animations": {
      "walk": {"duration": 1.0, "frames": ["npc/cat/w0.png", "npc/cat/w1.png",
                                           "npc/cat/w2.png", "npc/cat/w3.png"]},
      "bow": {"duration": 0.5, "frames": ["npc/cat/b0.png", "npc/cat/b1.png"]}}})");
    auto cat = eng::SkeletonAnimation::create("npc/cat.json");
    ASSERT_NE(cat, nullptr);
    scene->addChild(cat);
    // At rest: the first frame of the first animation by name.
    EXPECT_EQ(drawnAfter(*cat, 0), "npc/cat/b0.png");
    cat->setAnimation(0, "walk", true);
    EXPECT_EQ(drawnAfter(*cat, 0.f), "npc/cat/w0.png");
    EXPECT_EQ(drawnAfter(*cat, 0.3f), "npc/cat/w1.png");
    EXPECT_EQ(drawnAfter(*cat, 0.8f), "npc/cat/w0.png");  // looped round
    cat->setAnimation(0, "bow", false);
    EXPECT_EQ(drawnAfter(*cat, 2.f), "npc/cat/b1.png");  // held on its last frame
    uitest::RecordingRenderer r;
    cat->draw(r, {});
    EXPECT_EQ(r.images.back().draw.size, eng::Size(60, 90));
}

// Without frames the drawn name is the JSON path less its extension. A skeleton loaded from the
// file and a placeholder made from the path alone must agree on that.
TEST_F(StandIns, ASkeletonWithoutPicturesNeverAsksForItsJsonAsAnImage) {
    write("npc/dog.json", R"({"animations": {"idle": {"duration": 1.0}}})");
    for (auto dog : {eng::SkeletonAnimation::create("npc/dog.json"),
                     eng::SkeletonAnimation::createPlaceholder("npc/dog.json")}) {
        ASSERT_NE(dog, nullptr);
        dog->setAnimation(0, "idle", true);
        EXPECT_EQ(drawnAfter(*dog, 0), "npc/dog");
    }
}

// At 20 a second, 0.4 seconds would give 8 particles, but the limit holds it at 5. Emission ends
// at 0.5 and the last particle dies at most 0.5 later, so the emitter is done well before 1.6.
TEST_F(StandIns, ParticlesLiveTheirLifeAndTheEmitterRemovesItselfWhenAsked) {
    write("particle/star.json",
          R"({"duration": 0.5, "emissionRate": 20, "life": 0.5, "maxParticles": 5})");
    auto fx = eng::ParticleSystem::create("particle/star.plist");
    ASSERT_NE(fx, nullptr);
    fx->setAutoRemoveOnFinish(true);
    std::weak_ptr<eng::ParticleSystem> weak = fx;
    scene->addChild(fx);
    // The scene is now the sole owner, so the weak pointer expires just when the emitter has left
    // the scene.
    fx.reset();
    env.runFor(0.4f);
    ASSERT_FALSE(weak.expired());
    EXPECT_EQ(weak.lock()->getParticleCount(), 5u);
    env.runFor(1.2f);
    EXPECT_TRUE(weak.expired());
}

// Corners stay 10 by 10, which leaves 100 - 20 = 80 by 50 - 20 = 30 for the middle. Slices come
// row by row from the top. Source rects count y from the top of the picture while offsets count it
// from the bottom, so the top left corner is drawn at 50 - 10 = 40.
TEST_F(StandIns, NineSlicesKeepTheCornersAndStretchTheMiddle) {
    write("ui/box.png", uitest::pngHeader(30, 30));
    auto box = eng::Scale9Sprite::create("ui/box.png", {10, 10, 10, 10});
    box->setAnchorPoint({0, 0});
    box->setPreferredSize({100, 50});
    scene->addChild(box);
    auto r = render();
    ASSERT_EQ(r.images.size(), 9u);
    EXPECT_EQ(r.images[0].draw.source, (eng::Rect{0, 0, 10, 10}));  // top left
    EXPECT_EQ(r.images[0].draw.offset, (eng::Vec2{0, 40}));
    EXPECT_EQ(r.images[4].draw.size, (eng::Size{80, 30}));   // middle
    EXPECT_EQ(r.images[8].draw.offset, (eng::Vec2{90, 0}));  // bottom right
}

// A layout clips with a rectangle and a clipping node with a stencil, whose picture is drawn
// between the stencil calls. Both must end in one pop, or the clip would spill over onto later
// drawing.
TEST_F(StandIns, ClipsWrapWhatTheyClip) {
    auto panel = eng::Layout::create();
    panel->setContentSize({100, 100});
    panel->setClippingEnabled(true);
    panel->addChild(eng::Sprite::create("ui/a.png"));
    auto stencil = eng::Sprite::create("ui/mask.png");
    auto clip = eng::ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.5f);
    clip->addChild(eng::Sprite::create("ui/b.png"));
    scene->addChild(panel);
    scene->addChild(clip);
    auto r = render();
    EXPECT_EQ(r.order, (std::vector<std::string>{"clip", "image:ui/a.png", "pop", "stencil",
                                                 "image:ui/mask.png", "endStencil",
                                                 "image:ui/b.png", "pop"}));
}

// The wedge is a polygon drawn as the stencil for the ring picture. Percentages above 100 are
// clamped.
TEST_F(StandIns, ARadialProgressDrawsThroughItsWedge) {
    auto timer = eng::ProgressTimer::create(eng::Sprite::create("ui/ring.png"));
    timer->setPercentage(25);
    scene->addChild(timer);
    auto r = render();
    EXPECT_EQ(r.order, (std::vector<std::string>{"stencil", "polygon", "endStencil",
                                                 "image:ui/ring.png", "pop"}));
    timer->setPercentage(150);
    EXPECT_EQ(timer->getPercentage(), 100.f);
}

}  // namespace
