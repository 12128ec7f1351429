/*
 * Shows two balances with their withdrawal tiers, red envelope and cash, and pays out the chosen
 * tier. requestTiers fetches the lists, onTierList stores the balances and announces the lists as
 * app events, and the handlers set up in subscribe draw them. A tap on a tier sets psender and
 * cashtag, which onWithdraw uses to pick payRed or payCash; their replies come back as events that
 * end in afterRedPayment or afterCashPayment. Replies can outlive the screen, so callbacks hold
 * weak references and still update the shared balances when it is gone. touchtime, wait and
 * isWithdraw keep taps and payments from overlapping.
 */
#include "app/lobby/popui/MyWithdrawLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "G.h"
#include "Log.h"
#include "app/cash/CashEvents.h"
#include "app/cash/WithdrawWeb.h"
#include "app/lobby/GuideTipsView.h"
#include "app/lobby/LobbyEvents.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/LocalSettings.h"
#include "app/manager/OrderDataMgr.h"
#include "app/manager/PopupRequestEvents.h"
#include "app/models/MainGame.h"
#include "app/public/Enumerations.h"
#include "app/tools/Formatting.h"
#include "app/tools/LayoutTools.h"
#include "app/tools/NodeTools.h"
#include "app/tools/PopupAnimation.h"
#include "app/tools/Utilities.h"
#include "app/widgets/SoundMng.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/SpriteFrame.h"
#include "engine/ui/Text.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<MyWithdrawLayer> registration(MyWithdrawLayer::kPath);

using eng::Json;
using Self = std::weak_ptr<eng::Node>;

constexpr int kChildDepth = 999;
constexpr std::uint8_t kDimmed = 125;
// The balance panel and the tips each have two heights, because both move down to make room when
// the condition panel is shown.
constexpr float kPanelShownY = 735, kPanelHiddenY = 870;
constexpr float kTipsShownY = 260, kTipsHiddenY = 380;
constexpr const char* kShownBg = "popup/duihuantixian/img/d1.png";
constexpr const char* kHiddenBg = "popup/duihuantixian/img/d2.png";
constexpr const char* kCfgProp = "cfg_id";

// Reads a number that the service may send as a number or as text: 3 and "3" both give 3. A
// missing key, unreadable text or another type gives 0, which the callers treat as no limit, no
// cost or no id.
double num(const Json& j, const char* key) {
    if (!j.is_object() || !j.contains(key)) return 0;
    const Json& v = j[key];
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return tools::toNumber(v.get<std::string>()).value_or(0);
    return 0;
}

std::int64_t idOf(const Json& tier) {
    return static_cast<std::int64_t>(num(tier, "cfg_id"));
}

using eng::setText;

void notice(const std::string& text) {
    G::app().notify(kOpenPopNotice, text, false, {});
}

// The money labels of a tier button: the amount in yuan, the unit sign at 95 % of the width.
void showMoney(eng::Node* button, double fen) {
    // Each button carries the amount twice, once for each look. Drawing puts the label of the
    // unchosen look in front, so a button that is still chosen needs setLook again afterwards. An
    // amount of 30 fen reads 0.3.
    for (const char* name : {"BitmapFontLabel_money1", "BitmapFontLabel_money2"}) {
        eng::Node* label = button->getChildByName(name);
        if (!label) continue;
        setText(label, tools::plainNumber(fen / 100));
        // Placed after the text is set, because the label's width depends on the amount.
        if (eng::Node* yuan = label->getChildByName("yuan"))
            yuan->setPositionX(label->getContentSize().width * 0.95f);
        label->setVisible(std::string(name) == "BitmapFontLabel_money1");
    }
}

// Turns a weak reference into the screen, or null once it is gone. Asynchronous callbacks go
// through it before touching members.
constexpr auto alive = &eng::aliveAs<MyWithdrawLayer>;

}  // namespace

MyWithdrawLayer::MyWithdrawLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    // The level in progress is not finished yet, so a current level of 5 counts as 4 completed.
    // Without a current level the result is 1.
    completedOrderLevel = [] {
        const auto level = G::MainGame().get<OrderDataMgr>().getCurLevel();
        return level ? *level - 1 : 1;
    };
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kSheet);
    handle("onBack", [this](const HandlerCall&) { onBack(); });
    handle("onWithdraw", [this](const HandlerCall&) { onWithdraw(); });
    handle("onBtnHelp", [this](const HandlerCall&) { onHelp(); });
    handle("onRecordRed", [this](const HandlerCall&) { onRecords(0); });
    handle("onRecordCash", [this](const HandlerCall&) { onRecords(1); });
    handle("onRecordCashRed", [this](const HandlerCall&) { onRecords(2); });
    handle("onRedTier", [this](const HandlerCall& c) { chooseRedTier(c.sender); });
}

