/*
 * Runs the login screen, which switches between a login page and a progress page, up to the
 * hand-over to the lobby. A press goes through onButtonClick to afterDeviceCheck, which starts
 * LoginFrame::doWxLogin() only when the agreement is accepted and the device is not flagged. From
 * then on the bus events registered in createEventListener set loginState_ and dltper_, from which
 * onUpdate moves the bar; reaching 100 schedules handOver. Failures come back through
 * connectStateFunc(false), which restores the login page. Boxes, forms and device checks that call
 * back into the scene hold it weakly, as it may be gone when they answer.
 */
#include "app/login/LoginScene.h"

#include <cmath>

#include "G.h"
#include "Log.h"
#include "app/lobby/popui/popPrivacyLayer.h"
#include "app/login/CertificationView.h"
#include "app/login/LoginEvents.h"
#include "app/login/LoginFrame.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/LocalSettings.h"
#include "app/models/MainGame.h"
#include "app/network/NetClient.h"
#include "app/network/NetEvents.h"
#include "app/platform/ThirdPlatform.h"
#include "app/tools/Formatting.h"
#include "app/tools/MessageBox.h"
#include "app/tools/NativeCalls.h"
#include "app/tools/ccfix.h"
#include "app/widgets/LightButton.h"
#include "app/widgets/SoundMng.h"
#include "config/NetConfig.h"
#include "engine/host/Host.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<LoginScene> registration(LoginScene::kPath);

constexpr const char* kPercentSign = "％";
constexpr const char* kButtonFrame = "%sdlui/btn_%sdl";
constexpr const char* kLayoutFolder = "denglu/";
constexpr float kNoticeFontSize = 32.f;
// The press zoom of the age-notice button.
constexpr float kTipZoom = 0.02f;

// A box whose OK ends the application; nothing else closes it.
void showExitBox(eng::Node* parent, const std::string& text) {
    // The callback's return value decides about the box: false closes it, true keeps it open. An
    // empty answer therefore leaves it standing.
    MessageBox::show(
        [](std::optional<bool> ok) {
            if (ok && *ok) {
                if (auto* host = eng::Host::getInstance()) host->quit();
                return false;
            }
            return true;
        },
        parent, text);
}

// "%sdlui/btn_%sdl" filled with the folder and the kind, then ".png".
std::string buttonFrame(const std::string& kind) {
    // The kind "wx" gives "denglu/dlui/btn_wxdl.png". `fills` has two entries, so the pattern must
    // not hold more than two "%s", or `next` would run past the array.
    std::string out;
    const std::string fills[] = {kLayoutFolder, kind};
    std::size_t next = 0;
    for (const char* p = kButtonFrame; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            out += fills[next++];
            ++p;
        } else {
            out += *p;
        }
    }
    return out + ".png";
}

void setTouch(eng::Widget* widget, bool on) {
    if (widget) widget->setTouchEnabled(on);
}

// Requires the frame's main game to exist; a callback that may arrive late checks G::hasFrame()
// first.
BaseDataMgr& base() {
    return G::MainGame().get<BaseDataMgr>();
}

}  // namespace

const char* const LoginScene::kNoticeText =
    "1、本游戏是一款玩法简单的经营类游戏，适用于年满12周岁及以上的用户，未成年人应在监护人的"
    "监护指导下使用。\n"
    "2、本游戏根据国家相关要求接入防沉迷系统，未满18周岁的用户在成年之前将受到防沉迷系统的"
    "限制。\n"
    "3、根据国家相关规定，游戏需要进行实名认证，未实名认证的用户无法进入游戏；认证为未成年人"
    "的用户仅可在周五、周六、周日和法定节假日的20时至21时进行游戏。";

LoginScene::LoginScene(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
}

void LoginScene::findWidgets() {
    eng::Node* root = getResourceNode();
    if (!root) return;
    // The casts give null for a node that is absent or of another type, so every later use of
    // these five pointers tests them first.
    button_ = dynamic_cast<eng::Button*>(root->getChildByPath("pages.login.btn"));
    check_ = dynamic_cast<eng::CheckBox*>(root->getChildByPath("pages.login.agreement.check"));
    pages_ = dynamic_cast<eng::PageView*>(root->getChildByName("pages"));
    bar_ = dynamic_cast<eng::LoadingBar*>(root->getChildByPath("pages.progress.bg.per"));
    num_ = dynamic_cast<eng::Text*>(root->getChildByPath("pages.progress.bg.num"));
}

