/*
 * Fills the controls of one head, looking each up by its path when it is needed and skipping those
 * the layout lacks. The constructor hides what needs data and puts tags on the controls;
 * setUserInfo() then shows a record or an empty plot, passing the bubble to setSkillValue(), the
 * plant to the LandItem and the rebate panel to fillRebate(). The tags carry the current record,
 * amount and uid to the tap handlers, so they are renewed along with what is shown. The node owns
 * the head through a property, and the head refers back to it only weakly.
 */
#include "app/manor/LandHead.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "G.h"
#include "app/manager/ManorDataMgr.h"
#include "app/manor/LandItem.h"
#include "app/manor/ManorTools.h"
#include "app/models/MainGame.h"
#include "app/tools/ClientTools.h"
#include "app/tools/Formatting.h"
#include "app/tools/HeadIcon.h"
#include "app/tools/LabelTools.h"
#include "app/tools/LayoutTools.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace fw {

namespace {

constexpr const char* kHeadKey = "landHead";
constexpr const char* kMid = "mid";
constexpr float kLureWidth = 100, kSkillWidth = 73;
// By this scale 25000 units are 2.5 yuan.
constexpr double kUnitsPerYuan = 10000;

eng::Text* textOf(eng::Node* node) {
    return dynamic_cast<eng::Text*>(node);
}

using eng::setText;

void show(eng::Node* node, bool on) {
    if (node) node->setVisible(on);
}

// Without a running game the default settings are used, so a head can be filled without the
// manager.
ManorStraightBack rebateSettings() {
    if (!G::hasFrame() || !G::frame().mainGame) return {};
    return G::MainGame().get<ManorDataMgr>().getStraightBackData();
}

}  // namespace

std::shared_ptr<LandHead> LandHead::attach(const eng::NodePtr& node, std::string kind, int index,
                                           bool popup) {
    if (!node) return nullptr;
    auto head = std::make_shared<LandHead>(node, std::move(kind), index, popup);
    // This property keeps the head alive; a strong pointer back to the node would form a cycle and
    // neither would be freed.
    node->setProp(kHeadKey, head);
    return head;
}

// The pointer is borrowed from the node's property and must not outlive it.
LandHead* LandHead::of(const eng::Node& node) {
    return node.propOr<std::shared_ptr<LandHead>>(kHeadKey, nullptr).get();
}

LandHead::LandHead(const eng::NodePtr& node, std::string kind, int index, bool popup)
    : node_(node), kind_(std::move(kind)), index_(index), popup_(popup) {
    if (eng::Node* tree = find("landItem")) tree_ = std::make_unique<LandItem>(*tree);
    show(find("headNode"), false);
    show(find("nodeSkill"), false);
    show(find("Panel_withdraw.Image_2"), false);
    if (eng::Node* clip = find("headNode.headClip")) {
        tools::cacheClippingHeadIcon(clip->self(), std::string(), manortools::kStencil,
                                     manortools::kDefaultHead);
        // Tagged from the start, so a handler finds a tag even before setUserInfo() has run.
        clip->setProp(kTag, HeadTag{kind_, {}, popup_});
    }
    if (eng::Node* skill = find("nodeSkill.actionNode.btnSkill"))
        skill->setProp(kTag, SkillTag{kind_, index_, popup_});
    // No uid yet: fillRebate() sets it once the progress is full.
    if (eng::Node* receive = find("Panel_withdraw.rcvNode.Button_receive"))
        receive->setProp(kTag, ReceiveTag{std::nullopt, index_});
}

// Defined here because the header only declares LandItem, and unique_ptr needs the full type to
// delete it.
LandHead::~LandHead() = default;

eng::Node* LandHead::find(const char* path) const {
    auto node = node_.lock();
    return node ? node->getChildByPath(path) : nullptr;
}

eng::Widget* LandHead::widget(const char* path) const {
    return dynamic_cast<eng::Widget*>(find(path));
}

