/*
 * The screen asks the task manager for its options, shows them in a table and pays out the chosen
 * one. Replies and option taps find the view again through a weak pointer, and each change of the
 * options or the choice reloads the table, which redraws its cells from those members. A
 * withdrawal runs from the choice through the condition check to a tip or a payment request.
 * Meanwhile paying_ and the buttons' touch state hold off a second one, until the payment is
 * answered or the closing tip sends its event.
 */
#include "app/lobby/popui/CashRedLayer.h"

#include <cmath>

#include "G.h"
#include "Log.h"
#include "app/cash/CashEvents.h"
#include "app/cash/Money.h"
#include "app/cash/WithdrawWeb.h"
#include "app/lobby/popui/CashTishiNode.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/DataEvents.h"
#include "app/manager/TaskDataMgr.h"
#include "app/models/MainGame.h"
#include "app/tools/LayoutTools.h"
#include "app/tools/ListViewTools.h"
#include "app/tools/Utilities.h"
#include "engine/base/Clock.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Timeline.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<CashRedLayer> registration(CashRedLayer::kPath);

using eng::Json;
using money::field;
using Self = std::weak_ptr<eng::Node>;

constexpr const char* kOptionName = "option";
constexpr const char* kRowName = "row";
constexpr const char* kLabelName = "FileNode_label";

constexpr auto alive = &eng::aliveAs<CashRedLayer>;

BaseDataMgr& base() {
    return G::BaseDataMgr();
}

eng::Widget* widgetOf(eng::Node* node) {
    return dynamic_cast<eng::Widget*>(node);
}

std::string number(std::int64_t n) {
    return std::to_string(n);
}

// A reply of the task manager that carries a non-empty `data` object with code 0.
bool paidOut(const Json& reply) {
    // A null reply is replaced by a default Reply, so the same tests serve for a request without
    // an answer.
    const withdraw::Reply r = reply.is_null() ? withdraw::Reply() : withdraw::Reply(reply);
    const Json data = withdraw::dataOf(r);
    return withdraw::succeeded(r) && data.is_object() && !data.empty();
}

}  // namespace

CashRedLayer::Option CashRedLayer::Option::of(const Json& r) {
    return {CashCoinTerms::of(r)};
}

// The order decides which tip the player sees: balance, videos, login days, then level. Meeting a
// limit exactly is enough. With advNum 10 and 7 videos watched, the text asks for 3 more.
std::optional<CashRedLayer::Tip> CashRedLayer::conditionOf(const Option& o, std::int64_t balance) {
    BaseDataMgr& b = base();
    const std::int64_t videos = money::whole(b.getHistoryWatchVideoAcc());
    if (o.cost > balance) return Tip{"您的余额不足", "快去多领几个红包吧！"};
    if (o.advNum > videos)
        return Tip{"您再看" + number(o.advNum - videos) + "个视频可提现",
                   "观看视频可以拿到高额奖励哦！"};
    if (o.signedCard > b.curcardcombo)
        return Tip{"再登陆" + number(o.signedCard - b.curcardcombo) + "天可提现", std::nullopt};
    if (o.lev > b.getLevel())
        return Tip{"再升" + number(o.lev - b.getLevel()) + "级可提现",
                   "玩游戏和观看视频都可以提升个人等级哦！"};
    return std::nullopt;
}

std::string CashRedLayer::amountText(std::int64_t cost) {
    return money::yuanShort(cost) + "元";
}

// The log popup gets this view as its owner and is also its member, which its reply guard relies
// on. It has no onRefused, so a refusal only brings its toast.
CashRedLayer::CashRedLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)), records_(*this, {kRecordScale, {}}) {
    RESOURCE_FILENAME = kLayout;
    handle("onClose", [this](const HandlerCall&) { onClose(); });
    handle("onRecord", [this](const HandlerCall&) { onRecord(); });
    handle("onWithdraw", [this](const HandlerCall&) { onWithdraw(); });
}

eng::Node* CashRedLayer::find(const char* path) const {
    eng::Node* root = getResourceNode();
    return root ? root->getChildByPath(path) : nullptr;
}

