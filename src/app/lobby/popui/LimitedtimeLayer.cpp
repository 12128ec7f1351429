/*
 * Draws the prize screen from one record and runs the two requests the player can make on it. The
 * manager's events feed it: a record goes through stateOf into state_, and redraw shows that
 * state. The sign-up and the claim lock the close button, send their request and unlock the button
 * when an answer comes back. A claim passes through the video, then the ad report in onWatched,
 * then the server's answer in onReceived. onCreate has to run first, because it makes the
 * subscriptions these answers arrive by.
 */
#include "app/lobby/popui/LimitedtimeLayer.h"

#include <cmath>

#include "G.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/popui/CongratulationsRedView.h"
#include "app/lobby/popui/FarmVideo.h"
#include "app/lobby/popui/GiftVideo.h"
#include "app/lobby/popui/TaskScreenParts.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/DataEvents.h"
#include "app/public/Enumerations.h"
#include "app/tools/Formatting.h"
#include "app/widgets/SoundMng.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<LimitedtimeLayer> registration(LimitedtimeLayer::kPath);

constexpr const char* kBg = "Panel_content.Image_bg.";
constexpr double kDaySeconds = 86400;
constexpr const char* kAmountLabels[] = {"Image_hongbaobg.Text_num", "Panel_2.Text_tips.Text_num",
                                         "Panel_2.Text_tips1.Text_num"};

// The day number changes when the server time passes a multiple of 86400: 172799 gives day 1 and
// 172800 gives day 2. kDaySeconds is a double, so the division keeps its fraction until floor
// drops it.
std::int64_t today() {
    return static_cast<std::int64_t>(std::floor(G::BaseDataMgr().getServerTime() / kDaySeconds));
}

// An empty object counts as no answer, just like null or an array.
bool present(const Json& answer) {
    return answer.is_object() && !answer.empty();
}

BaseDataMgr& base() {
    return G::BaseDataMgr();
}

}  // namespace

LimitedtimeLayer::LimitedtimeLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
}

eng::Widget* LimitedtimeLayer::widget(const char* path) const {
    return taskui::find<eng::Widget>(getResourceNode(), std::string(kBg) + path);
}

// The order of the checks is their precedence, and a missing field reads as 0, so a record without
// redbag_count is GivenOut whatever else it holds. With today at 100 and need_watch 1, days 99
// gives Claimable, while days 100 gives SignedUp until the server day turns.
LimitedtimeLayer::State LimitedtimeLayer::stateOf(const Json& record, std::int64_t today) {
    const auto field = [&record](const char* key) { return eng::json::getInt(record, key, 0); };
    if (field("redbag_count") == 0) return State::GivenOut;
    if (field("days") == 0) return State::SignUp;
    if (field("days") < today && field("need_watch") == 1) return State::Claimable;
    return State::SignedUp;
}

void LimitedtimeLayer::onCreate(const EventArgs&) {
    eng::Node* bg = taskui::find(getResourceNode(), "Panel_content.Image_bg");
    // The amounts, lines and buttons that depend on the record start at zero or hidden, so neither
    // action is offered before the first record is drawn.
    for (const char* path : kAmountLabels) taskui::setText(bg, path, "0");
    for (const char* hidden : {"Image_hongbaobg", "Panel_2.Text_tips", "Panel_2.Text_tips1",
                               "Button_signup", "Button_receive"}) {
        taskui::setShown(bg, hidden, false);
    }
    taskui::onClick(widget("Button_close"), [this] { onClose(); });
    // The sign-up and the claim play no click sound of their own.
    for (auto [path, fn] : {std::pair{"Button_signup", &LimitedtimeLayer::onSignUp},
                            {"Button_receive", &LimitedtimeLayer::onReceive}}) {
        if (eng::Widget* b = widget(path)) {
            b->setTouchEnabled(true);
            b->addClickEventListener([this, fn = fn](eng::Node*) { (this->*fn)(); });
        }
    }
    // The handlers hold the node weakly: an event that comes after the layer is gone finds null
    // and does nothing.
    std::weak_ptr<eng::Node> weak = self();
    auto me = [weak]() -> LimitedtimeLayer* {
        auto node = weak.lock();
        return static_cast<LimitedtimeLayer*>(node.get());
    };
    connections.push_back(G::app().on(kUpdateLimitedtimeData, [me](const Json& record) {
        if (auto* v = me()) v->onRecord(record);
    }));
    connections.push_back(G::app().on(kSignupLimitedtimeData, [me](const Json& answer) {
        if (auto* v = me()) v->onSignedUp(answer);
    }));
    connections.push_back(G::app().on(kReceiveLimitedtimeData, [me](const Json& answer) {
        if (auto* v = me()) v->onReceived(answer);
    }));
    connections.push_back(
        G::app().on(kWatchGuangGao, [me](const NetReply& reply, const AdRequest& request) {
            if (auto* v = me()) v->onWatched(reply, request);
        }));
    // Asked for after the subscriptions, so that even an answer given during the call would reach
    // onRecord.
    base().getLimitedtimeDate();
}

// Blocks touches on the button without changing its look; a direct call of onClose still goes
// through.
void LimitedtimeLayer::lockClose(bool locked) {
    if (eng::Widget* b = widget("Button_close")) b->setTouchEnabled(!locked);
}

