// The personal centre's road against the stand-in game server over loopback, headless:
// from the lobby's user button to the settings (a volume changed), the avatar-frame picker
// (a frame chosen, one the server refuses, a slow answer) and the contact page, back to the
// lobby; after a restart the volume and the frame are still there. The withdrawal screen's
// help button opens the help list.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "G.h"
#include "app/language/ToastProbe.h"
#include "app/lobby/LobbyScene.h"
#include "app/lobby/popui/HeadLayer.h"
#include "app/lobby/popui/HelpDetailsLayer.h"
#include "app/lobby/popui/MyWithdrawLayer.h"
#include "app/lobby/popui/PersonalCenterLayer.h"
#include "app/lobby/popui/SettingLayer.h"
#include "app/login/LoginScene.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/LocalSettings.h"
#include "app/manager/PersonalCenterDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/NetTestSupport.h"
#include "app/network/cmd.h"
#include "app/tools/NodeTools.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Slider.h"
#include "mvc/AppBase.h"
#include "standin/world/World.h"
#include "support/LoopbackLoginFrame.h"

namespace {

using eng::Json;

class PersonalRoad : public fwtest::LoopbackLoginFrame {
  protected:
    // Plays the login road into the lobby; false when it is not reached.
    bool login() {
        auto view = fw::G::app().run(fw::LoginScene::kPath);
        const bool done = fwtest::playLogin(env, static_cast<fw::LoginScene&>(*view));
        env.runFor(0.5f);
        return done && lobby();
    }
    // A new process on the same device: the same writable folder and stand-in.
    void restart() {
        fw::G::MainGame().onLoginOut(true);
        startClient();
    }
    fw::NewLobbyScene* lobby() const {
        eng::Scene* s = fw::G::app().getRunningScene();
        return s ? dynamic_cast<fw::NewLobbyScene*>(s->getRootView()) : nullptr;
    }
    // The open view of that name anywhere on the running scene.
    static fw::ViewBase* find(eng::Node& node, const std::string& name) {
        auto* v = dynamic_cast<fw::ViewBase*>(&node);
        if (v && v->getViewName() == name) return v;
        for (const eng::NodePtr& c : node.getChildren()) {
            if (auto* found = find(*c, name)) return found;
        }
        return nullptr;
    }
    template <class V>
    V* view(const std::string& name) {
        return dynamic_cast<V*>(find(*fw::G::app().getRunningScene(), name));
    }
    // Frames of the clock until `done`, the stand-in answering over loopback.
    bool waitFor(const std::function<bool()>& done, float seconds = 3) {
        for (int i = 0; i < static_cast<int>(seconds * 60) * 50 && !done(); ++i) {
            env.runFrames(1, i % 50 == 0 ? 1.f / 60.f : 0.f);
            fw::G::NetClient().CheckCache();
            std::this_thread::yield();
        }
        return done();
    }
    fw::PersonalCenterLayer* openCentre() {
        lobby()->callEventFunc("onUserInfo");
        env.runFrames(2);
        return view<fw::PersonalCenterLayer>("PersonalCenterLayer");
    }
    void setServerLevel(int level) {
        const auto uid = static_cast<std::uint64_t>(fw::G::BaseDataMgr().uid());
        server.world().transact([&](standin::world::Tx& tx) {
            tx.exec("UPDATE players SET level = ? WHERE uid = ?", level, uid);
        });
    }
    static std::string lastToast() {
        auto t = fwtest::toastTexts();
        return t.empty() ? std::string() : t.back();
    }
    eng::FakeBridge bridge;
    eng::BridgeScope bridgeScope{bridge};
};

TEST_F(PersonalRoad, SettingsAndTheFrameChosenOutliveARestart) {
    ASSERT_TRUE(login());
    fw::PersonalCenterLayer* centre = openCentre();
    ASSERT_NE(centre, nullptr) << "the user button opens the personal centre";

    // Settings: the music turned down to 30 and let go.
    env.clock().advance(1);
    centre->onPanelSet();
    auto* settings = view<fw::SettingLayer>("SettingLayer");
    ASSERT_NE(settings, nullptr);
    auto* slider = dynamic_cast<eng::Slider*>(
        fw::tools::seekChild(settings->getResourceNode(), "Slider_music"));
    ASSERT_NE(slider, nullptr);
    slider->setPercent(30);
    settings->onMusicSlider(static_cast<int>(eng::Slider::EventType::ON_PERCENTAGE_CHANGED));
    settings->onMusicSlider(static_cast<int>(eng::Slider::EventType::ON_SLIDEBALL_UP));
    settings->closeView();
    env.runFor(0.5f);

    // Frames: the server holds the player at level 30; frame 3 is kept, frame 4 refused by
    // the server although the client believes the player is level 50.
    setServerLevel(30);
    fw::G::BaseDataMgr().setLevel(50, true);
    env.clock().advance(1);
    centre->onBtnHead();
    auto* picker = view<fw::HeadLayer>("HeadLayer");
    ASSERT_NE(picker, nullptr);
    picker->onBtnItem(4);
    picker->onBtnDetermine();
    ASSERT_TRUE(waitFor(
        [&] { return !fw::G::MainGame().get<fw::PersonalCenterDataMgr>().isChangingHead(); }));
    EXPECT_EQ(lastToast(), fw::cmd::err(0xaf));
    EXPECT_EQ(fw::G::MainGame().get<fw::PersonalCenterDataMgr>().getHeadIdx(), 0);

    // A slow answer: the picker waits, then closes once the server kept the frame.
    server.once("person", "set_headid", standin::game::script::delay(server, 2));
    picker->onBtnItem(3);
    picker->onBtnDetermine();
    env.runFor(1);
    EXPECT_NE(view<fw::HeadLayer>("HeadLayer"), nullptr) << "still waiting";
    ASSERT_TRUE(waitFor([&] { return !view<fw::HeadLayer>("HeadLayer"); }, 4));
    EXPECT_EQ(fw::G::MainGame().get<fw::PersonalCenterDataMgr>().getHeadIdx(), 2);

    // Contact page: on a phone the chat opens the address of the stand-in's
    // customer-service file; the desktop opens none.
    env.clock().advance(1);
    centre->onPanelContactUs();
    auto* contact = view<fw::HelpDetailsLayer>("HelpDetailsLayer");
    ASSERT_NE(contact, nullptr);
    EXPECT_TRUE(contact->isContactPage());
    contact->onBtnCopy();
    EXPECT_TRUE(bridge.opened.empty());
    {
        eng::platform::TargetScope phone(eng::platform::kAndroid);
        contact->onBtnCopy();
    }
    EXPECT_EQ(bridge.opened, std::vector<std::string>{"https://help.fernwhistle.example/chat"});
    contact->closeView();
    env.clock().advance(1);
    centre->onBtnClose();
    env.runFor(1);
    EXPECT_EQ(view<fw::PersonalCenterLayer>("PersonalCenterLayer"), nullptr);

    // The withdrawal screen's help button opens the help list.
    lobby()->callEventFunc("onRed");
    env.runFrames(2);
    auto* withdraw = view<fw::MyWithdrawLayer>("MyWithdrawLayer");
    ASSERT_NE(withdraw, nullptr);
    withdraw->onHelp();
    EXPECT_NE(view<fw::ViewBase>("HelpAndFeedbackLayer"), nullptr);

    // A restart: the volume from the settings file, the frame from the server.
    restart();
    EXPECT_EQ(fw::G::LocalData().getMusicVolume(), 30);
    ASSERT_TRUE(login());
    ASSERT_TRUE(waitFor(
        [] { return fw::G::MainGame().get<fw::PersonalCenterDataMgr>().getHeadIdx() == 2; }));
    centre = openCentre();
    ASSERT_NE(centre, nullptr);
    env.clock().advance(1);
    centre->onPanelSet();
    settings = view<fw::SettingLayer>("SettingLayer");
    ASSERT_NE(settings, nullptr);
    slider = dynamic_cast<eng::Slider*>(
        fw::tools::seekChild(settings->getResourceNode(), "Slider_music"));
    EXPECT_EQ(slider->getPercent(), 30);
}

}  // namespace
