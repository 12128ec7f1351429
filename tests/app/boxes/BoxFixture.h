// A frame with recorded sounds and a running scene for the boxes' tests, with taps and
// a count of the click sounds. The folder's res/ holds one pressed look,
// "denglu/dlgbox/btn_okay-.png", and no other; noshader/ holds an empty colour program.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>

#include "G.h"
#include "app/manager/AdsTools.h"
#include "app/widgets/MyAudio.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "support/TestEnv.h"

namespace boxtest {

class BoxFixture : public ::testing::Test {
  protected:
    BoxFixture() {
        fw::G::resetProcessForTests();
        fw::MyAudio::resetInstance();
        fw::G::startFrame(fw::G::FrameStart::WithoutLoginScene);
        env.files().setSearchPaths({"tests/app/boxes/res/", "res/"});
        fw::tools::adMarks() = {};
        scene = eng::Scene::create("test");
        env.director().runWithScene(scene);
    }
    ~BoxFixture() override {
        fw::tools::adMarks() = {};
        fw::MyAudio::resetInstance();
        fw::G::resetProcessForTests();
    }

    eng::EventDispatcher& events() { return env.director().getEventDispatcher(); }
    void tap(eng::Vec2 p) {
        events().touchBegan(0, p);
        events().touchEnded(0, p);
    }
    // Taps the centre of a node.
    void tapNode(const eng::Node& node) {
        const eng::Size s = node.getContentSize();
        tap(node.convertToWorldSpace({s.width / 2, s.height / 2}));
    }
    // A button on the scene, beneath everything else, that counts its clicks.
    eng::ButtonPtr counter(eng::Vec2 at, int& clicks) {
        auto button = eng::Button::create();
        button->ignoreContentAdaptWithSize(false);
        button->setContentSize({100, 100});
        button->setPosition(at);
        button->addClickEventListener([&clicks](eng::Node*) { ++clicks; });
        scene->addChild(button, -1);
        return button;
    }
    std::size_t clickSounds() {
        std::size_t n = 0;
        for (const auto& p : rec->played()) n += p == "sound/click.mp3";
        return n;
    }

    eng::audio::BackendScope<eng::RecordingAudioBackend> rec;
    fwtest::TestEnv env;
    eng::ScenePtr scene;
};

}  // namespace boxtest