void LimitedtimeLayer::onRecord(const Json& record) {
    // A failed load returns before record_ and state_ are touched, so a screen already drawn stays
    // as it was.
    if (!record.is_object()) {
        G::app().showFadeOnTop(kNoRecord);
        return;
    }
    record_ = record;
    state_ = stateOf(record, today());
    redraw();
}

void LimitedtimeLayer::redraw() {
    eng::Node* bg = taskui::find(getResourceNode(), "Panel_content.Image_bg");
    // The record counts in hundredths: a redbag_count of 250 is formatted as 2.5.
    const double fen = eng::json::getNumber(record_, "redbag_count", 0);
    for (const char* path : kAmountLabels) taskui::setText(bg, path, tools::plainNumber(fen / 100));
    const bool givenOut = state_ == State::GivenOut;
    taskui::setShown(bg, "tips", givenOut);
    if (givenOut) taskui::setText(bg, "tips", kGivenOut);
    taskui::setShown(bg, "Image_hongbaobg", !givenOut);
    const bool claimable = state_ == State::Claimable;
    // SignedUp shares the line and the button with SignUp, but the button is then disabled, so the
    // player sees that the sign-up is done.
    const bool signUpLine = state_ == State::SignUp || state_ == State::SignedUp;
    taskui::setShown(bg, "Panel_2.Text_tips", signUpLine);
    taskui::setShown(bg, "Panel_2.Text_tips1", claimable);
    if (eng::Widget* b = widget("Button_signup")) {
        b->setVisible(signUpLine);
        b->setEnabled(state_ == State::SignUp);
    }
    if (eng::Widget* b = widget("Button_receive")) {
        b->setVisible(claimable);
        b->setEnabled(claimable);
    }
}

void LimitedtimeLayer::onSignUp() {
    lockClose(true);
    base().sendLimitedtimeSignup();
}

void LimitedtimeLayer::onSignedUp(const Json& answer) {
    eng::Widget* b = widget("Button_signup");
    // A missing result reads as -1 and counts as a failure; success needs an explicit 0. state_ is
    // not changed here, so the disabled button alone marks the sign-up until another record is
    // drawn.
    if (present(answer) && eng::json::getInt(answer, "result", -1) == 0) {
        if (b) b->setEnabled(false);
    } else {
        G::app().showFadeOnTop(kSignUpFailed);
        if (b) b->setEnabled(true);
    }
    lockClose(false);
}

void LimitedtimeLayer::onReceive() {
    lockClose(true);
    if (eng::Widget* b = widget("Button_receive")) b->setEnabled(false);
    // Marks a claim whose video is still unsettled; whichever of the video callback and onWatched
    // settles it first clears the flag.
    claiming_ = true;
    std::weak_ptr<eng::Node> weak = self();
    giftvideo::play(kReceiveAward, {}, [weak](bool played) {
        auto node = weak.lock();
        auto* v = static_cast<LimitedtimeLayer*>(node.get());
        // Nothing is unlocked when the layer is gone, when onWatched has already settled the
        // claim, or when the video played and its report is still to come, since onWatched then
        // takes over. In the remaining cases no report will arrive, so the player gets both
        // buttons back.
        if (!v || !v->claiming_ || (played && giftvideo::reportFollows())) return;
        v->claiming_ = false;
        if (eng::Widget* b = v->widget("Button_receive")) b->setEnabled(true);
        v->lockClose(false);
    });
}

void LimitedtimeLayer::onWatched(const NetReply& reply, const AdRequest& request) {
    // Reports for other ad roles come by the same event and must not start a claim here.
    if (farmvideo::roleOf(request) != kReceiveAward) return;
    // Cleared before the reply is judged, so a late video callback cannot unlock the screen while
    // the claim request is under way.
    claiming_ = false;
    if (!reply.data || !reply.data->is_object()) {
        taskui::toastFailure(reply);
        if (eng::Widget* b = widget("Button_receive")) b->setEnabled(true);
        lockClose(false);
        return;
    }
    base().sendLimitedtimeReceive();
}

void LimitedtimeLayer::onReceived(const Json& answer) {
    lockClose(false);
    eng::Widget* b = widget("Button_receive");
    // Without an answer the claim button comes back, so the player can try again.
    if (!present(answer)) {
        if (b) b->setEnabled(true);
        return;
    }
    if (b) b->setEnabled(false);
    // Kept as one function because it has two users: the popup receives it as an argument, and it
    // runs directly when no popup can be made. Either way the record request travels with the
    // flight as its callback.
    std::function<void()> closed = [] {
        FlyAwardItem piggy;
        piggy.uiType = EC_wPoskey::piggyBank;
        G::app().notify(kOpenOnLimitedTimeLayer, FlyAwardList{piggy},
                        [] { G::BaseDataMgr().getLimitedtimeDate(); });
    };
    const Json value = answer.value("redbag_count", Json(0));
    if (ViewPtr popup =
            G::app().createView(CongratulationsRedView::kPath, EventArgs::of(value, closed))) {
        addChild(popup, kPopupDepth);
        popup->showView();
    } else {
        closed();
    }
}

void LimitedtimeLayer::onClose() {
    // The callback is emptied before it runs, so a second close cannot run it again.
    if (auto done = std::exchange(onClose_, nullptr)) done();
    // record_ stays null until a record arrives, and Showicon is then left out.
    if (record_.is_object()) base().Showicon(record_);
    closeView();
}

}  // namespace fw
