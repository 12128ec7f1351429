/*
 * Lets the player leave a message on another player's farm as a canned line, a face or typed text.
 * All three ways end in send, which checks the level, allows one message at a time and raises
 * kInserrtMsgData on success. Typing goes into a hidden edit box whose events drive a visible
 * label, a drawn cursor and the raised position of the frame. onCreate builds the lists before it
 * selects the first tab, since selecting a tab shows one list and hides the other.
 */
#include "app/friends/popTalkUi.h"

#include <algorithm>
#include <cmath>

#include "G.h"
#include "app/friends/FaceText.h"
#include "app/friends/FriendVisitEvents.h"
#include "app/lobby/popui/popLiuyanNotice.h"
#include "app/manager/BaseDataMgr.h"
#include "app/network/cmd.h"
#include "app/tools/Formatting.h"
#include "app/tools/PopupAnimation.h"
#include "engine/base/Clock.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "mvc/AppBase.h"
#include "mvc/Bus.h"

namespace fw {

using eng::Json;

namespace {

const RegisterView<popTalkUi> registration(popTalkUi::kPath);

constexpr float kRaise = 200.f;
constexpr float kRightAlignFrom = 313.f;
constexpr float kRightEnd = 306.74f;
constexpr float kMarginShare = 0.02f;
constexpr int kBlinkTag = 0x7a1c;
const eng::Color3B kPlaceholderColor{255, 186, 118};
const eng::Color3B kTypedColor{220, 124, 0};

// Tests for ASCII whitespace only. The bytes of a multi-byte UTF-8 character all lie above this
// range, so removing matches one by one cannot split a character.
bool isSpace(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string withoutSpaces(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (!isSpace(static_cast<unsigned char>(c))) out.push_back(c);
    }
    // Ideographic spaces are whitespace too.
    for (std::size_t at; (at = out.find("\xE3\x80\x80")) != std::string::npos;) out.erase(at, 3);
    return out;
}

// At most kMaxChars whole characters, so the record never carries a split character.
std::string capped(const std::string& text) {
    // Counts characters and not bytes: a Chinese character takes three bytes in UTF-8 but uses up
    // one place of the limit.
    auto chars = tools::utf8StringSplit(text);
    if (chars.size() <= static_cast<std::size_t>(popTalkUi::kMaxChars)) return text;
    std::string out;
    for (int i = 0; i < popTalkUi::kMaxChars; ++i) out += chars[static_cast<std::size_t>(i)];
    return out;
}

// Gives null for a missing root, a missing node or a node that is not a widget, so callers need a
// single test.
eng::Widget* widgetAt(eng::Node* root, const char* path) {
    return root ? dynamic_cast<eng::Widget*>(root->getChildByPath(path)) : nullptr;
}

}  // namespace

// A row shows its line and sends the same string. Rows are numbered from 1 and this array from 0,
// hence the index - 1 at each use.
const char* const popTalkUi::kCanned[kCannedCount] = {
    "你的农场真漂亮，羡慕啊！",   "金币我先拿走啦，谢谢款待！", "你家的小动物养得真肥！",
    "路过来看看，记得回访哦！",   "偷了点金币，别生气嘛~",      "你的狗狗睡得真香啊！",
    "来串门啦，一起加油种田！",   "今天收成不错，分我一点吧！", "小心点，我明天还会再来！",
    "你的牧场比我的还热闹！",     "狗狗太凶了，下次再来偷！",   "好友一场，金币就当见面礼啦！",
    "快上线收菜，不然被偷光啦！", "点个赞，祝你早日发大财！",   "你的动物等级好高，佩服佩服！"};

popTalkUi::popTalkUi(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    send_ = [](std::string_view group, std::string_view cmd, const Json& request,
               links::ReplyFn done) { return links::sendCommand(group, cmd, request, done); };
    handle("onClickClose", [this](const HandlerCall&) { closeView(); });
    handle("onClickEdit", [this](const HandlerCall&) { onClickEdit(); });
    handle("onClickSelect", [this](const HandlerCall& call) {
        // The tab number is the tag of the tapped button, so the layout's tags have to be 1 and 2.
        if (call.sender) onClickSelect(call.sender->getTag());
    });
    handle("onClickSendMsg", [this](const HandlerCall&) { onClickSendMsg(); });
    handle("onClickNotice", [this](const HandlerCall&) { onClickNotice(); });
    // Rows and faces are copies of the templates with listeners of their own (buildLists).
    handle("onTouchMsg", [](const HandlerCall&) {});
    handle("onTouchFace", [](const HandlerCall&) {});
}

void popTalkUi::onCreate(const EventArgs& args) {
    const Json id = args.json(0);
    // An argument that is not a number leaves the target at 0.
    target_ = id.is_number() ? id.get<std::int64_t>() : 0;
    eng::Node* root = getResourceNode();
    // Taps beside the lists stop at the popup's backdrop, which lies under the whole frame.
    buildLists();
    onClickSelect(1);
    if (auto* area = widgetAt(root, "bgFrame.editBox")) {
        // The resting place is stored before anything moves the frame; onClickEdit raises it from
        // here and the end of editing puts it back.
        panelRest_ = root->getChildByName("bgFrame")->getPosition();
        // This box only collects the keyboard's input. It is tiny and invisible, and showText
        // draws its content in the "msg" label instead.
        input_ = eng::EditBox::create({2, 2});
        input_->setMaxLength(kMaxChars);
        input_->setFontSize(1);
        input_->setFontColor({253, 240, 185, 255});
        input_->setVisible(false);
        input_->setPosition(area->getContentSize().width / 2, area->getContentSize().height / 2);
        area->addChild(input_, -1);
        input_->setHandler([this](const std::string& e, eng::EditBox& b) { onInputEvent(e, b); });
        if (auto* msg = area->getChildByPath("Panel.msg")) {
            cursor_ = eng::Text::create("|", "fonts/ziti.ttf", 26);
            cursor_->setTextColor({kTypedColor.r, kTypedColor.g, kTypedColor.b, 255});
            cursor_->setVisible(false);
            // The cursor shares the label's parent, so showText can place both in the same
            // coordinates.
            msg->getParent()->addChild(cursor_);
        }
    }
    // A hidden layer as large as the visible screen, above the popup's content; onInputEvent shows
    // it during editing.
    blocker_ = tools::ShelterLayer::create(0, eng::Director::getInstance()->getVisibleSize());
    blocker_->setVisible(false);
    addChild(blocker_, 99);
    showText("", false);
}

void popTalkUi::onExitTransitionStart() {
    // Closes a keyboard that is still open when the popup leaves.
    if (input_ && input_->isEditing()) input_->closeKeyboard();
}

void popTalkUi::buildLists() {
    eng::Node* box = getResourceNode() ? getResourceNode()->getChildByPath("bgFrame.box") : nullptr;
    eng::Node* place = box ? box->getChildByName("contend") : nullptr;
    if (!place) return;
    // Both lists take the same size and place from the "contend" node, so switching tabs only
    // changes which one is visible.
    for (auto& list : lists_) {
        list = eng::ListView::create();
        list->setDirection(eng::ScrollView::Direction::VERTICAL);
        list->setContentSize(place->getContentSize());
        list->setPosition(place->getPosition());
        list->setScrollBarEnabled(false);
        box->addChild(list, 99);
    }
    auto take = [box](const char* name) {
        eng::Node* n = box->getChildByName(name);
        // The shared pointer is taken before the node leaves its parent, so the template stays
        // alive to be cloned.
        eng::NodePtr tpl = n ? n->self() : nullptr;
        if (tpl) tpl->removeFromParent();
        return tpl;
    };
    if (auto tpl = take("item")) fillCanned(tpl);
    if (auto tpl = take("item_0")) fillFaces(tpl);
    // The placeholder goes last, because the lists above copy its size and position.
    place->removeFromParent();
}

void popTalkUi::fillCanned(const eng::NodePtr& tpl) {
    for (int i = 1; i <= kCannedCount; ++i) {
        auto row = std::dynamic_pointer_cast<eng::Widget>(tpl->clone());
        if (!row) return;
        row->setVisible(true);
        if (auto* text = dynamic_cast<eng::Text*>(row->getChildByName("Text_1"))) {
            text->setString(kCanned[i - 1]);
        }
        if (auto* light = row->getChildByName("light")) light->setVisible(false);
        row->setTouchEnabled(true);
        // Touches are not swallowed, so the list behind the row can still follow a drag that
        // starts on it.
        row->setSwallowTouches(false);
        row->addTouchEventListener([this, i](eng::Node* n, eng::Widget::TouchEventType t) {
            onRowTouch(static_cast<eng::Widget*>(n), t, [this, i] { tapCanned(i); });
        });
        lists_[0]->pushBackCustomItem(row);
    }
}

void popTalkUi::fillFaces(const eng::NodePtr& tpl) {
    // Rounds up so that a partly filled last row is made as well: 10 faces at 4 to a row would
    // give (10 + 3) / 4 = 3 rows.
    const int rows = (faces::kFaceCount + kFacesPerRow - 1) / kFacesPerRow;
    for (int r = 0; r < rows; ++r) {
        auto row = std::dynamic_pointer_cast<eng::Widget>(tpl->clone());
        if (!row) return;
        row->setVisible(true);
        row->setContentSize({row->getContentSize().width, row->getContentSize().height + 2});
        for (int k = 1; k <= kFacesPerRow; ++k) {
            auto* btn = dynamic_cast<eng::Widget*>(row->getChildByName("Btn" + std::to_string(k)));
            if (!btn) continue;
            // Faces are numbered from 1 across the rows: with 4 to a row, the second button of the
            // second row is 1 * 4 + 2 = 6.
            const int face = r * kFacesPerRow + k;
            const auto path = faces::facePath(face);
            // A number without a picture hides its button, which covers the places left over after
            // the last face.
            btn->setVisible(path.has_value());
            if (!path) continue;
            btn->setTag(face);
            auto img = eng::ImageView::create(*path);
            img->setPosition(btn->getContentSize().width / 2, btn->getContentSize().height / 2);
            btn->addChild(img);
            btn->setSwallowTouches(false);
            btn->addTouchEventListener([this, face](eng::Node* n, eng::Widget::TouchEventType t) {
                onRowTouch(static_cast<eng::Widget*>(n), t, [this, face] { tapFace(face); });
            });
        }
        lists_[1]->pushBackCustomItem(row);
    }
}

// Tells a tap from a scroll for rows and faces alike. The highlight shows from the first contact
// and goes out at the next phase, and "counted" runs only when the finger lifts close to where it
// landed.
void popTalkUi::onRowTouch(eng::Widget* row, eng::Widget::TouchEventType phase,
                           const std::function<void()>& counted) {
    eng::Node* light = row->getChildByName("light");
    if (phase == eng::Widget::TouchEventType::BEGAN) {
        if (light) light->setVisible(true);
        return;
    }
    if (light) light->setVisible(false);
    if (phase != eng::Widget::TouchEventType::ENDED) return;
    const eng::Vec2 from = row->getTouchBeganPosition();
    const eng::Vec2 to = row->getTouchEndPosition();
    // Each axis is compared on its own, so a movement beyond kTapSlop in either direction counts
    // as a drag.
    if (std::abs(to.x - from.x) > kTapSlop || std::abs(to.y - from.y) > kTapSlop) return;
    // Even a short movement has to end on the row itself.
    if (!row->hitTest(to)) return;
    counted();
}

void popTalkUi::onClickSelect(int tab) {
    if (tab != 1 && tab != 2) return;
    // The selected tab is drawn as selected; a tap on it changes nothing.
    tab_ = tab;
    for (int t = 1; t <= 2; ++t) {
        const std::string name = "bgFrame.Btn_p" + std::to_string(t);
        if (auto* btn = widgetAt(getResourceNode(), name.c_str())) {
            btn->setBright(t != tab);
        }
        if (lists_[t - 1]) lists_[t - 1]->setVisible(t == tab);
    }
}

void popTalkUi::tapCanned(int index) {
    if (index < 1 || index > kCannedCount) return;
    const double now = eng::clock().wall();
    // Canned lines have a minimum gap between them; a tap at exactly kCannedGap is still refused.
    // The first tap passes because lastCanned_ is empty.
    if (lastCanned_ && now - *lastCanned_ <= kCannedGap) return;
    // The time is noted before send makes its checks, so a tap that send turns down starts the gap
    // too.
    lastCanned_ = now;
    send(kCanned[index - 1]);
}

void popTalkUi::tapFace(int face) {
    if (faces::facePath(face)) send(faces::faceCode(face));
}

void popTalkUi::onClickSendMsg() {
    if (sending_) return;
    const std::string text = input_ ? input_->getText() : std::string();
    // Blanks were stripped when editing ended, so input made of spaces alone arrives here as empty
    // text.
    if (text.empty() || text == kPlaceholder) {
        links::toast("不能发送空白信息");
        return;
    }
    send(text);
}

void popTalkUi::send(const std::string& text) {
    // The frame is tested first, so the player's level is read only when there is one.
    if (!G::hasFrame() || G::BaseDataMgr().level < kLevelNeeded) {
        links::toast("需要个人等级达到5级方可留言");
        return;
    }
    // One message at a time, whichever way it was picked: a second tap while the first is
    // on its way would post the message twice.
    if (sending_ || !send_) return;
    sending_ = true;
    // The capped text is used for both the request and the event, so the scroller shows what was
    // sent.
    const std::string message = capped(text);
    const std::string head = G::BaseDataMgr().headurl;
    std::weak_ptr<eng::Node> alive = self();
    send_(kGroup, "action_leave_message", Json{{"fid", target_}, {"message", message}},
          [this, alive, message, head](const NetReply& reply) {
              // The reply may come after the popup has gone. Members are touched only when this is
              // true; the message and head were copied into the callback so the event can be
              // raised either way.
              const bool here = !alive.expired();
              if (here) sending_ = false;
              if (links::hasData(reply)) {
                  bus::notify(kInserrtMsgData, Json{{"head", head}, {"msg", message}}, true);
                  if (here) closeView();
                  return;
              }
              // After a failure the popup stays open with its text, and sending_ is already clear,
              // so the player can try again.
              if (!links::serverError(reply, links::showServerError)) {
                  links::toast(cmd::socket(reply.code));
              }
          });
}

void popTalkUi::onClickEdit() {
    eng::Node* frame = getResourceNode() ? getResourceNode()->getChildByName("bgFrame") : nullptr;
    if (!input_ || !frame) return;
    const float h = eng::Director::getInstance()->getVisibleSize().height;
    // The raise grows with the screen: 200 at a height of 1334, 100 at 667. It is added to the
    // resting position, so repeated calls do not push the frame higher.
    frame->setPosition(panelRest_.x, panelRest_.y + kRaise * (h / 1334.f));
    // The input area takes no touches until editing ends, where onInputEvent enables it again.
    if (auto* area = widgetAt(getResourceNode(), "bgFrame.editBox")) area->setTouchEnabled(false);
    input_->openKeyboard();
}

// "began" and "changed" only update the display. Any other event counts as the end of editing, and
// repeating that part leaves the same text and layout.
void popTalkUi::onInputEvent(const std::string& event, eng::EditBox& box) {
    if (event == "began") {
        editing_ = true;
        blink(true);
        blocker_->setVisible(true);
        showText(box.getText() == kPlaceholder ? "" : box.getText(), true);
        return;
    }
    if (event == "changed") {
        showText(box.getText(), true);
        return;
    }
    editing_ = false;
    blink(false);
    // Blanks are removed from the whole text and not only its ends, so "a b" becomes "ab". This
    // waits until the end, so the text does not change under the player while typing.
    const std::string text = withoutSpaces(box.getText());
    box.setText(text);
    if (auto* frame = getResourceNode()->getChildByName("bgFrame")) frame->setPosition(panelRest_);
    if (auto* area = widgetAt(getResourceNode(), "bgFrame.editBox")) area->setTouchEnabled(true);
    showText(text, false);
    // The layer stays up for another 0.1 seconds after editing. The callback holds it weakly
    // because the layer runs the action itself, and a strong pointer there would make it keep
    // itself alive.
    std::weak_ptr<tools::ShelterLayer> lay = blocker_;
    blocker_->runAction(
        eng::Sequence::create({eng::DelayTime::create(0.1f), eng::CallFunc::create([lay] {
                                   if (auto l = lay.lock()) l->setVisible(false);
                               })}));
}

void popTalkUi::blink(bool on) {
    if (!cursor_) return;
    // The old loop is stopped by its tag first, so a second start does not leave two loops
    // switching the cursor at different moments.
    cursor_->stopAllActionsByTag(kBlinkTag);
    cursor_->setVisible(on);
    if (!on) return;
    auto loop = eng::RepeatForever::create(
        eng::Sequence::create({eng::Show::create(), eng::DelayTime::create(0.5f),
                               eng::Hide::create(), eng::DelayTime::create(0.5f)}));
    loop->setTag(kBlinkTag);
    cursor_->runAction(loop);
}

void popTalkUi::showText(const std::string& text, bool editing) {
    auto* msg = dynamic_cast<eng::Text*>(
        getResourceNode() ? getResourceNode()->getChildByPath("bgFrame.editBox.Panel.msg")
                          : nullptr);
    if (!msg) return;
    eng::Node* panel = msg->getParent();
    const float midY = panel->getContentSize().height / 2;
    const bool empty = text.empty();
    // The placeholder appears only when the text is empty and nobody is typing; an empty text
    // during editing shows just the cursor.
    if (empty && !editing) {
        msg->setString(kPlaceholder);
        msg->setTextColor({kPlaceholderColor.r, kPlaceholderColor.g, kPlaceholderColor.b, 255});
    } else {
        msg->setString(text);
        msg->setTextColor({kTypedColor.r, kTypedColor.g, kTypedColor.b, 255});
    }
    // Measured after the string is set, since the width decides the alignment below.
    const float width = msg->getContentSize().width;
    // Text wider than 313 is anchored by its right end at 306.74, so the newest characters stay in
    // place and the beginning moves off to the left.
    if (!empty && width > kRightAlignFrom) {
        msg->setAnchorPoint({1.f, 0.5f});
        msg->setPosition(kRightEnd, midY);
    } else {
        msg->setAnchorPoint({0.f, 0.5f});
        msg->setPosition(panel->getContentSize().width * kMarginShare, midY);
    }
    if (cursor_) {
        // The cursor stands 2 behind the text. In a panel 400 wide the text starts at 8, so a
        // width of 100 puts it at 110; right-aligned text already has its end as its position,
        // giving 308.74.
        const float end = empty ? msg->getPositionX()
                                : msg->getPositionX() + (msg->getAnchorPoint().x > 0 ? 0 : width);
        cursor_->setPosition(end + 2.f, midY);
    }
}

std::string popTalkUi::shownText() const {
    auto* msg = dynamic_cast<eng::Text*>(
        getResourceNode() ? getResourceNode()->getChildByPath("bgFrame.editBox.Panel.msg")
                          : nullptr);
    return msg ? msg->getString() : std::string();
}

void popTalkUi::onClickNotice() {
    auto notice = G::app().createView(popLiuyanNotice::kPath);
    if (!notice) return;
    // Depth 999 puts the notice above the lists and the blocking layer, which are both at 99.
    addChild(notice, 999);
    notice->showView();
}

}  // namespace fw
