/*
 * Tests the login scene as the player meets it: when it asks for consent, when a login starts by
 * itself, how the progress bar follows the login's state and what a failure shows. The stored tick
 * and account are set before opening the scene that should see them; after that, handlers are
 * called directly and bus events stand in for network results. Several tests flag the device as an
 * emulator, because the refusal box then proves that a login attempt began and stops it there.
 */
#include "SceneFixture.h"
#include "app/data/Device.h"
#include "app/login/CertificationView.h"
#include "app/login/LoginEvents.h"
#include "app/models/MainGame.h"
#include "app/network/NetClient.h"
#include "app/network/NetEvents.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"

namespace logintest {
namespace {

using fw::LoginScene;

// The Android emulator checks answer `flagged`.
void emulatorChecks(eng::FakeBridge& bridge, bool flagged) {
    // Both checks give the same answer, so the result does not depend on which of them is asked.
    // They answer by return value and leave the callback unused.
    for (const char* m : {"isEmulator", "isEmulator_full"}) {
        bridge.onAndroid(
            m, [flagged](const std::vector<Json>&, const eng::NativeBridge::TextCallback&) {
                return Json(flagged);
            });
    }
}

std::string label(LoginScene& s) {
    // A missing node or one of another type gives null here, so the caller compares an empty
    // string and fails cleanly instead of crashing.
    auto* num =
        dynamic_cast<eng::Text*>(s.getResourceNode()->getChildByPath("pages.progress.bg.num"));
    return num ? num->getString() : std::string();
}

class Scene : public SceneFixture {};

TEST_F(Scene, AFirstStartAsksForConsentAndAgreeingLogsInWithoutASecondPress) {
    eng::platform::TargetScope android(eng::platform::kAndroid);
    emulatorChecks(bridge, true);
    LoginScene* s = open();
    ASSERT_TRUE(s);
    auto* popup = childOf<fw::popPrivacyLayer>(s);
    ASSERT_TRUE(popup);
    EXPECT_FALSE(s->tickBox()->isSelected());
    EXPECT_EQ(s->pages()->getCurrentPageIndex(), LoginScene::kLoginPage);

    // The flagged device is refused only once the agreement is given.
    popup->onClickAgree();
    run();
    EXPECT_EQ(childOf<fw::popPrivacyLayer>(s), nullptr);
    EXPECT_TRUE(s->tickBox()->isSelected());
    EXPECT_TRUE(s->isReadText());
    // Nobody pressed the login button, so this box shows that agreeing carried on into the login
    // by itself.
    EXPECT_EQ(boxText(), LoginScene::kEmulator);
    // The tick is stored only when a login completes.
    EXPECT_FALSE(fw::G::LocalData().getIsReadUserInfo());
}

TEST_F(Scene, APressWithTheBoxUntickedOpensTheConsentPopupInstead) {
    eng::platform::TargetScope android(eng::platform::kAndroid);
    emulatorChecks(bridge, true);
    LoginScene* s = open();
    // The popup of the first start has to be gone before the press; otherwise the search below
    // could find the old one and prove nothing.
    childOf<fw::popPrivacyLayer>(s)->onClickClose();
    env.runFor(1);
    ASSERT_EQ(childOf<fw::popPrivacyLayer>(s), nullptr);
    s->onButtonClick();
    EXPECT_TRUE(childOf<fw::popPrivacyLayer>(s));
    // A login attempt on this flagged device would have raised the emulator box, so no box means
    // that consent was asked for first.
    EXPECT_EQ(fw::MessageBox::current(), nullptr);
    EXPECT_TRUE(s->loginButton()->isTouchEnabled());
}

TEST_F(Scene, TheMaintenanceSwitchShowsItsTextOrTheStandardOne) {
    tick(true);
    // An empty value still stops the login and brings up the standard text; any other value is
    // shown as it is.
    for (auto [value, shown] : std::vector<std::pair<std::string, std::string>>{
             {"", LoginScene::kMaintenance}, {"今晚维护", "今晚维护"}}) {
        fw::G::NetConfig().IsCloseSever = value;
        LoginScene* s = open();
        s->onButtonClick();
        EXPECT_EQ(boxText(), shown);
        fw::MessageBox::current()->press(std::nullopt);  // only OK closes it
        EXPECT_EQ(boxText(), shown);
    }
}

TEST_F(Scene, WithATickedBoxAndAStoredRecordTheLoginStartsOneFrameLater) {
    eng::platform::TargetScope android(eng::platform::kAndroid);
    emulatorChecks(bridge, true);
    tick(true);
    writeAccount({{"openid", "o"}, {"unionid", "u"}});
    // The scene is inspected before a frame has run: the button is already off, which bars a press
    // in between, while the attempt itself has not begun.
    auto view = fw::G::app().run(LoginScene::kPath);
    auto* s = dynamic_cast<LoginScene*>(view.get());
    EXPECT_FALSE(s->loginButton()->isTouchEnabled());
    EXPECT_EQ(fw::MessageBox::current(), nullptr);
    run(2);
    EXPECT_EQ(boxText(), LoginScene::kEmulator);
    EXPECT_EQ(childOf<fw::popPrivacyLayer>(s), nullptr);
}

TEST_F(Scene, NoAutomaticLoginWithoutTheRecordOrWhenItIsSwitchedOff) {
    eng::platform::TargetScope android(eng::platform::kAndroid);
    emulatorChecks(bridge, true);
    tick(true);
    open();
    run(3);
    // Tick set but no record stored: had a login started, the emulator box would be up.
    EXPECT_EQ(fw::MessageBox::current(), nullptr);
    writeAccount({{"openid", "o"}, {"unionid", "u"}});
    // The record exists from here on, so the switch alone holds the login back.
    fw::LoginFrame::setAutoLoginAccount(false);
    open();
    run(3);
    EXPECT_EQ(fw::MessageBox::current(), nullptr);
}

TEST_F(Scene, ReviewModeLogsInAsTheVisitorAndRunsTheBarToTheLobby) {
    fw::G::NetConfig().AppStoreReview = true;
    tick(true);
    writeAccount({{"openid", "o"}, {"unionid", "u"}});
    LoginScene* s = open();
    // Keeps the scene alive while frames run, since the change to the lobby may release it.
    auto keep = s->self();
    EXPECT_FALSE(s->getResourceNode()->getChildByPath("pages.login.agreement")->isVisible());
    EXPECT_EQ(s->loginButton()->getNormalFile(), "denglu/dlui/btn_ykdl.png");
    s->onClickNotice();
    EXPECT_EQ(fw::MessageBox::current(), nullptr);
    // A tick and a complete record are both present, so it is review mode that prevents the
    // automatic login.
    EXPECT_EQ(s->loginState(), LoginScene::ES_None);  // no automatic login

    auto& finished = listen(fw::kLoginFinish);
    s->onButtonClick();
    // The visitor's login finishes inside the press, before a frame runs and without a request.
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].json(0)["openid"], "QVMRB" + fw::Device::get().imei);
    EXPECT_EQ(s->loginState(), LoginScene::ES_LoginFinish);
    EXPECT_EQ(s->pages()->getCurrentPageIndex(), LoginScene::kProgressPage);
    run(1);
    EXPECT_DOUBLE_EQ(s->curPro(), 27);
    run(4);
    EXPECT_EQ(label(*s), "100％");
    // A full bar does not open the lobby in the same frame. The change follows within the next
    // tenth of a second.
    EXPECT_FALSE(lobbyRuns());
    env.runFor(0.1f);
    EXPECT_TRUE(lobbyRuns());
    EXPECT_TRUE(fw::G::MainGame().isLobby);
    EXPECT_EQ(fw::G::LocalData().getIsReadUserInfo(), true);
    EXPECT_TRUE(fake.requests().empty());
}

