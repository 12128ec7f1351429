// The login road of the desktop against the stand-in game server over loopback TCP: the
// scene's button to the lobby, with the login record and the post-login batch, and the
// seven-day phone binding over the same connection.
#include <gtest/gtest.h>

#include <filesystem>

#include "G.h"
#include "app/data/Device.h"
#include "app/lobby/popui/BindPhoneTips.h"
#include "app/lobby/popui/PopupEvents.h"
#include "app/lobby/popui/taskBindLayer.h"
#include "app/login/CertificationView.h"
#include "app/login/LoginEvents.h"
#include "app/login/LoginFrame.h"
#include "app/login/LoginScene.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/LocalSettings.h"
#include "app/manager/OrderDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/NetClient.h"
#include "app/network/NetTestSupport.h"
#include "app/platform/ThirdPlatform.h"
#include "app/tools/MessageBox.h"
#include "config/NetConfig.h"
#include "engine/http/Http.h"
#include "engine/net/NativeConnection.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EditBox.h"
#include "mvc/AppBase.h"
#include "mvc/ViewRegistry.h"
#include "standin/game/GameServer.h"
#include "standin/web/AccountActions.h"
#include "standin/web/WebService.h"
#include "support/BusTap.h"
#include "support/LoopbackLoginFrame.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using eng::Json;
using standin::game::GameServer;

constexpr const char* kLobby = "app.lobby.LobbyScene";

// Logs in through a real login scene and a TCP connection. Answers arrive in their own time, so
// the tests wait for a condition instead of counting frames.
class LoginLoopback : public fwtest::LoopbackLoginFrame {
  protected:
    LoginLoopback() {
        // The login ends by opening this path, so a plain view is registered under it unless one
        // is there already.
        if (!fw::ViewRegistry::find(kLobby)) {
            fw::ViewRegistry::add(kLobby,
                                  [](const std::string& n, const std::string& p,
                                     const fw::EventArgs& a) -> fw::ViewPtr {
                                      return fw::ViewBase::make<fw::ViewBase>(n, p, a);
                                  });
        }
    }

    template <class Pred>
    bool pumpUntil(Pred done) {
        // Frames and the net client have to advance together: the client brings in the replies and
        // the frames let the scene act on them. A false result means the condition was not met.
        return fwtest::pumpUntil(env, fw::G::NetClient(), done);
    }
    fw::BaseDataMgr& base() { return fw::G::MainGame().get<fw::BaseDataMgr>(); }
    template <class... Ps>
    std::vector<fw::EventArgs>& listen(const fw::Event<Ps...>& event) {
        // References to std::map elements stay valid while other events are added, so both the
        // caller and the tap can keep this one. A second call for the same event would share the
        // list.
        auto& list = heard_[event.name()];
        fwtest::tap(event,
                    [&list](const std::string&, const fw::EventArgs& a) { list.push_back(a); });
        return list;
    }

    // Presses the login button of a new login scene and waits for the lobby.
    bool loginToLobby() {
        // The local view pointer keeps the scene alive while the raw pointer and the wait below
        // use it.
        auto view = fw::G::app().run(fw::LoginScene::kPath);
        env.runFrames(2);
        auto* scene = static_cast<fw::LoginScene*>(view.get());
        scene->onButtonClick();
        // Giving up here returns false, so the calling test stops at its ASSERT rather than
        // reading managers that were never filled.
        if (!pumpUntil([scene] { return scene->loginState() == fw::LoginScene::ES_LoginFinish; })) {
            return false;
        }
        env.runFor(0.5f);  // the bar runs up and the lobby opens
        return fw::G::MainGame().isLobby;
    }

  private:
    std::map<std::string, std::vector<fw::EventArgs>> heard_;
};