// A null record means an empty plot. The record is copied into the avatar's tag, so the caller's
// object need not outlive the call.
void LandHead::setUserInfo(const ManorApprentice* record, bool still) {
    eng::Node* clip = find("headNode.headClip");
    if (clip) clip->setProp(kTag, HeadTag{kind_, record ? *record : ManorApprentice{}, popup_});
    show(find("headNode"), record != nullptr);
    eng::Node* skill = find("nodeSkill.actionNode.btnSkill");
    // Cleared first and set again below only for a lure, so a head that gains an apprentice does
    // not keep the mark.
    if (auto* tag = skill ? skill->prop<SkillTag>(kTag) : nullptr) tag->notapprentice = false;

    eng::Node* add = find("btnAddUser");
    // The add button is offered only on an empty plot of kind "mid"; the lure bubble additionally
    // needs the head to be outside the popup.
    const bool adding = add && !record && kind_ == kMid;
    show(add, adding);
    if (adding && !popup_) {
        if (auto* tag = skill ? skill->prop<SkillTag>(kTag) : nullptr) tag->notapprentice = true;
        setSkillValue(kLureAmount, true);
    } else {
        setSkillValue(record ? record->tec : 0, false);
    }
    if (tree_)
        tree_->updateView(record ? std::optional<int>(record->fruit_id) : std::nullopt, still);
    show(find("Panel_withdraw"), record && !popup_);
    // Everything below reads the record; an empty plot is complete at this point.
    if (!record) return;

    // The dereference holds because the clip was found beneath "headNode".
    if (clip) manortools::showHead(*find("headNode"), "headClip", record->head);
    const std::string name = manortools::shortName(record->nick_name);
    // The layout has two sets of labels for name and contribution, and exactly one set is shown,
    // depending on the popup mode.
    show(find("headNode.fontName"), !popup_);
    show(find("headNode.fontContribute"), !popup_);
    show(find("headNode.headNodeall"), popup_);
    if (popup_) {
        setText(find("headNode.headNodeall.fontName"), name);
        setText(find("headNode.headNodeall.fontContribute"), manortools::yuan(record->today_tec));
    } else {
        setText(find("headNode.fontName"), name);
        setText(find("headNode.fontContribute"), "今日贡献:" + manortools::yuan(record->today_tec));
    }
    fillRebate(*record);
}

void LandHead::fillRebate(const ManorApprentice& record) {
    const ManorStraightBack rebate = rebateSettings();
    setText(find("Panel_withdraw.rcvNode.Text_description"),
            tools::plainNumber(rebate.draw_val / kUnitsPerYuan) + "元提现");
    // Rounded down, so a ratio of 99.9 % stays at 99 and does not yet release the uid. Twice the
    // condition is capped at 100, and a condition of 0 or less counts as reached, which also
    // avoids dividing by zero.
    const double progress =
        rebate.draw_condition > 0
            ? std::min(100.0, std::floor(record.all_tec / rebate.draw_condition * 100))
            : 100.0;
    if (eng::Node* receive = find("Panel_withdraw.rcvNode.Button_receive")) {
        // Built anew each time, so a uid from an earlier record does not stay on the button when
        // the progress is below 100.
        ReceiveTag tag{std::nullopt, index_};
        if (progress >= 100) tag.uid = record.uid;
        receive->setProp(kTag, tag);
    }
    if (auto* bar =
            dynamic_cast<eng::LoadingBar*>(find("Panel_withdraw.rcvNode.LoadingBar_withdraw")))
        bar->setPercent(static_cast<float>(progress));
    setText(find("Panel_withdraw.rcvNode.Text_description_0"), tools::plainNumber(progress) + "%");
    if (record.friend_draw_flag == 1) updateRewardBtnStatus();
}