eng::Node* MyWithdrawLayer::find(const char* name) const {
    return tools::seekChild(getResourceNode(), name);
}

eng::Widget* MyWithdrawLayer::widget(const char* name) const {
    return dynamic_cast<eng::Widget*>(find(name));
}

eng::Widget* MyWithdrawLayer::redButton(int i) const {
    eng::Node* panel = find("Panel_amountbtn");
    return panel ? dynamic_cast<eng::Widget*>(
                       panel->getChildByName("Button_item" + std::to_string(i)))
                 : nullptr;
}

// 10000 units make one yuan. The floor drops fractions of a fen, so the text never promises more
// than the balance holds: 19999 units show 1.99, where plain rounding would show 2.00.
std::string MyWithdrawLayer::balanceText(double units) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "≈%0.2f元", std::floor(units / 100) / 100);
    return buf;
}

// A daily limit takes precedence over a total one. With day_num 3 and now_day_num 1 two
// withdrawals are left today; once they are used up the text points to tomorrow. Without a daily
// limit, max_num 5 and cash_num 2 leave three, and with neither limit the tier is unlimited.
std::string MyWithdrawLayer::remainingText(const Json& tier) {
    const double day = num(tier, "day_num"), max = num(tier, "max_num");
    if (day != 0) {
        const double left = day - num(tier, "now_day_num");
        return left > 0 ? "今日剩余" + tools::plainNumber(left) + "次" : "明日可提现";
    }
    if (max != 0) return "剩余" + tools::plainNumber(max - num(tier, "cash_num")) + "次";
    return "不限次数";
}

// A first argument of true opens the screen in guided mode, with a finger on the withdraw button
// and the mark visible. The tier panels start hidden and appear when their lists arrive.
void MyWithdrawLayer::onCreate(const EventArgs& args) {
    const Json guided = args.json(0);
    NotShowAds = guided.is_boolean() && guided.get<bool>();
    drawBalances();
    for (const char* hidden : {"Panel_amountbtn", "ItemPanel", "Panel_tixian", "mark"}) {
        if (eng::Node* n = find(hidden)) n->setVisible(false);
    }
    // The row is kept as a template before it leaves the layout; drawCashTiers clones it for every
    // three tiers and draws none without it.
    if (eng::Node* item = find("ItemPanel")) {
        itemTemplate_ = item->self();
        item->removeFromParent();
    }
    for (int i = 1; i <= kRedButtons; ++i) {
        eng::Widget* b = redButton(i);
        if (!b) continue;
        // The glow is decoration: if its timeline cannot be loaded, the error is logged and the
        // button still works.
        try {
            auto [node, tl] = tools::createTimeLine(kTierTimeline, true, false, {});
            node->setPosition({b->getContentSize().width / 2, b->getContentSize().height / 2});
            b->addChild(node, -1);
            tl->gotoFrameAndPlay(0, true);
        } catch (const std::exception& e) {
            log_error(e.what());
        }
    }
    layoutCondition(false);
    if (NotShowAds) {
        if (eng::Widget* w = widget("Button_cashwithdrawal")) {
            try {
                auto [node, tl] = tools::createTimeLine(kFinger, true, false, {});
                node->setPosition(
                    {w->getContentSize().width / 2 + 50, w->getContentSize().height / 2 - 10});
                w->addChild(node, 1);
                tl->gotoFrameAndPlay(0, true);
                finger_ = node;
            } catch (const std::exception& e) {
                log_error(e.what());
            }
        }
        if (eng::Node* mark = find("mark")) mark->setVisible(true);
    }
    // The voice plays only on the first EC_Voicenum openings, counted in the saved settings. Its
    // id is kept so that onBack can stop it.
    LocalSettings& local = G::LocalData();
    const int played = local.getIsPopTixian();
    if (played < EC_Voicenum) {
        audioId = G::SoundMng().playEffect(kVoice);
        local.setIsPopTixian(played + 1);
        local.save();
    }
    // The handlers must be in place before the request, because onTierList hands the lists to this
    // screen only through events.
    subscribe();
    requestTiers();
}

void MyWithdrawLayer::onEnterTransitionFinish() {
    tools::viewScaleAction(this, {}, 1);
}

