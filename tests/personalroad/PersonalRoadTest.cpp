// The personal centre played by mouse in the window against the stand-ins: the lobby's
// user button, the settings (the music slider dragged down), the avatar-frame picker (a
// frame chosen), the contact page, back to the lobby; then a restart, after which the
// settings and the frame are as they were left; and the withdrawal screen's help button
// with the help list. A picture of every step is kept in the build folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "G.h"
#include "app/lobby/LobbyScene.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/LocalSettings.h"
#include "app/manager/PersonalCenterDataMgr.h"
#include "app/models/MainGame.h"
#include "engine/platform/NativeBridge.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Slider.h"
#include "gallery/Mouse.h"
#include "gallery/ScreenChecks.h"
#include "gallery/Stage.h"
#include "mvc/AppBase.h"
#include "mvc/ViewBase.h"
#include "standin/game/GameServer.h"
#include "standin/world/World.h"

namespace {

constexpr int kPatience = 1800;

class PersonalRoad : public ::testing::Test {
  protected:
    PersonalRoad() : stage({375, 667, true}), mouse(stage) {
        std::filesystem::create_directories(shots);
    }

    static fw::ViewBase* find(eng::Node& node, const std::string& name) {
        auto* v = dynamic_cast<fw::ViewBase*>(&node);
        if (v && v->getViewName() == name && v->isVisible()) return v;
        for (const eng::NodePtr& c : node.getChildren()) {
            if (auto* found = find(*c, name)) return found;
        }
        return nullptr;
    }
    fw::ViewBase* view(const std::string& name) const {
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        return scene ? find(*scene, name) : nullptr;
    }
    eng::Node* part(const std::string& owner, const std::string& path) const {
        fw::ViewBase* v = view(owner);
        eng::Node* root = v ? v->getResourceNode() : nullptr;
        return root ? root->getChildByPath(path) : nullptr;
    }
    // A tap on a part of a view, which must reach it first.
    void tap(const std::string& owner, const std::string& path) {
        eng::Node* target = part(owner, path);
        ASSERT_NE(target, nullptr) << "no " << owner << " " << path;
        EXPECT_EQ(gallery::tapTarget(gallery::Mouse::middleOf(*target)), target)
            << "a tap on " << path << " reaches something else";
        mouse.tap(*target);
    }
    ::testing::AssertionResult reaches(const std::string& what, const std::function<bool()>& done) {
        if (stage.runUntil(done, kPatience)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "never reached: " << what;
    }
    // A screen open and settled, its picture kept; the next tap is in a later second.
    void shoot(const std::string& name) {
        stage.settle(30);
        char prefix[8];
        std::snprintf(prefix, sizeof prefix, "%02d-", ++shot);
        EXPECT_TRUE(stage.saveScreenshot(shots + prefix + name + ".png")) << name;
        stage.runFor(1.05f);
    }
    fw::PersonalCenterDataMgr& centre() const {
        return fw::G::MainGame().get<fw::PersonalCenterDataMgr>();
    }
    void openCentre() {
        eng::Node* user = stage.lobby()->getResourceNode()->getChildByPath("Node_top.Node_user");
        ASSERT_NE(user, nullptr);
        mouse.tap(*user);
        ASSERT_TRUE(reaches("the personal centre", [&] { return view("PersonalCenterLayer"); }));
    }

    gallery::Stage stage;
    gallery::Mouse mouse;
    eng::FakeBridge bridge;
    eng::BridgeScope bridgeScope{bridge};
    const std::string shots = std::string(FW_PERSONAL_ROAD_DIR) + "/";
    int shot = 0;
};

TEST_F(PersonalRoad, FromTheUserButtonThroughSettingsFramesAndHelpAndAfterARestart) {
    ASSERT_TRUE(stage.ok()) << stage.error();
    ASSERT_TRUE(stage.enterLobby()) << stage.error();
    // A player of level 30, on the server and in the client, may wear the first three frames.
    const auto uid = static_cast<std::uint64_t>(fw::G::BaseDataMgr().uid());
    stage.gameServer().world().transact([&](standin::world::Tx& tx) {
        tx.exec("UPDATE players SET level = ? WHERE uid = ?", 30, uid);
    });
    fw::G::BaseDataMgr().setLevel(30, true);

    openCentre();
    shoot("personal-centre");

    // Settings: the music slider dragged to the left third and let go.
    tap("PersonalCenterLayer", "Image_bg.Panel_set");
    ASSERT_TRUE(reaches("the settings", [&] { return view("SettingLayer"); }));
    shoot("settings");
    auto* slider = dynamic_cast<eng::Slider*>(
        part("SettingLayer", "Image_bg.Panel_music.Image_musicTrack.Slider_music"));
    ASSERT_NE(slider, nullptr);
    const eng::Rect track = gallery::worldBox(*slider);
    mouse.drag(gallery::Mouse::middleOf(*slider) + eng::Vec2{track.size.width / 2, 0},
               {track.getMinX() + track.size.width * 0.3f, track.getMidY()});
    EXPECT_NEAR(slider->getPercent(), 30, 2);
    const int music = slider->getPercent();
    EXPECT_EQ(fw::G::LocalData().getMusicVolume(), music);
    EXPECT_FALSE(fw::G::LocalData().isChanged()) << "written when the thumb was let go";
    shoot("settings-music-down");
    tap("SettingLayer", "Image_bg.Button_close");
    ASSERT_TRUE(reaches("the personal centre again", [&] { return !view("SettingLayer"); }));

    // Frames: the third one chosen and confirmed.
    tap("PersonalCenterLayer", "Image_bg.Image_info.Node_head");
    ASSERT_TRUE(reaches("the frame picker", [&] { return view("HeadLayer"); }));
    auto* list = dynamic_cast<eng::ListView*>(part("HeadLayer", "Image_bg.ListView_head"));
    ASSERT_NE(list, nullptr);
    eng::Node* third = list->getItems().front()->getChildByName("Button_item3");
    ASSERT_NE(third, nullptr);
    mouse.tap(*third);
    shoot("frames-third-chosen");
    tap("HeadLayer", "Image_bg.Button_determine");
    ASSERT_TRUE(reaches("the frame kept", [&] { return !view("HeadLayer"); }));
    EXPECT_EQ(centre().getHeadIdx(), 2);
    shoot("personal-centre-new-frame");

    // Contact page: the chat button opens the customer-service page outside.
    tap("PersonalCenterLayer", "Image_bg.Panel_contact");
    ASSERT_TRUE(reaches("the contact page", [&] { return view("HelpDetailsLayer"); }));
    shoot("contact");
    tap("HelpDetailsLayer", "Image_bg.Panel_contact.Button_copy");
    EXPECT_EQ(bridge.opened.size(), 1u);
    tap("HelpDetailsLayer", "Image_bg.Button_close");
    ASSERT_TRUE(reaches("the personal centre again", [&] { return !view("HelpDetailsLayer"); }));
    stage.runFor(1.05f);
    tap("PersonalCenterLayer", "Image_bg.Button_close");
    ASSERT_TRUE(reaches("the lobby", [&] { return !view("PersonalCenterLayer"); }));

    // A restart on the same device: the settings file and the server keep what was chosen.
    ASSERT_TRUE(stage.openLoginScene());
    ASSERT_TRUE(stage.enterLobby()) << stage.error();
    ASSERT_TRUE(reaches("the kept frame", [&] { return centre().getHeadIdx() == 2; }));
    EXPECT_EQ(fw::G::LocalData().getMusicVolume(), music);
    openCentre();
    shoot("after-restart");
    tap("PersonalCenterLayer", "Image_bg.Panel_set");
    ASSERT_TRUE(reaches("the settings", [&] { return view("SettingLayer"); }));
    slider = dynamic_cast<eng::Slider*>(
        part("SettingLayer", "Image_bg.Panel_music.Image_musicTrack.Slider_music"));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getPercent(), music);
    shoot("settings-after-restart");
    tap("SettingLayer", "Image_bg.Button_close");
    ASSERT_TRUE(reaches("the personal centre", [&] { return !view("SettingLayer"); }));
    tap("PersonalCenterLayer", "Image_bg.Button_close");
    ASSERT_TRUE(reaches("the lobby", [&] { return !view("PersonalCenterLayer"); }));

    // Help: the withdrawal screen's help button, a question, back.
    mouse.tap(*stage.lobby()->nodeRed);
    ASSERT_TRUE(reaches("the withdrawal screen", [&] { return view("MyWithdrawLayer"); }));
    stage.runFor(1.05f);
    tap("MyWithdrawLayer", "Panel_content.Button_help");
    ASSERT_TRUE(reaches("the help list", [&] { return view("HelpAndFeedbackLayer"); }));
    shoot("help-list");
    auto* questions =
        dynamic_cast<eng::ListView*>(part("HelpAndFeedbackLayer", "Image_bg.ListView_question"));
    ASSERT_NE(questions, nullptr);
    mouse.tap(*questions->getItems().front());
    ASSERT_TRUE(reaches("an answer", [&] { return view("HelpDetailsLayer"); }));
    shoot("help-answer");
    tap("HelpDetailsLayer", "Image_bg.Button_close");
    ASSERT_TRUE(reaches("the help list again", [&] { return !view("HelpDetailsLayer"); }));
    tap("HelpAndFeedbackLayer", "Image_bg.Button_close");
    ASSERT_TRUE(reaches("the withdrawal screen", [&] { return !view("HelpAndFeedbackLayer"); }));
}

}  // namespace
