/*
 * Lets the player pick an amount and withdraw it from the manor wallet. Opening it requests the
 * options; they come back over the event bus, are sorted by amount and fill the buttons. A tap on
 * withdraw is checked locally by refusal, then the controls are locked and the payment is
 * requested. Success and failure are both announced as events marked CashSender::Manor, and this
 * screen's own listeners unlock the controls. options_, account_ and selected_ hold the state
 * between these steps, and replies reach the view through a weak pointer because it may be closed
 * by then.
 */
#include "app/manor/popup/InviteWithdraw.h"

#include <algorithm>
#include <cmath>

#include "G.h"
#include "app/cash/CashEvents.h"
#include "app/cash/WithdrawWeb.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/LocalSettings.h"
#include "app/manager/ManorDataMgr.h"
#include "app/manager/PopupRequestEvents.h"
#include "app/manor/ManorScreenEvents.h"
#include "app/models/MainGame.h"
#include "app/network/WebUrl.h"
#include "app/tools/Formatting.h"
#include "app/tools/Utilities.h"
#include "config/NetConfig.h"
#include "engine/base/Clock.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<InviteWithdraw> registration(InviteWithdraw::kPath);

using eng::Json;
using Self = std::weak_ptr<eng::Node>;

// The property that ties an option button to its 1-based place in options_.
constexpr const char* kSlotProp = "slot";

constexpr auto alive = &eng::aliveAs<InviteWithdraw>;

double num(const Json& j, const char* key) {
    return eng::json::getNumber(j, key);
}

ManorDataMgr& manor() {
    return G::MainGame().get<ManorDataMgr>();
}

// Whole seconds, so that two taps within the same second compare as equal.
double wallSecond() {
    return std::floor(eng::clock().wall());
}

// A day_num of 0 means no daily limit. With day_num 3, the option is used up once now_day_num
// reaches 3.
bool dailyUsedUp(const Json& option) {
    const double day = num(option, "day_num");
    return day > 0 && num(option, "now_day_num") >= day;
}

using eng::setText;

void toast(const std::string& text) {
    G::app().showFadeOnTop(text);
}

}  // namespace

InviteWithdraw::InviteWithdraw(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onBtnChooseAmount", [this](const HandlerCall& c) { onBtnChooseAmount(c.sender); });
    handle("onBtnWithdrawNow", [this](const HandlerCall&) { onBtnWithdrawNow(); });
}

eng::Widget* InviteWithdraw::widget(const char* name) const {
    return dynamic_cast<eng::Widget*>(getResourceNode()->getChildByPath(name));
}

eng::Widget* InviteWithdraw::optionButton(int slot) const {
    eng::Node* panel = getResourceNode()->getChildByName("Panel_withdraw");
    return panel ? dynamic_cast<eng::Widget*>(
                       panel->getChildByName("Button_item" + std::to_string(slot)))
                 : nullptr;
}

void InviteWithdraw::onCreate(const EventArgs&) {
    // The panel stays hidden until the options arrive, so the layout's sample amounts are not
    // shown.
    if (eng::Node* panel = getResourceNode()->getChildByName("Panel_withdraw"))
        panel->setVisible(false);
    for (int i = 1; i <= kSlots; ++i) {
        if (eng::Widget* b = optionButton(i)) b->setProp(kSlotProp, i);
    }
    // Subscribing first means that the answer to the request below finds its listener.
    subscribe();
    sendManorWithdrawInfo();
}

