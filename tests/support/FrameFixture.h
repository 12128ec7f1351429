// A game frame with recorded sounds and a running scene, for tests of what players tap:
// taps at points and on nodes, a button that counts its clicks, and the click sounds heard.
// The test's own folder comes first on the search list, then the package's res/.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "G.h"
#include "app/widgets/MyAudio.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "support/TestEnv.h"
#include "support/ThisMachine.h"

namespace fwtest {

class FrameFixture : public ::testing::Test {
  protected:
    explicit FrameFixture(const std::string& resources) {
        fw::G::resetProcessForTests();
        fw::MyAudio::resetInstance();
        fw::G::startFrame(fw::G::FrameStart::WithoutLoginScene);
        keepOnThisMachine(fw::G::NetConfig());
        env.files().setSearchPaths({resources, "res/"});
        scene = eng::Scene::create("test");
        env.director().runWithScene(scene);
    }
    ~FrameFixture() override {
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
    // A button on the scene at the depth given that counts its clicks.
    eng::ButtonPtr counter(eng::Vec2 at, int& clicks, eng::Size size = {100, 100}, int depth = 0) {
        auto button = eng::Button::create();
        button->ignoreContentAdaptWithSize(false);
        button->setContentSize(size);
        button->setPosition(at);
        button->addClickEventListener([&clicks](eng::Node*) { ++clicks; });
        scene->addChild(button, depth);
        return button;
    }
    std::size_t clickSounds() {
        std::size_t n = 0;
        for (const auto& p : rec->played()) n += p == "sound/click.mp3";
        return n;
    }

    eng::audio::BackendScope<eng::RecordingAudioBackend> rec;
    TestEnv env;
    eng::ScenePtr scene;
};

}  // namespace fwtest