void LoginScene::onCreate(const EventArgs& /*args*/) {
    // Holds while this scene is up; onExitTransitionStart clears it.
    G::SoundMng().notEnableEffect = true;
    createEventListener();
    findWidgets();

    // The result waits in isSimulator until a press: when it is true, onButtonClick skips its own
    // emulator queries.
    tools::checkIsBlueStacksEmulator([](bool flagged) {
        if (G::hasFrame()) base().isSimulator = flagged;
    });

    eng::Size screen = eng::Director::getInstance()->getVisibleSize();
    // Forgets the account of an earlier login, so doWxLogin has to use the stored file or a new
    // sign-in.
    tools::weChatData() = nullptr;
    loginState_ = ES_None;
    setContentSize(screen);
    if (eng::Node* root = getResourceNode()) {
        // The root needs its new size before doLayout, which places the children relative to it.
        root->setContentSize(screen);
        eng::LayoutComponent::doLayout(*root);
    }
    LoginFrame::setView(std::static_pointer_cast<ViewBase>(self()));

    if (eng::Node* root = getResourceNode()) {
        for (auto [name, zoom] :
             {std::pair{"bg.btnTip", kTipZoom}, std::pair{"bg.touchNotice", 0.f}}) {
            eng::Node* node = root->getChildByPath(name);
            auto image = node ? std::dynamic_pointer_cast<eng::ImageView>(node->self()) : nullptr;
            // A picture that is absent from the layout just goes without a click handler.
            if (!image) continue;
            LightButton::create(image, zoom)->addClickEventListener([this](eng::Node*) {
                onClickNotice();
            });
        }
    }
    setupLoginButton();
    if (bar_) bar_->setPercent(0);
    if (num_) num_->setString(std::string("0") + kPercentSign);

    const bool review = G::NetConfig().AppStoreReview;
    if (review) {
        if (eng::Node* group = getResourceNode()->getChildByPath("pages.login.agreement")) {
            group->setVisible(false);
        }
    }
    tools::FernwhistleFunc();
    // Must run before the lines below, as it loads isReadText_, on which both the popup and the
    // automatic login depend.
    setupAgreement();
    if (!isReadText_) openPrivacyPopup();
    if (pages_) pages_->setCurrentPageIndex(kLoginPage);

    if (isReadText_ && !review && LoginFrame::AutoLoginAccount() && LoginFrame::hasAccountFile()) {
        // Locks the button so that the player cannot start a second login before the scheduled
        // press. The delay of 0 moves that press to a later tick, after onCreate has returned.
        setTouch(button_, false);
        scheduleOnce([this](float) { onButtonClick(); }, 0.f, "autoLogin");
    }
    log("login scene opened");
}

void LoginScene::setupLoginButton() {
    if (!button_) return;
    ccfix::loadTexturesEx(*button_, buttonFrame(G::NetConfig().AppStoreReview ? "yk" : "wx"));
    ccfix::onClicked(
        *button_, [this](eng::Widget&) { onButtonClick(); }, true);
}

void LoginScene::setupAgreement() {
    // With no stored answer the agreement counts as not accepted.
    isReadText_ = G::LocalData().getIsReadUserInfo().value_or(false);
    if (check_) {
        check_->setSelected(isReadText_);
        // Ticking the box changes only this field; handOver writes it to the local settings after
        // a completed login.
        check_->addEventListener(
            [this](eng::Node*, int) { isReadText_ = check_ && check_->isSelected(); });
    }
    eng::Node* root = getResourceNode();
    if (!root) return;
    if (auto* user =
            dynamic_cast<eng::Widget*>(root->getChildByPath("pages.login.agreement.user"))) {
        ccfix::onClicked(*user, [this](eng::Widget&) { popPrivacyLayer::onClickUserAgree(this); });
    }
    if (auto* privacy =
            dynamic_cast<eng::Widget*>(root->getChildByPath("pages.login.agreement.privacy"))) {
        ccfix::onClicked(*privacy, [this](eng::Widget&) { popPrivacyLayer::onClickPrivacy(this); });
    }
}

// The player's consent does not come back from this call but later, as the event kAgreeEnterGame.
void LoginScene::openPrivacyPopup() {
    ViewPtr popup = G::app().createView(popPrivacyLayer::kPath);
    addChild(popup);
    popup->showView();
}

void LoginScene::onEnterTransitionFinish() {
    G::MainGame().clear();
    G::SoundMng().preloadAllEffectAnsyc({});
}