void InviteWithdraw::subscribe() {
    Self weak = weak_from_this();
    const auto on = [this, weak]<class... Ps, class F>(const fw::Event<Ps...>& event, F fn) {
        connections.push_back(G::app().on(event, [weak, fn](const Ps&... values) {
            if (auto* v = alive(weak)) fn(*v, values...);
        }));
    };
    on(kManorWithdrawInfoData, [](InviteWithdraw& v, const Json& list) {
        // The arrival of the options counts as a tap, so a withdraw tap within that same second is
        // ignored.
        v.lastTapSecond_ = wallSecond();
        v.updateAllBtnShow(&list);
        if (eng::Node* panel = v.getResourceNode()->getChildByName("Panel_withdraw"))
            panel->setVisible(true);
    });
    // Only this screen's own follow-ups: the withdrawal screen sends the same events.
    on(kUpdateWithdrawData, [](InviteWithdraw& v, double, std::int64_t id, CashSender from) {
        if (from == CashSender::Manor) v.afterPayment(id);
    });
    on(kUpdateErrorState, [](InviteWithdraw& v, CashSender from) {
        if (from == CashSender::Manor) v.updateBtnErrorState(true);
    });
}

void InviteWithdraw::sendManorWithdrawInfo() {
    const std::string url = web::address(G::NetConfig().BaseWebUrl, kInfoAction,
                                         {{"userid", G::MainGame().get<BaseDataMgr>().uid()}});
    Self weak = weak_from_this();
    withdraw::get(url, [weak](const withdraw::Reply& reply) {
        if (auto* v = alive(weak)) {
            v->onInfoReply(reply);
        } else if (!withdraw::succeeded(reply)) {
            // The screen has closed, but a failure is still told to the player; a successful
            // answer is simply dropped.
            const std::string msg = withdraw::message(reply);
            toast(msg.empty() ? std::string(withdraw::kBusy) : msg);
        }
    });
}

void InviteWithdraw::onInfoReply(const withdraw::Reply& reply) {
    const Json data = withdraw::dataOf(reply);
    if (withdraw::succeeded(reply)) {
        const Json list = data.is_object() ? data.value("ManorCashInfoList", Json()) : Json();
        // A reply marked successful but without a list ends here: the account figures keep their
        // old values and the panel stays hidden.
        if (!list.is_array()) {
            toast(withdraw::kBadData);
            return;
        }
        // Filled by position, so this order has to match the fields of Account.
        account_ = {num(data, "cash_num"), num(data, "history_all_max"),
                    num(data, "today_cash_num"), num(data, "day_all_max")};
        setMoneyNumShow();
        G::app().notify(kManorWithdrawInfoData, list);
        return;
    }
    const std::string msg = withdraw::message(reply);
    toast(msg.empty() ? std::string(withdraw::kBusy) : msg);
    // Brings the controls back through the listener in subscribe, as a failed payment does.
    G::app().notify(kUpdateErrorState, CashSender::Manor);
}

void InviteWithdraw::setMoneyNumShow() {
    setText(getResourceNode()->getChildByPath("Panel_withdraw.text_balance"),
            ManorDataMgr::switchSkillUnit(manor().getWalletMoney()) + "元");
}

// The button has two money labels; the one numbered by label is shown with the amount and the
// other is hidden.
void InviteWithdraw::setTextMoneyNum(eng::Node* button, int label, double yuan) {
    if (!button) return;
    for (int i = 1; i <= 2; ++i) {
        eng::Node* money = button->getChildByName("BitmapFontLabel_money" + std::to_string(i));
        if (!money) continue;
        money->setVisible(i == label);
        if (i == label) setText(money, tools::plainNumber(yuan) + "元");
    }
}

void InviteWithdraw::setItemLimitInfo(eng::Node* button, const std::string& text) {
    if (button) setText(button->getChildByName("text_limit"), text);
}

// A total limit takes precedence over a daily one. With max_num 5 and cash_num 3 the text is
// "剩余2次", whatever the daily counts say. With max_num 0, day_num 3 and now_day_num 3 it is
// "请明日再来".
std::string InviteWithdraw::limitText(const Json& option) {
    const double max = num(option, "max_num"), day = num(option, "day_num");
    if (max > 0) {
        const double left = max - num(option, "cash_num");
        return left <= 0 ? "已达上限" : "剩余" + tools::plainNumber(left) + "次";
    }
    if (day > 0) {
        const double left = day - num(option, "now_day_num");
        return left <= 0 ? "请明日再来" : "今日剩余" + tools::plainNumber(left) + "次";
    }
    return "不限次数";
}