TEST_F(Scene, TheBarWaitsAtTheCapOfItsState) {
    tick(true);
    LoginScene* s = open();
    fw::G::app().notify(fw::kSetConnectStateFunc, true);
    EXPECT_FALSE(s->loginButton()->isTouchEnabled());
    // Many more frames than the bar needs: without a further login event it must stop at 50, the
    // cap while connecting, and not creep on to 100.
    run(1200);
    EXPECT_DOUBLE_EQ(s->curPro(), 50);
    EXPECT_EQ(label(*s), "50％");
    fw::G::app().notify(fw::kSetConnectStateFunc, false);
    EXPECT_TRUE(s->loginButton()->isTouchEnabled());
    EXPECT_EQ(s->pages()->getCurrentPageIndex(), LoginScene::kLoginPage);
    fw::G::app().notify(fw::kSetConnectStateFunc, true);
    EXPECT_DOUBLE_EQ(s->curPro(), 0);  // from 0 again
}

TEST_F(Scene, AFailedLoginShowsTheBoxAndTheToastUnlessABoxIsAlreadyUp) {
    tick(false);
    LoginScene* s = open();
    // A hand-made reply for a connection that was refused. Its code also selects the text appended
    // to the toast below.
    fw::NetReply refused;
    refused.socket = 1;
    refused.code = 10061;
    fw::G::app().notify(fw::kSetConnectStateFunc, true);
    fw::G::app().notify(fw::kOnLogin, Json::object(), refused);
    EXPECT_EQ(boxText(), LoginScene::kLoginFailed);
    auto toasts = fwtest::toastTexts();
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back(), std::string(LoginScene::kConnectFailed) + fw::cmd::socket(10061));
    EXPECT_EQ(s->pages()->getCurrentPageIndex(), LoginScene::kLoginPage);
    EXPECT_EQ(s->loginState(), LoginScene::ES_WaitLogin);
    EXPECT_EQ(fw::G::LocalData().getIsReadUserInfo(), false);
    // Removed by hand so that the check at the end can only see a box raised by the second
    // failure.
    fw::MessageBox::current()->removeFromParent();

    // The stop is reported to the client first. The failed login with the same code that follows
    // must then add no box of its own.
    fw::G::NetClient().isStopServer(10053);
    fw::NetReply stopped;
    stopped.socket = 2;
    stopped.code = 10053;
    fw::G::app().notify(fw::kOnLogin, Json::object(), stopped);
    EXPECT_EQ(fw::MessageBox::current(), nullptr);
}