void LoginScene::createEventListener() {
    // The handlers capture a bare `this`, so their connections are kept and removed in
    // onExitTransitionStart, before the scene can go away.
    auto& app = G::app();
    connections.push_back(app.on(kSetConnectStateFunc, [this](bool connected) {
        dltper_ = kSlowStep;
        loginState_ = ES_WaitLogin;
        connectStateFunc(connected);
    }));
    connections.push_back(
        app.on(kOnLogin, [this](const Json&, const NetReply& reply) { onLoginReply(reply); }));
    connections.push_back(app.on(kLoginFinish, [this] {
        loginState_ = ES_LoginFinish;
        // The next onUpdate switches to the finishing step, ahead of moving the bar.
        finishStepPending_ = true;
    }));
    connections.push_back(app.on(kOpenRealNameCheck, [this] {
        openCertification();
        // Brings the login page back beneath the form, so a player who closes it without a
        // certification can press the button again.
        connectStateFunc(false);
    }));
    connections.push_back(app.on(kAgreeEnterGame, [this] {
        // Must be set before pressLogin, or afterDeviceCheck would open the privacy popup once
        // more.
        isReadText_ = true;
        if (check_) check_->setSelected(true);
        pressLogin();
    }));
}

void LoginScene::onLoginReply(const NetReply& reply) {
    if (reply.data) {
        // The step and the state are set before the batch is sent, because its completion raises
        // kLoginFinish, and setting the state afterwards could undo ES_LoginFinish.
        dltper_ = kBatchStep;
        loginState_ = ES_WaitRequestWalletData;
        LoginFrame::requestExtendData(*reply.data);
        return;
    }
    dltper_ = kSlowStep;
    // A login refused by the stop code that a system message has just set: that message's
    // own box (or the certification form) is already up.
    auto held = G::NetClient().isStopServer();
    // All three conditions are needed: with a held code of 5, a reply with code 6 still gets the
    // exit box. `held` is tested before it is dereferenced, as it may be empty.
    const bool boxUp = reply.socket == 2 && held && reply.code == *held;
    if (!boxUp) {
        showExitBox(nullptr, kLoginFailed);
        // The toast names the socket code when there is one, otherwise the server's error code;
        // with neither, the box stands alone.
        if (reply.socket) {
            G::app().showFadeOnTop(std::string(kConnectFailed) + cmd::socket(reply.code));
        } else if (auto code = reply.errCode()) {
            G::app().showFadeOnTop(std::string(kConnectFailed) + cmd::err(*code));
        }
    }
    connectStateFunc(false);
}

void LoginScene::onBatchStalled() {
    std::weak_ptr<eng::Node> weak = self();
    MessageBox::show(
        [weak](std::optional<bool> ok) {
            if (!ok || !*ok) return true;  // only OK closes it
            // The login itself had succeeded, so the connection is closed before the player can
            // try again, even if the scene is already gone.
            G::NetClient().Close();
            if (auto node = weak.lock()) {
                auto* scene = static_cast<LoginScene*>(node.get());
                scene->loginState_ = ES_None;
                scene->connectStateFunc(false);
            }
            return false;
        },
        nullptr, kBatchFailed);
}

void LoginScene::openCertification() {
    std::weak_ptr<eng::Node> weak = self();
    CertificationView::Callback done = [weak](const std::optional<eng::Json>& result) {
        auto node = weak.lock();
        // Only status 0 goes on to the login. A form closed without a result stops here, and so
        // does a result without a status, which reads as -1.
        if (!node || !result || eng::json::getInt(*result, "status", -1) != 0) return;
        auto* scene = static_cast<LoginScene*>(node.get());
        if (scene->check_) scene->check_->setSelected(scene->isReadText_);
        scene->pressLogin();
    };
    ViewPtr form = G::app().createView(CertificationView::kPath, EventArgs::of(done));
    addChild(form);
    form->showView();
}

// For logins that start without a touch on the button. It stays locked until afterDeviceCheck asks
// for the agreement or connectStateFunc(false) ends the attempt.
void LoginScene::pressLogin() {
    setTouch(button_, false);
    onButtonClick();
}

void LoginScene::onButtonClick() {
    // Being set at all means closed; an empty text only selects the standard maintenance message.
    const auto& closed = G::NetConfig().IsCloseSever;
    if (closed) {
        showExitBox(nullptr, closed->empty() ? kMaintenance : *closed);
        return;
    }
    std::weak_ptr<eng::Node> weak = self();
    auto answer = [weak](bool flagged) {
        if (auto node = weak.lock())
            static_cast<LoginScene*>(node.get())->afterDeviceCheck(flagged);
    };
    // Only a true value is reused. After a false one the queries below run again on each press.
    if (base().isSimulator.value_or(false)) {
        answer(true);
        return;
    }
    // The second query runs only when the first says no, so a yes from either one flags the
    // device.
    tools::isEmulator([answer](bool first) {
        if (first) {
            answer(true);
            return;
        }
        tools::isPossibleEmulator(answer);
    });
}