// With a list, replaces the options; with null, redraws the ones already held, as after a payment.
// Slot i shows options_[i - 1], so the sort decides which button gets which amount, and options
// beyond kSlots are not shown.
void InviteWithdraw::updateAllBtnShow(const Json* list) {
    if (list && list->is_array()) {
        options_.assign(list->begin(), list->end());
        // A stable sort keeps options of equal amount in the order they were sent.
        std::stable_sort(options_.begin(), options_.end(), [](const Json& a, const Json& b) {
            return num(a, "cash_val") < num(b, "cash_val");
        });
    }
    const int shown = std::min<int>(kSlots, static_cast<int>(options_.size()));
    for (int i = 1; i <= kSlots; ++i) {
        eng::Widget* button = optionButton(i);
        if (!button) continue;
        button->setVisible(i <= shown);
        if (i > shown) continue;
        const Json& option = options_[static_cast<std::size_t>(i - 1)];
        if (eng::Node* mark = button->getChildByName("Image_condition")) mark->setVisible(false);
        // cash_val is in fen and the label in yuan: 50 becomes 0.5.
        setTextMoneyNum(button, 1, num(option, "cash_val") / 100);
        setItemLimitInfo(button, limitText(option));
    }
}

void InviteWithdraw::onBtnChooseAmount(eng::Widget* button) {
    // While a payment is pending the choice must not move, so taps are ignored.
    if (wait_ || !button) return;
    const int* slot = button->prop<int>(kSlotProp);
    // A button without a slot property, or one beyond the options received, selects nothing.
    if (!slot || *slot > static_cast<int>(options_.size())) return;
    if (selected_) {
        tools::playPressButtonSound();
        // The old choice is cleared before the new one is marked, so tapping the same button twice
        // leaves it selected.
        if (eng::Widget* before = optionButton(*selected_)) {
            before->setBright(true);
            if (eng::Node* mark = before->getChildByName("Image_condition"))
                mark->setVisible(false);
        }
    }
    button->setBright(false);
    if (eng::Node* mark = button->getChildByName("Image_condition")) mark->setVisible(true);
    selected_ = *slot;
    const bool usedUp = dailyUsedUp(options_[static_cast<std::size_t>(*slot - 1)]);
    if (eng::Widget* w = widget("Button_withdraw")) {
        // An option used up for today can still be selected, but the withdraw button is dimmed and
        // takes no touches.
        w->setTouchEnabled(!usedUp);
        w->setOpacity(usedUp ? kDimmed : kChosen);
    }
}

// Gives the first reason that forbids the withdrawal, or nothing when it may be sent. The order
// decides the message: an option with max_num 1 and cash_num 1 says "已提现" even if the wallet is
// short as well. Limits of 0 are not applied. The wallet is compared with red_coin, the price in
// wallet units, not with cash_val.
std::optional<std::string> InviteWithdraw::refusal(const Json& option, double wallet,
                                                   const Account& account) {
    const double max = num(option, "max_num");
    if (max > 0 && num(option, "cash_num") >= max) return "已提现";
    if (wallet < num(option, "red_coin")) return "金额不足";
    if (dailyUsedUp(option)) return "明日可提现";
    if (account.history_all_max > 0 && account.cash_num >= account.history_all_max)
        return "账号提现次数已达上限！";
    if (account.day_all_max > 0 && account.today_cash_num >= account.day_all_max)
        return "今日提现次数已达上限，请明日再来！";
    return std::nullopt;
}

