/*
 * Runs a phone number form whose typed text lives in a tiny edit box and is copied to a visible
 * label. The box's events drive the editing state, the blinking cursor and the shield, and
 * showText and placeCursor redraw from that state. onClickBind checks the number, sends it once
 * and, on success, updates the shared seven-day record before telling listeners and closing. A
 * failed send leaves the popup open for another try.
 */
#include "app/lobby/popui/taskBindLayer.h"

#include <algorithm>
#include <cctype>

#include "G.h"
#include "app/lobby/popui/PhoneRule.h"
#include "app/lobby/popui/PopupEvents.h"
#include "app/manager/BaseDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/NetClient.h"
#include "app/tools/Formatting.h"
#include "app/tools/PopupAnimation.h"
#include "engine/scene/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Label.h"
#include "engine/ui/Text.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

using eng::Json;

const RegisterView<taskBindLayer> registration(taskBindLayer::kPath);

constexpr eng::Color4B kHintColor{242, 202, 145, 255};
constexpr eng::Color4B kTextColor{140, 47, 28, 255};
constexpr eng::Color4B kBoxFontColor{255, 247, 229, 255};
constexpr int kCursorTag = 4711;
// The shield outlasts editing by this many seconds, so a tap that arrives just as editing ends
// still lands on it.
constexpr float kShieldDelay = 0.1f;

BaseDataMgr& base() {
    return G::MainGame().get<BaseDataMgr>();
}

std::string withoutBlanks(std::string text) {
    // The unsigned char parameter matters: isspace is undefined for negative values, which plain
    // char can give for non-ASCII bytes. "138 00" becomes "13800".
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](unsigned char c) { return std::isspace(c) != 0; }),
               text.end());
    return text;
}

}  // namespace

taskBindLayer::taskBindLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onClickEdit", [this](const HandlerCall&) { onClickEdit(); });
    handle("onClickBind", [this](const HandlerCall&) { onClickBind(); });
    handle("onClickclose", [this](const HandlerCall&) { onClickclose(); });
}

const std::string& taskBindLayer::hint() const {
    // Static strings, because the function returns a reference that must outlive the call.
    static const std::string change = kChangeHint, bind = kBindHint;
    return change_ ? change : bind;
}

// The record may hold the number as a JSON number or as text, so both are read. A missing record,
// another type or unreadable text gives 0, which callers take as nothing bound. A double holds 11
// digits exactly.
double taskBindLayer::boundNumber() {
    const auto& tab = base().sevenTaskTab;
    if (!tab || !tab->record.is_object()) return 0;
    const Json& n = tab->record.value("phone_num", Json(0));
    if (n.is_number()) return n.get<double>();
    if (n.is_string()) return tools::toNumber(n.get<std::string>()).value_or(0);
    return 0;
}

void taskBindLayer::onCreate(const EventArgs& args) {
    // Set before anything else, since the notice, the button picture and hint() depend on it.
    change_ = !args.empty();
    eng::Node* root = getResourceNode();
    eng::Node* frame = root ? root->getChildByName("bgframe") : nullptr;
    if (!frame) return;
    area_ = dynamic_cast<eng::Widget*>(frame->getChildByName("editbox"));
    msg_ = area_ ? dynamic_cast<eng::Text*>(area_->getChildByName("msg")) : nullptr;
    if (auto* notice = dynamic_cast<eng::Text*>(frame->getChildByName("notice"))) {
        notice->setString(change_ ? "当前绑定手机号:" + tools::plainNumber(boundNumber())
                                  : std::string("还未绑定手机"));
    }
    if (change_) {
        if (auto* bind = dynamic_cast<eng::Button*>(frame->getChildByName("bind"))) {
            bind->loadTextureNormal(kChangeButton);
        }
    }
    if (msg_) {
        msg_->setString(hint());
        msg_->setTextColor(kHintColor);
    }
    if (area_) {
        // Two units square with font size 1 and placed behind its parent's own content, the box
        // only collects input; msg_ is what the player reads.
        box_ = eng::EditBox::create({2, 2});
        box_->setFontSize(1);
        box_->setMaxLength(kMaxLength);
        box_->setInputMode(eng::EditBox::InputMode::NUMERIC);
        box_->setFontColor(kBoxFontColor);
        eng::Vec2 at = area_->getPosition();
        box_->setPosition(at.x - 35, at.y - 55);
        box_->setHandler([this](const std::string& event, eng::EditBox&) { onEditEvent(event); });
        area_->addChild(box_, -1);
    }
    if (msg_) {
        cursor_ = eng::Label::createWithTTF("|", "fonts/ziti.ttf", 26);
        cursor_->setTextColor(kTextColor);
        cursor_->setVisible(false);
        // As a child of msg_ the cursor is placed in the label's own coordinates, which
        // placeCursor counts on.
        msg_->addChild(cursor_, 1, kCursorTag);
        placeCursor();
    }
    shield_ = tools::createShelterLayer(0);
    shield_->setVisible(false);
    addChild(shield_, kShieldDepth);
}

