/*
 * Ties a test case to the stage: SetUp brings the client into the lobby, tap checks what a press
 * would reach before the mouse makes it, and look checks and pictures the result. A failed start
 * ends the case before its body runs.
 */
#include "gallery/InPlayTest.h"

#include <filesystem>
#include <utility>

#include "G.h"
#include "app/lobby/LobbyScene.h"
#include "engine/scene/Scene.h"
#include "gallery/Road.h"
#include "mvc/AppBase.h"

namespace gallery {

InPlayTest::InPlayTest(std::string folder, const StageOptions& options)
    : stage(options), folder_(std::move(folder)) {}

void InPlayTest::SetUp() {
    ASSERT_TRUE(stage.ok()) << stage.error();
    ASSERT_TRUE(stage.enterLobby());
    std::filesystem::create_directories(folder_);
}

void InPlayTest::look(fw::ViewBase& view, const std::string& name, eng::Node* root) {
    stage.runFrames(1);
    expectWhole(view, name, root);
    EXPECT_TRUE(stage.saveScreenshot(folder_ + "/" + name + ".png"));
}

void InPlayTest::tap(eng::Node* node, const std::string& what) {
    // A missing node ends only this call, not the calling test. A covered node is reported, yet
    // the tap still goes out. The path overload relies on this null check too.
    ASSERT_NE(node, nullptr) << "no " << what << " to tap";
    const std::string missed = Road::missedBy(*node);
    EXPECT_TRUE(missed.empty()) << "a tap on " << what << " would reach " << missed;
    mouse.tap(*node);
}

void InPlayTest::tap(const fw::ViewBase& owner, const std::string& path) {
    tap(Road::part(&owner, path), path);
}

eng::Node* InPlayTest::popupLayer() {
    // Null while no scene runs or when its root view is not the lobby.
    eng::Scene* s = fw::G::app().getRunningScene();
    auto* lobby = s ? dynamic_cast<fw::NewLobbyScene*>(s->getRootView()) : nullptr;
    return lobby ? lobby->nodePopup : nullptr;
}

}  // namespace gallery