// Connects the screen to the app's events. The connections are kept in a member, and each handler
// also checks that the screen still exists before it runs.
void MyWithdrawLayer::subscribe() {
    Self weak = weak_from_this();
    // Subscribes a handler of the screen, called while the screen exists.
    const auto on = [this, weak]<class... Ps, class F>(const fw::Event<Ps...>& event, F fn) {
        connections.push_back(G::app().on(event, [weak, fn](const Ps&... values) {
            if (auto* v = alive(weak)) fn(*v, values...);
        }));
    };
    // The arrival of the list also stamps touchtime, so a tap on Back or Withdraw within the same
    // second is ignored. Back is enabled again even if the payload is not a list.
    on(kPersonWithdrawInfoData, [](MyWithdrawLayer& v, const Json& list) {
        v.touchtime = static_cast<std::int64_t>(std::floor(eng::clock().wall()));
        if (eng::Widget* b = v.widget("Button_back")) b->setTouchEnabled(true);
        if (!list.is_array()) return;
        v.drawRedTiers(&list);
        if (eng::Node* p = v.find("Panel_amountbtn")) p->setVisible(true);
    });
    on(kCashRedata, [](MyWithdrawLayer& v, const Json& list) {
        if (list.is_array()) v.drawCashTiers(&list);  // the task manager's whole reply is not ours
    });
    on(kUpdateCashRed, [](MyWithdrawLayer& v) { v.drawBalances(); });
    // The follow-ups of other screens' withdrawals are theirs.
    on(kUpdateWithdrawData, [](MyWithdrawLayer& v, double, std::int64_t id, CashSender from) {
        if (from == CashSender::WithdrawScreen) v.afterRedPayment(id);
    });
    on(kUpdateCashRedWithdrawData,
       [](MyWithdrawLayer& v, std::int64_t id) { v.afterCashPayment(id); });
    // The failure path of a red payment ends here. It must undo everything payRed blocked: the two
    // buttons and the choice of tiers held by wait.
    on(kUpdateErrorState, [](MyWithdrawLayer& v, CashSender from) {
        if (from != CashSender::WithdrawScreen) return;
        v.freeButtons();
        v.wait = false;
    });
    // Only the cash-coin manager's answer redraws; the screen's own failure tells nothing.
    on(kCashRedWithdrawal, [](MyWithdrawLayer& v, const Json& reply) {
        if (!reply.is_null()) v.drawCashTiers(nullptr);
    });
    // Nothing happens at once; the daily bonus is only queued and opens when the player leaves
    // through onBack.
    on(kPersonData,
       [](MyWithdrawLayer& v) { v.onClosed_ = [] { G::app().notify(kOpenDailyBonus); }; });
}

void MyWithdrawLayer::requestTiers() {
    Self weak = weak_from_this();
    withdraw::get(withdraw::cashInfoListUrl(), [weak](const withdraw::Reply& reply) {
        if (auto* v = alive(weak)) {
            v->onTierList(reply);
        } else {
            // The screen is gone: the balances still follow the service.
            const Json data = withdraw::dataOf(reply);
            if (!withdraw::succeeded(reply) || !data.contains("CashInfoList")) return;
            BaseDataMgr& base = G::BaseDataMgr();
            base.setCashRed(num(data, "red_coin_ex"));
            base.setRedEnvelopes(num(data, "red_coin"));
        }
    });
}

// Handles three outcomes: a usable list is stored and announced, a success without the list shows
// a data error, and a failure shows the service's message or a default one and frees the buttons.
void MyWithdrawLayer::onTierList(const withdraw::Reply& reply) {
    const Json data = withdraw::dataOf(reply);
    if (withdraw::succeeded(reply) && data.is_object() && data.contains("CashInfoList")) {
        // The id, the coins and the balances are stored before any event goes out, because drawing
        // the cash tiers selects the first one at once and fillCondition compares it with these
        // values.
        ordercashid = static_cast<std::int64_t>(num(data, "order_cash_id"));
        cash_coin = num(data, "cash_coin");
        BaseDataMgr& base = G::BaseDataMgr();
        base.setCashRed(num(data, "red_coin_ex"));
        base.setRedEnvelopes(num(data, "red_coin"));
        G::app().notify(kPersonWithdrawInfoData, data["CashInfoList"]);
        G::app().notify(kUpdateCashRed);
        // A missing or malformed cash list becomes an empty one, which makes drawCashTiers hide
        // the whole cash section.
        const Json cash = data.value("CashCfgEXList", Json::array());
        G::app().notify(kCashRedata, cash.is_array() ? cash : Json::array());
        return;
    }
    if (withdraw::succeeded(reply)) {
        G::app().showFadeOnTop(std::string(withdraw::kBadData));
        return;
    }
    const std::string msg = withdraw::message(reply);
    G::app().showFadeOnTop(msg.empty() ? std::string(withdraw::kBusy) : msg);
    G::app().notify(kUpdateErrorState, CashSender::WithdrawScreen);
}