void InviteWithdraw::onBtnWithdrawNow() {
    const double now = wallSecond();
    // One tap counts per second of the clock: taps at 100.2 and 100.9 both give 100, so the second
    // is dropped, while one at 101.0 passes.
    if (lastTapSecond_ && *lastTapSecond_ >= now) return;
    lastTapSecond_ = now;
    tools::playPressButtonSound();
    if (!selected_ || *selected_ > static_cast<int>(options_.size())) {
        toast("请选择提现金额");
        return;
    }
    const Json option = options_[static_cast<std::size_t>(*selected_ - 1)];
    if (auto why = refusal(option, manor().getWalletMoney(), account_)) {
        toast(*why);
        return;
    }
    // Locks before the request goes out; one of the two events sent after the reply unlocks again.
    updateBtnErrorState(false);
    requestWithdraw(static_cast<std::int64_t>(num(option, "cfg_id")), num(option, "red_coin"),
                    num(option, "cash_val"));
}

void InviteWithdraw::requestWithdraw(std::int64_t cfgId, double cost, double fen) {
    // Stays set from sending to reply, so a second payment cannot start while one is under way.
    if (requesting_) {
        toast("提现申请中，请稍候...");
        return;
    }
    requesting_ = true;
    Self weak = weak_from_this();
    withdraw::get(withdraw::paymentUrl(cfgId, withdraw::Manor, false),
                  [weak, cfgId, cost, fen](const withdraw::Reply& reply) {
                      InviteWithdraw* v = alive(weak);
                      // Cleared ahead of the branches, so that success and failure both allow a
                      // new request.
                      if (v) v->requesting_ = false;
                      if (withdraw::succeeded(reply)) {
                          if (!v) {
                              // The screen is gone: the wallet still follows what the service paid.
                              manor().addWalletMoney(-withdraw::paidUnits(reply));
                              return;
                          }
                          LocalSettings& local = G::LocalData();
                          // Recorded and saved on the first successful withdrawal with a cost
                          // above 0; later ones find the flag set and skip the save.
                          if (local.getIsPopTixian() <= 0 && cost > 0) {
                              local.setIsPopTixian(1);
                              local.save();
                          }
                          withdraw::rateFirstWithdrawal(false);
                          // The wallet is reduced before the events below, because afterPayment
                          // reads the balance from the manager to redraw it.
                          manor().addWalletMoney(-cost);
                          G::app().notify(kOpenPopNotice, withdraw::message(reply), false, {});
                          G::app().notify(kUpdateWithdrawData, fen, cfgId, CashSender::Manor);
                          return;
                      }
                      const std::string msg = withdraw::message(reply);
                      toast(msg.empty() ? std::string(withdraw::kBusyAgain) : msg);
                      G::app().notify(kUpdateErrorState, CashSender::Manor);
                  });
}

// Brings the counts up to date locally instead of requesting the options again. An option with
// max_num 5 and cash_num 2 goes to 3, and its text changes from "剩余3次" to "剩余2次".
void InviteWithdraw::afterPayment(std::int64_t cfgId) {
    for (Json& option : options_) {
        if (static_cast<std::int64_t>(num(option, "cfg_id")) != cfgId) continue;
        option["cash_num"] = num(option, "cash_num") + 1;
        option["now_day_num"] = num(option, "now_day_num") + 1;
    }
    // The account totals rise too, as refusal tests them on the next attempt.
    account_.cash_num += 1;
    account_.today_cash_num += 1;
    setMoneyNumShow();
    updateAllBtnShow(nullptr);
    updateBtnErrorState(true);
}

// Locks or unlocks the screen around a payment. The close button is included, so the player cannot
// leave by it while the reply is pending, and wait_ blocks the option buttons, which stay
// touchable themselves.
void InviteWithdraw::updateBtnErrorState(bool enabled) {
    if (eng::Widget* close = widget("btn_close")) close->setTouchEnabled(enabled);
    if (eng::Widget* w = widget("Button_withdraw")) {
        w->setTouchEnabled(enabled);
        w->setOpacity(enabled ? kFull : kDimmed);
    }
    wait_ = !enabled;
}

}  // namespace fw