std::string LandHead::bubbleText(double amount) {
    if (amount < 1000) return tools::plainNumber(amount);
    // Cuts to hundredths of a yuan without rounding up: 2599 units give 25 / 100 = 0.25.
    const double cut = std::floor(amount / 100) / 100;
    // Has to come before the test for 1000, which whole yuan pass too: 20000 would otherwise read
    // "2.0元" instead of "2元".
    if (std::fmod(amount, kUnitsPerYuan) == 0)
        return tools::plainNumber(amount / kUnitsPerYuan) + "元";
    // Multiples of 1000 need one decimal only: 15000 gives "1.5元".
    if (std::fmod(amount, 1000) == 0) return fmt::format("{:.1f}元", cut);
    return fmt::format("{:.2f}元", cut);
}

void LandHead::setSkillValue(double amount, bool lure) {
    eng::Node* bubble = find("nodeSkill");
    eng::Node* skill = find("nodeSkill.actionNode.btnSkill");
    // Stored before the early returns, so the handler reads the current amount even when the
    // bubble is hidden or absent.
    if (auto* tag = skill ? skill->prop<SkillTag>(kTag) : nullptr) tag->amount = amount;
    if (!bubble) return;
    // Ends the running animation, so repeated calls do not stack timelines on the bubble.
    bubble->stopAllActions();
    bubble->setVisible(amount > 0);
    if (amount <= 0) return;
    if (auto* label = textOf(find("nodeSkill.actionNode.fontSkill"))) {
        if (lure) {
            tools::adaptFontWidth(*label, kLureText, kLureWidth);
        } else {
            tools::adaptFontWidth(*label, bubbleText(amount), kSkillWidth);
        }
    }
    if (auto timeline = tools::createTimeLineWithNode(kBubbleTimeline, *bubble, true, false))
        timeline->play("animation", true);
}

void LandHead::setIndex(int index) {
    index_ = index;
    if (eng::Node* skill = find("nodeSkill.actionNode.btnSkill")) {
        // Changed in place, so the amount and the lure mark already in the tag survive.
        if (auto* tag = skill->prop<SkillTag>(kTag)) tag->index = index;
    }
}

// Replaces the progress and its button with "Image_2"; the button is disabled as well as hidden
// with its parent.
void LandHead::updateRewardBtnStatus() {
    show(find("Panel_withdraw.rcvNode"), false);
    if (eng::Widget* receive = widget("Panel_withdraw.rcvNode.Button_receive")) {
        receive->setBright(false);
        receive->setTouchEnabled(false);
    }
    show(find("Panel_withdraw.Image_2"), true);
}

eng::Vec2 LandHead::getNodeSkillWorldPos() const {
    eng::Node* bubble = find("nodeSkill");
    return bubble ? tools::getWorldPos(*bubble) : eng::Vec2{};
}

eng::Vec2 LandHead::getNodeRewardWorldPos() const {
    eng::Node* receive = find("Panel_withdraw.rcvNode.Button_receive");
    return receive ? tools::getWorldPos(*receive) : eng::Vec2{};
}

// Swallowing and passing on are set as opposites: a control that swallows a touch does not
// propagate it, and one that does not swallow lets its parents see it.
void LandHead::handTaps(const char* path, bool swallow, Tapped tapped) {
    eng::Widget* control = widget(path);
    if (!control) return;
    control->setTouchEnabled(true);
    control->setSwallowTouches(swallow);
    control->setPropagateTouchEvents(!swallow);
    control->addClickEventListener([tapped = std::move(tapped)](eng::Node* sender) {
        if (auto* w = dynamic_cast<eng::Widget*>(sender); w && tapped) tapped(*w);
    });
}

void LandHead::addHeadClickListener(Tapped tapped) {
    handTaps("headNode.headClip", false, std::move(tapped));
}

void LandHead::addSkillValueClickListener(Tapped tapped) {
    handTaps("nodeSkill.actionNode.btnSkill", true, std::move(tapped));
}

void LandHead::addReceiveClickListener(Tapped tapped) {
    handTaps("Panel_withdraw.rcvNode.Button_receive", false, std::move(tapped));
}

}  // namespace fw