// The texts are set first because the widths are measured from them. The value panel is fitted to
// its label, then the row to icon, count and value together, so the row follows the length of the
// numbers.
void MyWithdrawLayer::drawRow(eng::Node* row, double units) {
    if (!row) return;
    eng::Node* icon = row->getChildByName("imgRed");
    eng::Node* count = row->getChildByName("Text_cashnum");
    eng::Node* panel = row->getChildByName("Panel");
    eng::Node* value = panel ? panel->getChildByName("BitmapFontLabel_red") : nullptr;
    setText(count, tools::plainNumber(std::floor(units)));
    setText(value, balanceText(units));
    if (!panel || !value) return;
    const eng::Size v = value->getContentSize();
    panel->setContentSize({v.width, panel->getContentSize().height});
    const float width = (icon ? icon->getContentSize().width : 0) +
                        (count ? count->getContentSize().width : 0) + v.width;
    row->setContentSize({width, row->getContentSize().height});
}

void MyWithdrawLayer::drawBalances() {
    BaseDataMgr& base = G::BaseDataMgr();
    if (eng::Node* red = find("Panel_infoamount"))
        drawRow(red->getChildByName("ListView"), base.getRedEnvelopes());
    if (eng::Node* cash = find("Image_cashbg"))
        drawRow(cash->getChildByName("ListView"), base.getCashRed());
}

// With a fresh list the tiers are sorted by amount and used-up ones dropped; with null the stored
// list is drawn again. Button i shows tier i - 1, so the order of personwithdrawinfo must match
// what is on screen.
void MyWithdrawLayer::drawRedTiers(const Json* fresh) {
    if (fresh) {
        std::vector<Json> list(fresh->begin(), fresh->end());
        std::stable_sort(list.begin(), list.end(), [](const Json& a, const Json& b) {
            return num(a, "cash_val") < num(b, "cash_val");
        });
        // A max_num of 0 means no total limit, so such a tier stays however often it was used. A
        // tier with max_num 3 and cash_num 3 goes.
        std::erase_if(list, [](const Json& t) {
            const double max = num(t, "max_num");
            return max > 0 && max <= num(t, "cash_num");
        });
        personwithdrawinfo = std::move(list);
    }
    // The loop runs past the buttons in use so that surplus ones in the layout are hidden too.
    for (int i = 1; i <= 9; ++i) {
        eng::Widget* b = redButton(i);
        if (!b) continue;
        const bool shown =
            i <= kRedButtons && static_cast<std::size_t>(i) <= personwithdrawinfo.size();
        b->setVisible(shown);
        if (!shown) continue;
        const Json& tier = personwithdrawinfo[static_cast<std::size_t>(i - 1)];
        showMoney(b, num(tier, "cash_val"));
        // showMoney has just reset the labels to the unchosen look, so the chosen button gets its
        // look back here.
        if (b == psender) setLook(b, true);
        eng::Node* condition = b->getChildByPath("FileNode_condition.Image_condition1");
        if (condition) {
            condition->setVisible(true);
            setText(condition->getChildByName("Text_remainingnum"), remainingText(tier));
        }
    }
}