void CashRedLayer::onCreate(const EventArgs&) {
    if (adverts.closeNative) adverts.closeNative();
    // Takes a template out of the layout and returns the reference that keeps it alive, or null
    // when the path is missing. It is made visible so that its clones start out shown.
    const auto takeOut = [this](const char* path) {
        eng::Node* n = find(path);
        if (!n) return eng::NodePtr();
        eng::NodePtr kept = n->self();
        n->removeFromParent();
        kept->setVisible(true);
        return kept;
    };
    rowTemplate_ = takeOut("Image_cashnum.item");
    optionTemplate_ = takeOut("Image_cashnum.node");
    Self weak = weak_from_this();
    connections.push_back(G::app().on(kCashRedata, [weak](const Json& reply) {
        if (auto* v = alive(weak)) v->onOptions(reply);
    }));
    connections.push_back(G::app().on(kCashRedbtn, [weak] {
        if (auto* v = alive(weak)) v->setButtonsEnabled(true, true);
    }));
    // Sent after the handlers are connected, so even an immediate answer would be received. The
    // table does not exist yet at this point, which is why onOptions checks table_.
    G::MainGame().get<TaskDataMgr>().sendCashdata();
    showBalance();
    eng::Node* panel = find("Image_cashnum.Panel_1");
    if (panel && rowTemplate_) {
        // The row count is rounded up: 7 options give (7 + 2) / 3 = 3 rows, and none give 0.
        table_ = tools::createListView(
            panel->getContentSize(), rowTemplate_->getContentSize(),
            [this](eng::TableViewCell& cell, std::size_t row) { fillRow(cell, row); },
            [this] { return (options_.size() + kPerRow - 1) / kPerRow; });
        if (table_) panel->addChild(table_);
    }
}

void CashRedLayer::onOptions(const Json& reply) {
    // A bare list is the withdrawal screen's own news of its cash tiers.
    if (reply.is_array()) return;
    const Json data = reply.is_object() ? reply.value("data", Json()) : Json();
    const Json list = data.is_object() ? data.value("NCCashCoinList", Json()) : Json();
    // The code has to be present as well as zero. A failed or empty reply returns before the
    // clearing below, so the former options and choice stay.
    if (field(reply, "code") != 0 || !reply.contains("code") || !data.is_object() || data.empty() ||
        !list.is_array() || list.empty()) {
        G::app().showFadeOnTop(std::string("数据错误，请重新打开"));
        return;
    }
    options_.clear();
    for (const Json& entry : list) options_.push_back(Option::of(entry));
    // The choice is a position in the list, so it means nothing for a new list.
    chosen_.reset();
    if (table_) table_->reloadData();
}

// Cells are reused: the row and its three options are built once per cell, and later calls only
// refill them for the new row number.
void CashRedLayer::fillRow(eng::TableViewCell& cell, std::size_t row) {
    eng::Node* item = cell.getChildByName(kRowName);
    if (!item && rowTemplate_ && optionTemplate_) {
        eng::NodePtr made = rowTemplate_->clone();
        made->setName(kRowName);
        made->setAnchorPoint({0, 0});
        made->setPosition({0, 0});
        const eng::Size size = made->getContentSize();
        for (int k = 0; k < kPerRow; ++k) {
            eng::NodePtr option = optionTemplate_->clone();
            option->setName(kOptionName + number(k));
            // Centres option k in its third of the row: a width of 600 gives x = 100, 300 and 500.
            option->setPosition({size.width * (2.f * k + 1) / (2.f * kPerRow), size.height / 2});
            if (eng::Node* image = option->getChildByName("Image_8")) {
                if (eng::NodePtr label = cashpopup::animationNode(kLabel)) {
                    label->setName(kLabelName);
                    label->setPosition(image->getPosition());
                    option->addChild(label, image->getLocalZOrder());
                    eng::Timeline::of(*label)->gotoFrameAndPlay(0, true);
                }
                image->setVisible(false);
            }
            if (eng::Node* t = option->getChildByName("Text_3")) t->setVisible(false);
            if (auto* b = widgetOf(option->getChildByName("Button_3"))) {
                Self weak = weak_from_this();
                // The option number is read from the button's tag at the tap, because the same
                // button serves other options once its cell is reused.
                b->addClickEventListener([weak](eng::Node* sender) {
                    if (auto* v = alive(weak)) v->onChoose(sender->getTag());
                });
            }
            made->addChild(option);
        }
        cell.addChild(made);
        item = made.get();
    }
    if (!item) return;
    for (int k = 0; k < kPerRow; ++k) {
        eng::Node* option = item->getChildByName(kOptionName + number(k));
        const std::size_t index = row * kPerRow + static_cast<std::size_t>(k);
        if (!option) continue;
        // Hides the unused places of the last row: with 7 options, row 2 shows index 6 and hides 7
        // and 8.
        option->setVisible(index < options_.size());
        if (index < options_.size()) fillOption(*option, index);
    }
}

void CashRedLayer::fillOption(eng::Node& node, std::size_t index) {
    const Option& o = options_[index];
    // Numbers start at 1 and are what the tag and chosen_ hold; every use as an index subtracts 1.
    const int number = static_cast<int>(index + 1);
    if (eng::Node* down = node.getChildByName("Image_down"))
        down->setVisible(chosen_ && *chosen_ == number);
    if (auto* t = dynamic_cast<eng::Text*>(node.getChildByName("Text_num")))
        t->setString(amountText(o.cost));
    auto* button = widgetOf(node.getChildByName("Button_3"));
    if (button) {
        button->setTag(number);
        // Set in both directions, since a reused button may still be disabled from a withdrawn
        // option.
        button->setEnabled(!o.withdrawn());
        button->setTouchEnabled(!o.withdrawn());
    }
    eng::Node* label = node.getChildByName(kLabelName);
    if (!label) return;
    auto tl = eng::Timeline::of(*label);
    if (o.withdrawn()) {
        if (tl) tl->gotoFrameAndPause(0);
        if (auto* image = dynamic_cast<eng::ImageView*>(label->getChildByPath("Node_1.Image_1")))
            image->loadTexture(kWithdrawnImage);
    } else if (tl && !tl->isPlaying()) {
        // Started only when stopped, so the reload after each choice doesn't throw a running
        // animation back to its first frame.
        tl->gotoFrameAndPlay(0, true);
    }
}

