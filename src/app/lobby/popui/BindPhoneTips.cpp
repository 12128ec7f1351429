/*
 * Shows either the player's bound number, masked, or a form that asks the web service for a code
 * and then binds the number with it. onCreate picks the view and builds the two edit boxes; both
 * requests go through send, which hands the reply to its callback only while the popup still
 * exists. Asking for a code disables that button and runs a countdown on a named timer, which ends
 * by itself or at once when the request fails. An untouched box holds its hint as text, which the
 * checks must tell apart from input.
 */
#include "app/lobby/popui/BindPhoneTips.h"

#include "G.h"
#include "app/lobby/popui/PhoneRule.h"
#include "app/manager/BaseDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/NetClient.h"
#include "app/network/WebUrl.h"
#include "app/tools/EditBoxReplacement.h"
#include "app/tools/Formatting.h"
#include "app/tools/PopupAnimation.h"
#include "app/tools/Utilities.h"
#include "config/NetConfig.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

using eng::Json;

const RegisterView<BindPhoneTips> registration(BindPhoneTips::kPath);

constexpr eng::Color3B kHintColor{157, 77, 38};
constexpr eng::Color3B kTypedColor{234, 188, 28};
constexpr const char* kCountdownKey = "codeCountdown";

void toast(const std::string& text) {
    G::app().showFadeOnTop(text);
}

BaseDataMgr& base() {
    return G::MainGame().get<BaseDataMgr>();
}

// The code as a whole number: digits only (leading zeros go).
std::optional<std::int64_t> codeNumber(const std::string& text) {
    // Eighteen digits stay below the 64-bit limit of about 9.22e18, so stoll cannot overflow and
    // throw. "0042" gives 42, while "12a4", a sign or a space gives no value.
    if (text.empty() || text.size() > 18) return std::nullopt;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    return std::stoll(text);
}

}  // namespace

BindPhoneTips::BindPhoneTips(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("OnGetAuthCode", [this](const HandlerCall&) { OnGetAuthCode(); });
    handle("OnConfirm", [this](const HandlerCall&) { OnConfirm(); });
    handle("onBtnClose", [this](const HandlerCall&) { onBtnClose(); });
}

std::shared_ptr<eng::EditBox> BindPhoneTips::makeBox(const char* field, const char* hint) {
    eng::Node* root = getResourceNode();
    eng::Node* node =
        root ? root->getChildByPath(std::string("Panel_BindPhone.Image_box.") + field) : nullptr;
    auto textField = node ? std::dynamic_pointer_cast<eng::TextField>(node->self()) : nullptr;
    if (!textField) return nullptr;
    tools::EditBoxRecord record;
    record.textField = textField;
    record.inputMode = eng::EditBox::InputMode::NUMERIC;
    // The box opens with the hint as its text, so the font starts in the hint colour; the handler
    // below changes it once editing begins.
    record.fontColor = kHintColor;
    record.holderColor = kHintColor;
    record.holderOpacity = 255;
    auto box = tools::temptToEditBox1(record);
    if (!box) return nullptr;
    // The hint becomes the box's real text, so getText can return it for a box the player never
    // touched. OnConfirm compares the code with kCodeHint for this case.
    tools::setTextEx(*box, hint);
    // Editing again starts from an empty field, in the typed colour.
    tools::bindEditBoxHandler(*box, [](const std::string& event, eng::EditBox& b) {
        if (event != "began") return;
        if (auto* extras = tools::editBoxExtras(b); extras && extras->conText) {
            extras->conText->fontColor = kTypedColor;
        }
        b.setText("");
    });
    return box;
}

void BindPhoneTips::onCreate(const EventArgs& /*args*/) {
    eng::Node* root = getResourceNode();
    eng::Node* panel = root ? root->getChildByName("Panel_BindPhone") : nullptr;
    if (!panel) return;
    panel->setVisible(true);
    const std::string bound = base().phone.value_or("");
    eng::Node* form = panel->getChildByName("Image_box");
    eng::Node* boundView = panel->getChildByName("Image_box2");
    if (form) form->setVisible(bound.empty());
    if (boundView) boundView->setVisible(!bound.empty());
    if (!bound.empty()) {
        if (auto* t = dynamic_cast<eng::Text*>(
                boundView->getChildByPath("Image_phonenumber.Text_telphone"))) {
            t->setString(PhoneRule::masked(bound));
        }
    }
    phone_ = makeBox("TextField_phonenumber", kPhoneHint);
    code_ = makeBox("TextField_captcha", kCodeHint);
}

void BindPhoneTips::onEnterTransitionFinish() {
    tools::viewScaleAction(this, {}, 1);
}

void BindPhoneTips::onBtnClose() {
    tools::playPressButtonSound();
    closeView();
}