// Rebuilds the cash rows, from a fresh list or, with null, from the stored one. Sorting by id puts
// the tiers in the order in which payCash lets them be withdrawn. A rebuild drops the earlier
// choice, red or cash, and selects the first tier.
void MyWithdrawLayer::drawCashTiers(const Json* fresh) {
    if (fresh) {
        CashCoinList.assign(fresh->begin(), fresh->end());
        std::stable_sort(CashCoinList.begin(), CashCoinList.end(),
                         [](const Json& a, const Json& b) { return idOf(a) < idOf(b); });
    }
    // psender and cashButtons_ point at buttons that may belong to the old rows, so both are
    // cleared before the rows are removed.
    if (psender) setLook(psender, false);
    psender = nullptr;
    cashtag.reset();
    cashButtons_.clear();
    auto* list = dynamic_cast<eng::ListView*>(find("Panel_cashbtn"));
    if (list) list->removeAllItems();
    const bool any = !CashCoinList.empty();
    for (const char* name : {"Image_cashbg", "Panel_cashbtn", "Button_1"}) {
        if (eng::Node* n = find(name)) n->setVisible(any);
    }
    if (!any || !list || !itemTemplate_) return;
    // Three tiers go on a row: seven make rows starting at 0, 3 and 6, and the last shows one
    // button and hides two.
    for (std::size_t start = 0; start < CashCoinList.size(); start += 3) {
        eng::NodePtr row = itemTemplate_->clone();
        row->setVisible(true);
        if (auto* w = dynamic_cast<eng::Widget*>(row.get())) w->setSwallowTouches(true);
        for (std::size_t k = 0; k < 3; ++k) {
            auto* b = dynamic_cast<eng::Widget*>(
                row->getChildByName("Button_item" + std::to_string(k + 1)));
            if (!b) continue;
            const std::size_t index = start + k;
            b->setVisible(index < CashCoinList.size());
            if (index >= CashCoinList.size()) continue;
            const Json& tier = CashCoinList[index];
            // Tags count from 1, so 0 can be refused as no tier. The first button of the second
            // row has index 3 and tag 4, and the click handler and onWithdraw both look up
            // CashCoinList at tag - 1.
            b->setTag(static_cast<int>(index + 1));
            b->setProp(kCfgProp, idOf(tier));
            showMoney(b, num(tier, "cash_val"));
            setText(b->getChildByPath("Image_condition1.Text_remainingnum"),
                    tools::plainNumber(num(tier, "order_lev")) + "级订单");
            Self weak = weak_from_this();
            b->addClickEventListener([weak](eng::Node* sender) {
                if (auto* v = alive(weak)) v->chooseCashTier(dynamic_cast<eng::Widget*>(sender));
            });
            cashButtons_.push_back(b);
        }
        list->pushBackCustomItem(row);
    }
    if (!cashButtons_.empty()) chooseCashTier(cashButtons_.front(), true);
}

// Switches the background, the condition panel and the two heights together, since they belong to
// one layout. The panel is shown only for cash tiers.
void MyWithdrawLayer::layoutCondition(bool shown) {
    if (eng::Node* panel = find("Panel_tixian")) panel->setVisible(shown);
    if (auto* bg = dynamic_cast<eng::ImageView*>(find("Image_4")))
        bg->loadTexture(shown ? kShownBg : kHiddenBg);
    if (eng::Node* info = find("Panel_infoamount"))
        info->setPositionY(shown ? kPanelShownY : kPanelHiddenY);
    if (eng::Node* tips = find("Panel_tips"))
        tips->setPositionY(shown ? kTipsShownY : kTipsHiddenY);
}

// Explains what the chosen tier still needs. Only the tier whose id equals ordercashid gets a
// progress bar; the others show the tip text instead.
void MyWithdrawLayer::fillCondition(const Json& tier) {
    eng::Node* panel = find("Panel_tixian");
    if (!panel) return;
    eng::Node* tips = panel->getChildByName("Text_tips");
    eng::Node* node = panel->getChildByName("Node_1");
    const bool gated = idOf(tier) != ordercashid;
    if (tips) tips->setVisible(gated);
    if (node) node->setVisible(!gated);
    if (gated || !node) return;
    const double c = completedOrderLevel(), n = num(tier, "order_lev"),
                 cost = num(tier, "red_coin");
    std::vector<std::string> texts;
    double percent = 0;
    std::string progress;
    // Asks for videos only when the order level is reached and the balance covers the cost, but
    // cash_coin does not. In every other case the text is about the order level.
    const bool videos = cash_coin < cost && c >= n && G::BaseDataMgr().getCashRed() >= cost;
    if (videos) {
        texts = {"观看", "任意视频", "增加进度，达到", "即可提现"};
        // With cash_coin 50 and a cost of 200 the bar stands at 25 and the label reads 25%. The
        // floor keeps 99.9 from showing as complete.
        percent = cost > 0 ? std::min(100.0, std::floor(cash_coin / cost * 100)) : 100;
        progress = tools::plainNumber(percent) + "%";
    } else {
        texts = {"达到", tools::plainNumber(n) + "级", "订单即可提现，当前是",
                 tools::plainNumber(c) + "级"};
        // With three of five levels completed the bar stands at 60 and the label reads 3/5. A tier
        // without a level requirement gives 0 and avoids the division.
        percent = n > 0 ? c / n * 100 : 0;
        progress = tools::plainNumber(c) + "/" + tools::plainNumber(n);
    }
    eng::Node* row = node->getChildByName("ListView_2");
    float width = 0, height = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The sentence is split over separate labels, so the row is sized to the sum of their
        // widths after the texts are set.
        eng::Node* t = row ? row->getChildByName("Text_" + std::to_string(i + 1)) : nullptr;
        setText(t, texts[i]);
        if (!t) continue;
        width += t->getContentSize().width;
        if (i == 0) height = t->getContentSize().height;
    }
    if (row) row->setContentSize({width, height});
    setText(node->getChildByPath("barbg.Text_jindu"), progress);
    if (auto* bar = dynamic_cast<eng::LoadingBar*>(node->getChildByPath("barbg.LoadingBar_1")))
        bar->setPercent(static_cast<float>(percent));
}