TEST_F(LoginLoopback, TheDesktopButtonLeadsThroughTheBatchToTheLobby) {
    auto& onLogin = listen(fw::kOnLogin);
    auto& finished = listen(fw::kLoginFinish);
    ASSERT_TRUE(loginToLobby());
    // Exactly one of each event: the login answered once, and its batch completed once.
    ASSERT_EQ(onLogin.size(), 1u);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(fw::G::LocalData().getIsReadUserInfo(), true);

    // The login record: the test user with the player's id, readable by its owner only.
    auto record = fw::LoginFrame::readAccount();
    ASSERT_TRUE(record);
    // Searching backwards from position 0 can match at the start alone, so a result of 0 means
    // "starts with". The rest of the id is a suffix that differs between machines.
    EXPECT_EQ((*record)["openid"].get<std::string>().rfind("907w21716pqp0273711w98", 0), 0u);
    EXPECT_EQ((*record)["userID"], base().uid());
    auto perms = fs::status(fw::LoginFrame::accountPath()).permissions();
    // Masking leaves the group and other bits, and none of them may be set. The owner's bits are
    // not looked at.
    EXPECT_EQ(perms & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    EXPECT_EQ(base().machine, fw::Device::get().imei);

    // The batch's answers reached the managers.
    EXPECT_EQ(base().getGoldCoin(), 1000);
    EXPECT_EQ(base().readCustomerServiceConfig()["switch"].is_number(), true);
    EXPECT_GT(base().dayTotalVideoAcc, 0);
    EXPECT_EQ(fw::G::MainGame().get<fw::OrderDataMgr>().getCurLevel(), 1);
    EXPECT_TRUE(fw::LoginFrame::AutoLoginAccount());
}

TEST_F(LoginLoopback, TheSevenDayPopupBindsAndThenChangesTheNumber) {
    ASSERT_TRUE(loginToLobby());
    base().requestNewSevenData();
    // The record checked at the end lives in sevenTaskTab, which is empty until the server has
    // answered.
    ASSERT_TRUE(pumpUntil([&] { return base().sevenTaskTab.has_value(); }));
    auto& changed = listen(fw::kChangePhoneState);
    // Round 0 opens the popup without an argument and binds a first number. Round 1 passes 1 and
    // changes it, which works on the record that round 0 left behind.
    for (int round = 0; round < 2; ++round) {
        auto view = round == 0
                        ? fw::G::app().createView(fw::taskBindLayer::kPath)
                        : fw::G::app().createView(fw::taskBindLayer::kPath, fw::EventArgs::of(1));
        env.director().getRunningScene()->addChild(view);
        auto* popup = static_cast<fw::taskBindLayer*>(view.get());
        popup->onClickEdit();
        eng::EditBox* box = popup->editBox();
        // The text goes in through the open edit, so the click must have started one before
        // insertText is called.
        ASSERT_TRUE(box->isEditing());
        box->insertText(round == 0 ? "18812345678" : "13900001111");
        box->closeKeyboard(true);
        popup->onClickBind();
        ASSERT_TRUE(
            pumpUntil([&] { return changed.size() == static_cast<std::size_t>(round + 1); }));
    }
    // The event's first value tells the two apart: 1 for a binding, 2 for a change.
    EXPECT_EQ(changed[0].json(0), 1);
    EXPECT_EQ(changed[1].json(0), 2);
    const Json& rec = base().sevenTaskTab->record;
    // The number is beyond the 32-bit integer range but exact as a double. The change counter
    // stands at 1 after two rounds, so the first binding was not counted.
    EXPECT_EQ(rec["phone_num"], 13900001111.0);
    EXPECT_EQ(rec["have_change_time"], 1);
}

}  // namespace