// Puts userid before the caller's keys and passes done the reply's JSON object, or nullopt when
// the response is absent or not an object. The callbacks given here can capture this, because done
// is skipped once the view is gone.
void BindPhoneTips::send(const std::string& action, const web::QueryKeys& keys,
                         std::function<void(const std::optional<Json>&)> done) {
    web::QueryKeys query{{"userid", base().uid()}};
    query.insert(query.end(), keys.begin(), keys.end());
    auto request = std::make_shared<WebRequest>();
    request->url = web::address(G::NetConfig().BaseWebUrl, action, query);
    std::weak_ptr<eng::Node> weak = self();
    request->callback = [weak, done = std::move(done)](WebRequest& reply) {
        if (!weak.lock()) return;
        if (reply.response && reply.response->is_object()) {
            done(*reply.response);
        } else {
            done(std::nullopt);
        }
    };
    G::NetClient().HttpRequest(request);
}

void BindPhoneTips::OnGetAuthCode() {
    tools::playPressButtonSound();
    std::string number = phone_ ? phone_->getText() : std::string();
    if (auto error = PhoneRule::check(number, kPhoneHint)) {
        toast(*error);
        return;
    }
    send("getsendcode", {{"mobile", number}}, [this](const std::optional<Json>& reply) {
        if (!reply) {
            toast(kCodeFailed);
            stopCountdown();
            return;
        }
        toast(eng::json::getString(*reply, "msg"));
        // A reply without "code" reads as -1 and so counts as refused; only 0 lets the countdown
        // go on.
        if (eng::json::getInt(*reply, "code", -1) != 0) stopCountdown();
    });
    // Does not wait for the reply, so the button is already locked while the request is under way.
    // The callback above takes the countdown back on failure, letting the player ask again at
    // once.
    startCountdown();
}

void BindPhoneTips::startCountdown() {
    eng::Node* button =
        getResourceNode()->getChildByPath("Panel_BindPhone.Image_box.Button_captcha");
    if (!button) return;
    if (auto* w = dynamic_cast<eng::Widget*>(button)) w->setEnabled(false);
    if (auto* image = button->getChildByName("Image_18")) image->setVisible(false);
    if (auto* label = button->getChildByName("code")) label->setVisible(true);
    count_ = kCountdown;
    // The key lets stopCountdown cancel this timer by name, whether the count has run out or the
    // request was refused.
    schedule([this](float) { tick(); }, 1.f, kCountdownKey);
}

// The count is tested before it is lowered: from 60, the first tick shows 59, the sixtieth shows
// 0, and the sixty-first gives the button back.
void BindPhoneTips::tick() {
    if (count_ == 0) {
        stopCountdown();
        return;
    }
    --count_;
    eng::Node* button =
        getResourceNode()->getChildByPath("Panel_BindPhone.Image_box.Button_captcha");
    if (auto* label = button ? dynamic_cast<eng::Text*>(button->getChildByName("code")) : nullptr) {
        label->setString("倒计时(" + std::to_string(count_) + ")");
    }
}

void BindPhoneTips::stopCountdown() {
    unschedule(kCountdownKey);
    eng::Node* button =
        getResourceNode()->getChildByPath("Panel_BindPhone.Image_box.Button_captcha");
    if (!button) return;
    if (auto* w = dynamic_cast<eng::Widget*>(button)) w->setEnabled(true);
    if (auto* image = button->getChildByName("Image_18")) image->setVisible(true);
    if (auto* label = button->getChildByName("code")) label->setVisible(false);
}

void BindPhoneTips::OnConfirm() {
    tools::playPressButtonSound();
    if (waiting_) {
        toast(kBusy);
        return;
    }
    // Set before the input is checked, so a rejected number or code also starts the wait. The
    // timer clears the flag after kWaitSeconds, whether or not a reply has come by then.
    waiting_ = true;
    scheduleOnce([this](float) { waiting_ = false; }, kWaitSeconds, "bindWaiting");
    std::string number = phone_ ? phone_->getText() : std::string();
    if (auto error = PhoneRule::check(number, kPhoneHint)) {
        toast(*error);
        return;
    }
    std::string code = code_ ? code_->getText() : std::string();
    // The hint is tested first so that an untouched box is reported as a missing code; codeNumber
    // would reject the hint too, but with the digits-only message.
    if (code.empty() || code == kCodeHint) {
        toast(kNoCode);
        return;
    }
    auto whole = codeNumber(code);
    if (!whole) {
        toast(kBadCode);
        return;
    }
    send("bindphone", {{"mobile", number}, {"code", *whole}},
         [this, number](const std::optional<Json>& reply) {
             if (!reply) {
                 toast(kSendFailed);
                 return;
             }
             if (eng::json::getInt(*reply, "code", -1) != 0) {
                 toast(eng::json::getString(*reply, "msg"));
                 return;
             }
             toast(kBound);
             // This is the number captured when the request was sent, so edits made in the box
             // since then do not change what is stored.
             base().setPhone(number);
             closeView();
         });
}

}  // namespace fw