// The chosen look is the button's non-bright state together with the second money label. Both
// change here together, so selecting always goes through this method.
void MyWithdrawLayer::setLook(eng::Widget* button, bool chosen) {
    if (!button) return;
    button->setBright(!chosen);
    if (eng::Node* a = button->getChildByName("BitmapFontLabel_money1")) a->setVisible(!chosen);
    if (eng::Node* b = button->getChildByName("BitmapFontLabel_money2")) b->setVisible(chosen);
}

// Choosing a red tier hides the condition panel, which applies to cash tiers only. While a red
// payment runs, wait keeps psender and cashtag unchanged, since afterRedPayment still needs the
// paid button.
void MyWithdrawLayer::chooseRedTier(eng::Widget* button) {
    layoutCondition(false);
    if (wait || !button) return;
    if (psender) setLook(psender, false);
    setLook(button, true);
    psender = button;
    cashtag = button->getTag();
}

// Also called by drawCashTiers to preselect the first tier, in which case automatic suppresses the
// click sound. The tag is checked against the list before the condition panel is shown and filled.
void MyWithdrawLayer::chooseCashTier(eng::Widget* button, bool automatic) {
    if (!automatic) tools::playPressButtonSound();
    if (wait || !button) return;
    if (psender) setLook(psender, false);
    setLook(button, true);
    psender = button;
    cashtag = button->getTag();
    const std::size_t index = static_cast<std::size_t>(button->getTag());
    if (index == 0 || index > CashCoinList.size()) return;
    layoutCondition(true);
    fillCondition(CashCoinList[index - 1]);
}

// Lets through one tap per second of the clock, by comparing whole seconds. A tap at 100.2 blocks
// another at 100.9, while one at 101.0 passes. The stamp is shared by Back, Withdraw, the child
// screens and the arrival of the red list.
bool MyWithdrawLayer::stampTap() {
    const auto now = static_cast<std::int64_t>(std::floor(eng::clock().wall()));
    if (touchtime && now <= *touchtime) return false;
    touchtime = now;
    return true;
}

void MyWithdrawLayer::freeButtons() {
    if (eng::Widget* b = widget("Button_back")) b->setTouchEnabled(true);
    if (eng::Widget* w = widget("Button_cashwithdrawal")) {
        w->setTouchEnabled(true);
        w->setOpacity(255);
    }
}

// The tag decides which list is meant: above kRedTagBase it is a red tier, and the rest after
// subtracting the base is its position counted from 1. Lower tags belong to the cash tiers.
void MyWithdrawLayer::onWithdraw() {
    if (cashtag && *cashtag > kRedTagBase) {
        if (!stampTap()) return;
        tools::playPressButtonSound();
        const std::size_t index = static_cast<std::size_t>(*cashtag - kRedTagBase);
        if (index == 0 || index > personwithdrawinfo.size()) return;
        payRed(personwithdrawinfo[index - 1]);
        return;
    }
    const auto now = static_cast<std::int64_t>(std::floor(eng::clock().wall()));
    if (touchtime && now <= *touchtime) return;
    // The guiding finger has done its work with the first accepted tap, even if no tier was
    // chosen.
    if (finger_) {
        finger_->removeFromParent();
        finger_.reset();
        if (eng::Node* mark = find("mark")) mark->setVisible(false);
    }
    touchtime = now;
    tools::playPressButtonSound();
    if (!cashtag || !psender) {
        G::app().showFadeOnTop(std::string("请选择提现金额"));
        return;
    }
    const std::size_t index = static_cast<std::size_t>(*cashtag);
    if (index == 0 || index > CashCoinList.size()) return;
    const Json& tier = CashCoinList[index - 1];
    // The id stored on the button when it was drawn is preferred; the tier's own id is the
    // fallback.
    const auto* cid = psender->prop<std::int64_t>(kCfgProp);
    payCash(tier, cid ? *cid : idOf(tier));
}