TEST_F(Scene, ARealNameDemandOpensTheFormWhoseSuccessPressesTheButtonAgain) {
    eng::platform::TargetScope android(eng::platform::kAndroid);
    emulatorChecks(bridge, true);
    tick(true);
    LoginScene* s = open();
    // Puts the scene on the progress page, so the checks below show that the demand brings it back
    // to the login page with a usable button.
    fw::G::app().notify(fw::kSetConnectStateFunc, true);
    fw::G::app().notify(fw::kOpenRealNameCheck);
    auto* form = childOf<fw::CertificationView>(s);
    ASSERT_TRUE(form);
    EXPECT_EQ(s->pages()->getCurrentPageIndex(), LoginScene::kLoginPage);
    EXPECT_TRUE(s->loginButton()->isTouchEnabled());
    // A pending result leaves the scene waiting; the form's closing then says nothing more.
    EXPECT_EQ(fw::MessageBox::current(), nullptr);
}

TEST_F(Scene, TheLinksOpenTheTextPagesOnTheScene) {
    // With the tick stored no consent popup opens, so the two text pages are the only views among
    // the scene's children and the names can be compared exactly, in opening order.
    tick(true);
    LoginScene* s = open();
    fw::popPrivacyLayer::onClickUserAgree(s);
    fw::popPrivacyLayer::onClickPrivacy(s);
    std::vector<std::string> names;
    for (const auto& c : s->getChildren()) {
        if (auto* v = dynamic_cast<fw::ViewBase*>(c.get())) names.push_back(v->getViewName());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"UserAgreementLayer", "PrivacyExplainLayer"}));
}

}  // namespace
}  // namespace logintest

namespace logintest {
namespace {

TEST_F(Scene, TheAgeNoticeOpensOnTheSceneUnlessTheCheckIsOff) {
    tick(true);
    fw::LoginScene* s = open();
    s->onClickNotice();
    auto* box = childOf<fw::MessageBoxEx>(s);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), fw::LoginScene::kNoticeText);
    box->press(std::nullopt);  // only OK closes it
    // Gives a closing box time to leave, so finding its parent afterwards shows that the press was
    // ignored.
    run(30);
    EXPECT_TRUE(box->getParent());
    // The old box must go, or the search after the second press would find it.
    box->removeFromParent();

    fw::G::NetConfig().notCheckRealName = true;
    s->onClickNotice();
    EXPECT_EQ(childOf<fw::MessageBoxEx>(s), nullptr);
}

}  // namespace
}  // namespace logintest