namespace {

// The account popups against the stand-in web service over real HTTP.
class AccountWeb : public ::testing::Test {
  protected:
    // The process state is cleared before the frame starts, and an empty scene is run because
    // open() hangs its views on the running scene.
    AccountWeb() {
        fw::G::resetProcessForTests();
        fw::G::startFrame(fw::G::FrameStart::WithoutLoginScene);
        env.files().setSearchPaths({"res/"});
        env.director().runWithScene(eng::Scene::create());
    }
    // Runs before the members are destroyed, so the process state is reset while env and the
    // service still exist.
    ~AccountWeb() override { fw::G::resetProcessForTests(); }
    void SetUp() override {
        ASSERT_TRUE(service.start(0));
        env.awaitWebAnswers([this] { return service.held(); });
        // The address is read from the service after its start and then handed to the client.
        fw::G::NetConfig().BaseWebUrl = service.baseUrl();
        fw::G::MainGame().get<fw::BaseDataMgr>().setUid(100001);
        // The binding is the logged-in player's own.
        service.setSessionCheck([](std::int64_t uid) { return uid == 100001; });
    }
    void TearDown() override { service.stop(); }

    bool runUntil(const std::function<bool()>& done) { return env.runUntil(done); }
    fw::ViewPtr open(const char* path, const fw::EventArgs& args = {}) {
        auto view = fw::G::app().createView(path, args);
        env.director().getRunningScene()->addChild(view);
        return view;
    }
    // Goes through the keyboard steps in the order a player would: open, insert, close.
    static void type(eng::EditBox* box, const std::string& text) {
        box->openKeyboard();
        box->insertText(text);
        box->closeKeyboard(true);
    }

    fwtest::TestEnv env;
    standin::web::WebService service;
};

TEST_F(AccountWeb, APhoneIsBoundWithTheCodeTheServiceSent) {
    auto view = open(fw::BindPhoneTips::kPath);
    auto* popup = static_cast<fw::BindPhoneTips*>(view.get());
    type(popup->phoneBox(), "18812345678");
    popup->OnGetAuthCode();
    // The code is typed after the service has seen the request for it, so the confirmation cannot
    // overtake that request.
    ASSERT_TRUE(runUntil([&] { return !service.callsOf("getsendcode").empty(); }));
    env.runFor(3.5f);  // past the wait between two binds
    type(popup->codeBox(), standin::web::kStandinCode);
    popup->OnConfirm();
    auto& base = fw::G::MainGame().get<fw::BaseDataMgr>();
    // The phone is an empty optional until the binding has gone through, which makes it the signal
    // to wait for.
    ASSERT_TRUE(runUntil([&] { return base.phone.has_value(); }));
    EXPECT_EQ(*base.phone, "18812345678");
}

TEST_F(AccountWeb, TheFormIsCertifiedAndHandsTheResultOn) {
    std::vector<std::optional<Json>> results;
    // Declared with the view's own Callback type, because EventArgs::of would otherwise be given
    // the lambda's type.
    fw::CertificationView::Callback cb = [&results](const std::optional<Json>& r) {
        results.push_back(r);
    };
    auto view = open(fw::CertificationView::kPath, fw::EventArgs::of(cb));
    auto* form = static_cast<fw::CertificationView*>(view.get());
    type(form->nameBox(), "张三");
    // The X is the check character: the weighted sum of the first 17 digits is 167, and 167 mod 11
    // is 2, which is written as X.
    type(form->idBox(), "11010519491231002X");
    form->onVerifyClick();
    fw::MessageBox* box = nullptr;
    ASSERT_TRUE(runUntil([&] {
        for (const auto& c : view->getChildren()) {
            // The assignment inside the condition is intended: the search leaves the box it found
            // in the outer variable, or null when there is none yet.
            if ((box = dynamic_cast<fw::MessageBox*>(c.get()))) return true;
        }
        return false;
    }));
    EXPECT_EQ(box->text(), "认证成功");
    box->press(true);
    ASSERT_EQ(results.size(), 1u);
    // The reply is wrapped in an optional, and status 0 goes with the success text shown in the
    // box.
    EXPECT_EQ((*results[0])["status"], 0);
}

}  // namespace