// Checks balance and daily limit locally before asking the server. While the request runs,
// isWithdraw prevents a second payment, and wait freezes the choice until the success or error
// event has been handled.
void MyWithdrawLayer::payRed(const Json& tier) {
    BaseDataMgr& base = G::BaseDataMgr();
    if (base.getRedEnvelopes() < num(tier, "red_coin")) return notice("余额不足");
    const double day = num(tier, "day_num");
    if (day > 0 && num(tier, "now_day_num") >= day) return notice("明日可提现");
    if (isWithdraw) return;
    if (eng::Widget* b = widget("Button_back")) b->setTouchEnabled(false);
    if (eng::Widget* w = widget("Button_cashwithdrawal")) {
        w->setTouchEnabled(false);
        w->setOpacity(kDimmed);
    }
    wait = true;
    isWithdraw = true;
    // Cost, amount and id are copied because the tier is a reference into a list that a new reply
    // may replace before this one arrives.
    const double cost = num(tier, "red_coin"), fen = num(tier, "cash_val");
    const std::int64_t cid = idOf(tier);
    Self weak = weak_from_this();
    withdraw::get(withdraw::paymentUrl(cid, withdraw::RedEnvelope, true),
                  [weak, cost, fen, cid](const withdraw::Reply& reply) {
                      if (auto* v = alive(weak)) v->isWithdraw = false;
                      if (withdraw::succeeded(reply)) {
                          withdraw::rateFirstWithdrawal(true);
                          // The shared balance is reduced before the event goes out, because
                          // afterRedPayment redraws from it. This happens even when the screen has
                          // been closed meanwhile.
                          G::BaseDataMgr().addRedEnvelopes(-cost);
                          notice(withdraw::message(reply));
                          G::app().notify(kUpdateWithdrawData, fen, cid,
                                          CashSender::WithdrawScreen);
                          return;
                      }
                      const std::string msg = withdraw::message(reply);
                      if (!msg.empty()) {
                          notice(msg);
                      } else {
                          G::app().showFadeOnTop(std::string(withdraw::kBusyAgain));
                      }
                      G::app().notify(kUpdateErrorState, CashSender::WithdrawScreen);
                  });
}

// The checks run from order level to turn to balance, and the first that fails gives the notice.
// Tiers are paid strictly in turn: only the one whose id is ordercashid can be withdrawn.
void MyWithdrawLayer::payCash(const Json& tier, std::int64_t cid) {
    const double level = num(tier, "order_lev"), cost = num(tier, "red_coin");
    if (completedOrderLevel() < level)
        return notice("完成" + tools::plainNumber(level) + "级订单即可提现");
    if (ordercashid != cid) return notice("请先提现上一个金额");
    if (G::BaseDataMgr().getCashRed() < cost) return notice("余额不足");
    if (isWithdraw) return;
    isWithdraw = true;
    Self weak = weak_from_this();
    withdraw::get(
        withdraw::paymentUrl(cid, withdraw::Cash, false),
        [weak, cost, cid](const withdraw::Reply& reply) {
            auto* v = alive(weak);
            if (v) v->isWithdraw = false;
            if (withdraw::succeeded(reply)) {
                if (v) {
                    v->NotShowAds = false;
                    // Moves the turn to the next id at once; the list requested below then
                    // replaces it with the server's value.
                    ++v->ordercashid;
                }
                // Balance first, then the events: the first redraws the amounts and the second
                // removes the paid tier.
                G::BaseDataMgr().addCashRed(-cost);
                G::app().notify(kUpdateCashRed);
                G::app().notify(kUpdateCashRedWithdrawData, cid);
                // The tier with this exact cost shows a guide tip in place of the usual notice. It
                // is added to the running scene, so it does not depend on this screen still being
                // open.
                if (cost == kTipCost) {
                    if (eng::Scene* scene = eng::Director::getInstance()->getRunningScene()) {
                        GuideTipsView::Params params;
                        params.mode = GuideTipsView::BLOCK_AND_GRAY_CLOSE;
                        params.des = kCashTip;
                        if (ViewPtr tip =
                                G::app().createView(GuideTipsView::kPath, EventArgs::of(params))) {
                            tip->setPosition(tools::screenCentre());
                            scene->addChild(tip);
                        }
                    }
                } else {
                    notice(withdraw::message(reply));
                }
                if (v) {
                    v->requestTiers();
                } else {
                    withdraw::get(withdraw::cashInfoListUrl(), [](const withdraw::Reply& r) {
                        const Json data = withdraw::dataOf(r);
                        if (!withdraw::succeeded(r) || !data.contains("CashInfoList")) return;
                        G::BaseDataMgr().setCashRed(num(data, "red_coin_ex"));
                        G::BaseDataMgr().setRedEnvelopes(num(data, "red_coin"));
                    });
                }
                return;
            }
            const std::string msg = withdraw::message(reply);
            if (!msg.empty()) {
                notice(msg);
            } else {
                G::app().showFadeOnTop(std::string(withdraw::kBusy));
            }
            // The null value marks a failure of this screen's own request, which its own handler
            // ignores.
            G::app().notify(kCashRedWithdrawal, Json());
        });
}

