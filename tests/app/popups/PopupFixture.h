// A frame with recorded sounds, a running scene, and the fixtures of this folder on the
// search list ("hit/corner.png": 16 x 16, opaque in its top-left quarter, alpha 40 in its
// top-right quarter, transparent below).
#pragma once

#include <gtest/gtest.h>

#include "G.h"
#include "app/widgets/MyAudio.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "support/TestEnv.h"

namespace popuptest {

class PopupFixture : public ::testing::Test {
  protected:
    PopupFixture() {
        fw::G::resetProcessForTests();
        fw::MyAudio::resetInstance();
        fw::G::startFrame(fw::G::FrameStart::WithoutLoginScene);
        env.files().setSearchPaths({"tests/app/popups/res/", "res/"});
        scene = eng::Scene::create("test");
        env.director().runWithScene(scene);
    }
    ~PopupFixture() override {
        fw::MyAudio::resetInstance();
        fw::G::resetProcessForTests();
    }

    eng::EventDispatcher& events() { return env.director().getEventDispatcher(); }
    void tap(eng::Vec2 p) {
        events().touchBegan(0, p);
        events().touchEnded(0, p);
    }
    // A button on the scene that counts its clicks.
    eng::ButtonPtr counter(eng::Vec2 at, int& clicks, eng::Size size = {100, 100}) {
        auto button = eng::Button::create();
        button->ignoreContentAdaptWithSize(false);
        button->setContentSize(size);
        button->setPosition(at);
        button->addClickEventListener([&clicks](eng::Node*) { ++clicks; });
        scene->addChild(button);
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

}  // namespace popuptest