void CashRedLayer::onChoose(int number) {
    if (number < 1 || static_cast<std::size_t>(number) > options_.size()) return;
    if (options_[static_cast<std::size_t>(number - 1)].withdrawn()) return;
    chosen_ = number;
    // Reloading the whole table also clears the mark on the option chosen before.
    if (table_) table_->reloadData();
}

void CashRedLayer::showBalance() {
    if (auto* t = dynamic_cast<eng::Text*>(find("Image_cashBg.Text_1")))
        t->setString(money::yuan(money::whole(base().getCashRed())) + "元");
}

void CashRedLayer::setButtonsEnabled(bool close, bool withdraw) {
    if (auto* b = widgetOf(find("Button_close"))) b->setTouchEnabled(close);
    if (auto* b = widgetOf(find("Image_cashnum.Button_get"))) b->setTouchEnabled(withdraw);
}

void CashRedLayer::onWithdraw() {
    if (paying_) return;
    // Closing stays possible during the payment; the callback below copes with a view that has
    // gone.
    setButtonsEnabled(true, false);
    if (!chosen_ || static_cast<std::size_t>(*chosen_) > options_.size()) {
        G::app().showFadeOnTop(std::string("请选择提现金额"));
        setButtonsEnabled(true, true);
        return;
    }
    // A copy, because a new option list may replace options_ before the answer comes.
    const Option sent = options_[static_cast<std::size_t>(*chosen_ - 1)];
    if (auto tip = conditionOf(sent, money::whole(base().getCashRed()))) {
        // Both buttons stay off after this return, until the tip's closing event turns them on.
        showTip(*tip);
        return;
    }
    // Set before the request, so that an answer arriving inside the call can still clear it.
    paying_ = true;
    Self weak = weak_from_this();
    G::MainGame().get<TaskDataMgr>().reqMessageCashRed(sent.cfgId, [weak, sent](const Json& r) {
        CashRedLayer* v = alive(weak);
        if (paidOut(r)) {
            // Paid: the balance follows also when the screen has gone.
            base().addCashRed(-static_cast<double>(sent.cost));
        }
        // Runs after the deduction, so the balance that onPaid shows is already the reduced one.
        if (v) v->onPaid(sent, r);
    });
}

void CashRedLayer::onPaid(const Option& sent, const Json& reply) {
    paying_ = false;
    setButtonsEnabled(true, true);
    if (!paidOut(reply)) {
        // Without a reply there is no message, and the attempt ends without a toast.
        const std::string msg = reply.is_null() ? std::string() : withdraw::message(reply);
        if (!msg.empty()) G::app().showFadeOnTop(msg);
        return;
    }
    for (Option& o : options_) {
        // Matched by cfgId rather than position, since the list may have been reloaded meanwhile.
        // Counting up here marks the option withdrawn at once when it reaches maxNum, for example
        // from 0 to 1 of 1.
        if (o.cfgId == sent.cfgId) ++o.cashNum;
    }
    showBalance();
    chosen_.reset();
    if (table_) table_->reloadData();
}

void CashRedLayer::showTip(const Tip& tip) {
    tools::playPressButtonSound();
    setButtonsEnabled(false, false);
    // The tip gets this screen's own advert calls, so replaced ones apply there too.
    ViewPtr view = G::app().createView(kTipPath, EventArgs::of(adverts));
    auto* node = dynamic_cast<CashTishiNode*>(view.get());
    if (!node) {
        // No tip means no closing event, so the buttons have to be turned on here.
        setButtonsEnabled(true, true);
        return;
    }
    node->setText(tip.title, tip.explanation);
    addChild(view, kTipDepth);
}

void CashRedLayer::onRecord() {
    // Compares whole seconds: after a tap at 10.2 s, one at 10.9 s is ignored and one at 11.0 s
    // passes. A clock set back also blocks taps until it passes the stored second.
    const auto now = static_cast<std::int64_t>(std::floor(eng::clock().wall()));
    if (recordTap_ && now <= *recordTap_) return;
    recordTap_ = now;
    tools::playPressButtonSound();
    records_.open(CashLogPopup::kCashCoinType);
}

void CashRedLayer::onClose() {
    closeView();
}

}  // namespace fw