// Counts the withdrawal locally so the remaining number is right without a new request, then
// clears the choice and releases the locks. An id that is no longer in the list still frees the
// screen.
void MyWithdrawLayer::afterRedPayment(std::int64_t cid) {
    auto it = std::find_if(personwithdrawinfo.begin(), personwithdrawinfo.end(),
                           [cid](const Json& t) { return idOf(t) == cid; });
    if (it != personwithdrawinfo.end()) {
        (*it)["cash_num"] = num(*it, "cash_num") + 1;
        (*it)["now_day_num"] = num(*it, "now_day_num") + 1;
    }
    drawBalances();
    if (psender && it != personwithdrawinfo.end()) {
        setLook(psender, false);
        // A copy, because erasing the tier below would leave a reference dangling.
        const Json tier = *it;
        const double max = num(tier, "max_num"), day = num(tier, "day_num");
        eng::Node* label =
            psender->getChildByPath("FileNode_condition.Image_condition1.Text_remainingnum");
        // A tier with max_num 3 that had cash_num 2 now reaches 3 and is removed. The tiers behind
        // it move up one button, so all are redrawn, with psender cleared first so that none is
        // drawn as chosen.
        if (max != 0 && num(tier, "cash_num") >= max) {
            personwithdrawinfo.erase(it);
            psender = nullptr;
            drawRedTiers(nullptr);
        } else if (max != 0 || day != 0) {
            setText(label, remainingText(tier));
        }
    } else if (psender) {
        setLook(psender, false);
    }
    psender = nullptr;
    cashtag.reset();
    freeButtons();
    wait = false;
}

// Removes the paid tier and redraws the rest. The redraw selects the first tier by itself, so that
// choice is undone again and the next withdrawal needs a deliberate tap, or the selection made
// when the new list arrives.
void MyWithdrawLayer::afterCashPayment(std::int64_t cid) {
    std::erase_if(CashCoinList, [cid](const Json& t) { return idOf(t) == cid; });
    if (psender) {
        layoutCondition(false);
        setLook(psender, false);
        psender = nullptr;
        drawCashTiers(nullptr);
        if (psender) setLook(psender, false);
        psender = nullptr;
    }
    cashtag.reset();
    freeButtons();
    wait = false;
}

// Stamps the tap without checking it, so a Back tap in the same second does not close the screen
// under the new child. A child that cannot be created is logged and this screen stays usable.
void MyWithdrawLayer::openChild(const char* path, const EventArgs& args) {
    touchtime = static_cast<std::int64_t>(std::floor(eng::clock().wall()));
    tools::playPressButtonSound();
    try {
        if (ViewPtr view = G::app().createView(path, args)) addChild(view, kChildDepth);
    } catch (const std::exception& e) {
        log_error(e.what());
    }
}

void MyWithdrawLayer::onRecords(int type) {
    openChild(kRecordsPath, EventArgs::of(type));
}

void MyWithdrawLayer::onHelp() {
    openChild(kHelpPath, {});
}

// Leaves at most once per second and stops the voice if it was started. The queued callback is
// taken out of onClosed_ before it runs, so it cannot run twice.
void MyWithdrawLayer::onBack() {
    if (!stampTap()) return;
    if (audioId) {
        G::SoundMng().stopEffect(audioId);
        audioId.reset();
    }
    if (auto cb = std::exchange(onClosed_, {})) cb();
    tools::playPressButtonSound();
    closeView();
}

}  // namespace fw