void taskBindLayer::onEnterTransitionFinish() {
    tools::viewScaleAction(this, {}, 1);
}

void taskBindLayer::onClickEdit() {
    if (!box_) return;
    box_->openKeyboard();
    // The area stays untouchable during editing; the "ended" or "return" event turns it on again.
    if (area_) area_->setTouchEnabled(false);
}

void taskBindLayer::showText() {
    if (!msg_ || !box_) return;
    const std::string& text = box_->getText();
    // A box text equal to the hint counts as empty, so the hint is never drawn in the colour of
    // typed text.
    const bool empty = text.empty() || text == hint();
    if (!editing_ && empty) {
        msg_->setString(hint());
        msg_->setTextColor(kHintColor);
    } else {
        // While editing, an empty box gives an empty label instead of the hint, which leaves the
        // cursor at the start.
        msg_->setString(empty ? std::string() : text);
        msg_->setTextColor(kTextColor);
    }
}

void taskBindLayer::placeCursor() {
    if (!cursor_ || !msg_) return;
    eng::Size size = msg_->getContentSize();
    // Just past the text and halfway up: a label 120 wide and 30 high puts the cursor at (122,
    // 15).
    cursor_->setPosition(size.width + 2, size.height / 2);
}

void taskBindLayer::onEditEvent(const std::string& event) {
    if (event == "began") {
        editing_ = true;
        // An earlier blink is stopped first, so a repeated "began" doesn't stack two of them.
        cursor_->stopAllActions();
        cursor_->setVisible(true);
        cursor_->runAction(eng::RepeatForever::create(
            eng::Sequence::create({eng::Hide::create(), eng::DelayTime::create(0.5f),
                                   eng::Show::create(), eng::DelayTime::create(0.5f)})));
        // Cancels the delayed hide of a previous edit, which would otherwise take the shield away
        // in the middle of this one.
        shield_->stopAllActions();
        shield_->setVisible(true);
        showText();
    } else if (event == "changed" && editing_) {
        showText();
    } else if (event == "ended" || event == "return") {
        editing_ = false;
        cursor_->stopAllActions();
        cursor_->setVisible(false);
        // Blanks are removed in the box itself, so both the label and onClickBind see the cleaned
        // number.
        box_->setText(withoutBlanks(box_->getText()));
        if (area_) area_->setTouchEnabled(true);
        showText();
        shield_->runAction(
            eng::Sequence::create({eng::DelayTime::create(kShieldDelay), eng::Hide::create()}));
    }
    // Comes after showText, because the cursor's place depends on the label's new width.
    placeCursor();
}

void taskBindLayer::onClickBind() {
    // One request at a time. A failure clears the flag; success leaves it set, as the popup
    // closes.
    if (sendState_) return;
    std::string number = box_ ? box_->getText() : std::string();
    if (auto error = PhoneRule::check(number, hint())) {
        G::app().showFadeOnTop(*error);
        return;
    }
    sendState_ = true;
    // Chosen by the stored record, not by change_: a popup opened for binding still sends 2 if a
    // number is already recorded.
    const int changeType = boundNumber() > 0 ? 2 : 1;
    std::weak_ptr<eng::Node> weak = self();
    G::NetClient().SendData(
        "new_task", "bind_phone", Json{{"bindOchange", changeType}, {"phone_num", number}},
        [weak, changeType, number](const NetReply& reply) {
            auto node = weak.lock();
            // Casting a null pointer gives null, so view is null when the popup closed before the
            // reply.
            auto* view = static_cast<taskBindLayer*>(node.get());
            if (!reply.data) {
                auto code = reply.errCode();
                G::app().showFadeOnTop(code ? cmd::err(*code) : cmd::socket(reply.code));
                if (view) view->sendState_ = false;
                return;
            }
            // The record belongs to the shared data, so it is updated even if the popup is gone;
            // number and changeType were captured by value for this.
            auto& tab = base().sevenTaskTab;
            if (tab) {
                // A record that isn't an object is replaced by an empty one, because a key can't
                // be assigned to other JSON values such as text or a number.
                if (!tab->record.is_object()) tab->record = Json::object();
                tab->record["phone_num"] = tools::toNumber(number).value_or(0);
                if (changeType == 2) {
                    tab->record["have_change_time"] =
                        eng::json::getInt(tab->record, "have_change_time") + 1;
                }
            }
            // Sent after the record has changed, so a listener that reads it finds the new number.
            G::app().notify(kChangePhoneState, changeType);
            if (view) view->closeView();
        });
}

void taskBindLayer::onClickclose() {
    closeView();
}

}  // namespace fw