void LoginScene::afterDeviceCheck(bool flagged) {
    // Stored before the checks, so the next press on a flagged device gets here without new
    // queries. LoginFrame also copies the value into the login record.
    base().isSimulator = flagged;
    // The agreement comes first: a flagged device whose player has not accepted it gets the popup,
    // not the emulator box. The button is unlocked because this attempt ends here.
    if (!isReadText_) {
        setTouch(button_, true);
        openPrivacyPopup();
        return;
    }
    if (flagged) {
        showExitBox(nullptr, kEmulator);
        return;
    }
    LoginFrame::doWxLogin();
}

void LoginScene::connectStateFunc(bool ret) {
    setTouch(button_, !ret);
    if (pages_) pages_->setCurrentPageIndex(ret ? kProgressPage : kLoginPage);
    if (ret) {
        curPro_ = 0;
        // A repeated true while the bar is running only restarts it from 0; the flag prevents a
        // second update from being scheduled.
        if (!updating_) {
            updating_ = true;
            scheduleUpdate([this](float dt) { onUpdate(dt); }, 1);
        }
    } else {
        updating_ = false;
        unscheduleUpdate();
    }
}

// The bar waits at this ceiling until an event moves the state on. Only ES_LoginFinish allows 100,
// so the hand-over cannot start before the login data is complete.
double LoginScene::cap() const {
    switch (loginState_) {
        case ES_WaitLogin:
            return 50;
        case ES_WaitRequestWalletData:
            return 80;
        case ES_LoginFinish:
            return 100;
        default:
            return 0;
    }
}

void LoginScene::onUpdate(float /*dt*/) {
    if (finishStepPending_) {
        finishStepPending_ = false;
        dltper_ = kFinishStep;
    }
    // In ES_WaitLogin, a bar at 49 with a step of 3 gives min(52, 50) = 50 and stays there. The
    // step is added per call, whatever time has passed.
    curPro_ = std::min(curPro_ + dltper_, cap());
    // Only the text is rounded; the bar and the test for 100 below use the exact value.
    int shown = static_cast<int>(tools::round46(curPro_));
    if (num_) num_->setString(std::to_string(shown) + kPercentSign);
    if (bar_) bar_->setPercent(static_cast<float>(curPro_));
    if (curPro_ >= 100) {
        // Updates stop before the hand-over is scheduled, so it is scheduled once and not again on
        // every following frame.
        updating_ = false;
        unscheduleUpdate();
        scheduleOnce([this](float) { handOver(); }, kHandOverDelay, "handOver");
    }
    G::NetClient().CheckCache();
}

void LoginScene::handOver() {
    // Keeps the scene alive through the rest of this method, since removeFromParent may drop the
    // last other reference while isReadText_ is still to be read.
    auto keep = self();
    removeFromParent();
    G::LocalData().setIsReadUserInfo(isReadText_);
    G::LocalData().save();
    // Comes last, so the agreement is already saved when the lobby takes over.
    G::MainGame().onLogin();
}

void LoginScene::onClickNotice() {
    if (G::NetConfig().AppStoreReview || G::NetConfig().notCheckRealName) return;
    // Any value here makes OK simply close the notice; with an empty state, OK would open the
    // privacy popup next.
    openNotice(true);
}

void LoginScene::openNotice(std::optional<bool> state) {
    std::weak_ptr<eng::Node> weak = self();
    MessageBoxEx::show(
        [weak, state](std::optional<bool> ok) {
            if (!ok || !*ok) return true;  // only OK closes it
            auto node = weak.lock();
            if (!state && node) static_cast<LoginScene*>(node.get())->openPrivacyPopup();
            return false;
        },
        this, kNoticeText, std::string(kNoticeTitle), std::nullopt, kNoticeFontSize);
}

void LoginScene::onExitTransitionStart() {
    // The frame may already be gone when the application shuts down.
    if (G::hasFrame()) G::SoundMng().notEnableEffect = false;
    for (auto& c : connections) c.remove();
    connections.clear();
    loginState_ = ES_None;
    updating_ = false;
    unscheduleUpdate();
    // Empties the slot, so a batch that stalls later finds no scene to show its box.
    LoginFrame::setView(nullptr);
    clearResouece();
}

}  // namespace fw
