/*
 * Runs the withdrawal popup, which pays out two balances: red coins through a list of tiers, and
 * cash coins through a fixed set of option buttons. Both are drawn from the records held in
 * BaseDataMgr, first as they stand and again once the server has answered. A withdrawal checks its
 * terms locally, sends the payment request, books the paid amount and the raised counts into the
 * held records and redraws from them. Replies write to the shared records even when the popup has
 * gone; weak pointers guard the drawing.
 */
#include "app/lobby/popui/DailyBonus.h"

#include <algorithm>

#include "G.h"
#include "Log.h"
#include "app/cash/CashEvents.h"
#include "app/cash/Money.h"
#include "app/lobby/popui/CashPopupTools.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/DataEvents.h"
#include "app/manager/PopupRequestEvents.h"
#include "app/tools/CtrlTable.h"
#include "app/tools/IosDeviceToken.h"
#include "app/tools/LayoutTools.h"
#include "app/tools/MessageBox.h"
#include "app/tools/PopupAnimation.h"
#include "app/tools/UnloginBox.h"
#include "app/tools/Utilities.h"
#include "app/widgets/LightButton.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/Timeline.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<DailyBonus> registration(DailyBonus::kPath);

using eng::Json;
using money::field;
using Self = std::weak_ptr<eng::Node>;

constexpr std::int64_t kFull = 100000;  // thousandths of a per cent
constexpr std::int64_t kTenThousand = 10000;
constexpr float kPressZoom = 0.08f;
constexpr float kTierWobble = 3.f, kOptionWobble = 4.f;
constexpr double kPromptOdds = 0.5;
constexpr int kOutline = 2;
// Property on a row's button that holds the position of its tier in the held list; drawTiers
// writes it and the click handler reads it.
constexpr const char* kIndexProp = "index";
constexpr const char* kRowGlow = "glow";
constexpr int kGlowDepth = -1;
const eng::Color4B kOptionOutline{150, 84, 38, 255};
const eng::Color4B kChosenOutline{206, 52, 30, 255};

BaseDataMgr& base() {
    return G::BaseDataMgr();
}

constexpr auto alive = &eng::aliveAs<DailyBonus>;

using eng::setText;

void toast(const std::string& text) {
    G::app().showFadeOnTop(text);
}

std::string number(std::int64_t n) {
    return std::to_string(n);
}

// Makes an image widget of the layout a shader-state button calling `fn` after the click
// sound.
void bindButton(eng::Node* node, float zoom, std::function<void()> fn) {
    // The button needs a shared pointer to the image, hence self(). A missing node or one that is
    // no image is passed over, so a layout without that control still works.
    auto image = node ? std::dynamic_pointer_cast<eng::ImageView>(node->self()) : nullptr;
    if (!image) return;
    LightButton::create(image, zoom)->addClickEventListener([fn](eng::Node*) { fn(); });
}

// Returns a reference into the record, so it lasts only as long as the record is neither replaced
// nor changed. Anything without a proper list yields the shared empty array, which callers can
// loop over without a check.
const Json& tiersOf(const Json& record) {
    static const Json none = Json::array();
    if (!record.is_object()) return none;
    const auto it = record.find("CashInfoList");
    return it != record.end() && it->is_array() ? *it : none;
}

// The held record's entry of a tier or option id (nullptr when gone).
Json* entryOf(Json& list, std::int64_t cfgId) {
    // A null or missing list counts as having no entry. The pointer leads into the list itself, so
    // changes through it change the record; the first entry wins if an id occurs twice.
    if (!list.is_array()) return nullptr;
    for (Json& e : list) {
        if (field(e, "cfg_id") == cfgId) return &e;
    }
    return nullptr;
}

// Raises the total and the day's count together, because the remaining number is worked out from
// both.
void countOne(Json& entry) {
    entry["cash_num"] = field(entry, "cash_num") + 1;
    entry["now_day_num"] = field(entry, "now_day_num") + 1;
}

// A limit that is absent, null, zero or negative means no limit and comes back as nullopt; only a
// positive number restricts the tier.
std::optional<std::int64_t> limitOf(const Json& tier, const char* key) {
    if (!tier.is_object() || !tier.contains(key) || tier[key].is_null()) return std::nullopt;
    const std::int64_t n = field(tier, key);
    return n > 0 ? std::optional<std::int64_t>(n) : std::nullopt;
}

// The notice's OK after a successful red-coin withdrawal: the rating prompt, half of the
// time, while the opening's first withdrawal stands (as it stood at the payment once the
// popup has gone).
void rateAfterFirst(const Self& weak, bool firstAtPayment) {
    DailyBonus* v = alive(weak);
    const bool first = v ? v->onceCash() == DailyBonus::OnceCash::FirstDone : firstAtPayment;
    // A draw function set on the popup supplies the roll in place of the random generator. A roll
    // of 0.49 opens the prompt, 0.5 does not.
    const double roll = v && v->draw ? v->draw() : eng::random().unit();
    if (first && roll < kPromptOdds) tools::gotoAppStoreScore();
}

}  // namespace

// ---- the data

std::optional<std::int64_t> DailyBonus::Tier::remaining() const {
    // The tighter of the two limits decides. With 3 a day and 1 used, 2 are left; with 10 in all
    // and 9 used, 1 is left, so the result is 1. With neither limit set the result is nullopt,
    // meaning unlimited.
    std::optional<std::int64_t> left;
    if (dayNum) left = *dayNum - nowDayNum;
    if (maxNum) left = std::min(left.value_or(*maxNum - cashNum), *maxNum - cashNum);
    return left;
}

DailyBonus::Tier DailyBonus::Tier::of(const Json& r) {
    Tier t;
    t.cfgId = field(r, "cfg_id");
    t.cashVal = field(r, "cash_val");
    // A record that has not passed through normalise may lack the cost in red coins; it is then
    // 100 times cash_val, the same rule normalise applies.
    t.value = r.is_object() && r.contains("value") ? field(r, "value") : t.cashVal * 100;
    t.maxNum = limitOf(r, "max_num");
    t.dayNum = limitOf(r, "day_num");
    t.cashNum = field(r, "cash_num");
    t.nowDayNum = field(r, "now_day_num");
    t.lev = field(r, "lev");
    return t;
}

// Unlike a tier, an option has no unlimited case: a limit of 0 leaves nothing to withdraw.
std::int64_t DailyBonus::Option::remaining() const {
    return std::min(dayNum - nowDayNum, maxNum - cashNum);
}

DailyBonus::Option DailyBonus::Option::of(const Json& r) {
    Option o{CashCoinTerms::of(r)};
    o.cashVal = field(r, "cash_val");
    o.dayNum = field(r, "day_num");
    o.nowDayNum = field(r, "now_day_num");
    return o;
}

// Brings the server's answer into the form the drawing code expects. The cost is worked out anew
// from cash_val (30 gives 3000), limits that do not restrict become null, and absent counts become
// 0. Data that is no object is returned unchanged, and list entries that are no objects are left
// as they are.
Json DailyBonus::normalise(Json data) {
    if (!data.is_object()) return data;
    if (!data.contains("red_coin")) data["red_coin"] = 0;
    Json& list = data["CashInfoList"];
    if (!list.is_array()) list = Json::array();
    for (Json& tier : list) {
        if (!tier.is_object()) continue;
        tier["value"] = field(tier, "cash_val") * 100;
        for (const char* limit : {"max_num", "day_num"}) {
            if (!limitOf(tier, limit)) tier[limit] = nullptr;
        }
        for (const char* count : {"cash_num", "now_day_num", "lev"}) {
            if (!tier.contains(count)) tier[count] = 0;
        }
    }
    return data;
}

// ---- the texts

std::string DailyBonus::tierAmount(std::int64_t cashVal) {
    return money::shortest(cashVal / 10, 1) + "元";
}

std::string DailyBonus::tierCost(std::int64_t value) {
    // From 100000 on the cost is given in whole units of ten thousand with the rest dropped:
    // 125000 reads 12万, while 99999 is written out in full.
    if (value >= 10 * kTenThousand) return "消耗" + number(value / kTenThousand) + "万红包币";
    return "消耗" + number(value) + "红包币";
}

std::string DailyBonus::countText(const Tier& t) {
    const auto left = t.remaining();
    if (!left) return "不限制次数";
    // The overall limit is tested before the daily one, so a tier with both used up is not
    // announced as available again tomorrow.
    if (t.maxNum && t.cashNum >= *t.maxNum) return "已全部提现";
    if (t.dayNum && t.nowDayNum >= *t.dayNum) return "请明日再来";
    return "剩余" + number(*left) + "次";
}

std::int64_t DailyBonus::progressOf(std::int64_t progress, std::int64_t value) {
    // A tier that costs nothing counts as full, which also keeps a zero away from the division.
    // Otherwise 5000 of 20000 coins gives 25000, that is 25 per cent, and a balance above the cost
    // stops at 100000.
    if (value <= 0) return kFull;
    return std::min(kFull, money::percentOf(progress, value, kFull));
}

std::string DailyBonus::progressText(std::int64_t thousandths) {
    return money::fixed(thousandths, 3) + "％";
}

std::string DailyBonus::optionAmount(std::int64_t cashVal) {
    // Whole yuan only: a cash_val of 500 reads 5元, and a remainder below 100 is dropped.
    return number(cashVal / 100) + "元";
}

// Returns the first unmet condition as the text to show, or nullopt when the option may be paid.
// The order sets which reason the player hears: used up, balance, videos, login days, level. With
// 7 of 10 videos watched the text asks for 3 more.
std::optional<std::string> DailyBonus::cashCondition(const Option& o, std::int64_t balance) {
    BaseDataMgr& b = base();
    const auto videos = money::whole(b.getHistoryWatchVideoAcc());
    if (o.remaining() <= 0) return "已提现或在审核中";
    if (balance < o.cost) return "还差" + money::yuanShort(o.cost - balance) + "元现金可提现";
    if (videos < o.advNum) return "还需再看" + number(o.advNum - videos) + "次视频可提现";
    if (b.sumcardcombo < o.signedCard)
        return "还需再登录" + number(o.signedCard - b.sumcardcombo) + "天可提现";
    if (b.getLevel() < o.lev) return "还需再升" + number(o.lev - b.getLevel()) + "级可提现";
    return std::nullopt;
}

std::string DailyBonus::helpText(const std::string& text, std::optional<std::int64_t> value) {
    // Before any tier is known the sentence names no amount.
    const std::string sun = "☀";
    const std::string amount = value ? money::yuanShort(*value) : std::string();
    std::string out;
    // Copies the text piece by piece and swaps each sun sign for the amount. The search goes on
    // behind the sign in the source text, so inserted text is not searched again.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t next = text.find(sun, at);
        if (next == std::string::npos) {
            out += text.substr(at);
            break;
        }
        out += text.substr(at, next - at);
        at = next + sun.size();
        if (value) {
            out += amount;
        } else if (text.compare(at, 3, "元") == 0) {
            out += "一定金额";
            at += 3;
        }
    }
    return out;
}

// ---- the screen

DailyBonus::DailyBonus(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)),
      records_(*this, {1.f, [] { G::app().notify(kUpdateErrorState, CashSender::DailyBonus); }}) {
    RESOURCE_FILENAME = kLayout;
}

eng::Node* DailyBonus::find(const char* path) const {
    eng::Node* root = getResourceNode();
    return root ? root->getChildByPath(path) : nullptr;
}

void DailyBonus::onCreate(const EventArgs&) {
    eng::Node* root = getResourceNode();
    if (!root) return;
    // The layout's sample row becomes the template for the tier rows. rowTemplate_ takes hold of
    // it before it leaves its parent, which keeps it alive, and it is made visible so that its
    // clones are too.
    if (eng::Node* item = find("middle.item")) {
        rowTemplate_ = item->self();
        item->removeFromParent();
        rowTemplate_->setVisible(true);
    }
    tools::removeHideCtrl(*root);
    if (auto* list = dynamic_cast<eng::ScrollView*>(find("middle.list")))
        list->setScrollBarEnabled(false);
    bindButton(find("bgbox.close"), kPressZoom, [this] {
        tools::playPressButtonSound();
        // Passing no sender keeps closeFunc from playing the click sound a second time.
        closeFunc(nullptr);
    });
    bindButton(find("middle.bonus.help"), kPressZoom, [this] { onHelp(); });
    bindButton(find("middle.bonus.record"), kPressZoom, [this] { onRecord(kRedCoinLog); });
    bindButton(find("cash.box.record"), kPressZoom, [this] { onRecord(kCashCoinLog); });
    bindButton(find("cash.tip.btn"), 0.f, [this] { onCashWithdraw(); });
    if (eng::Node* opts = find("cash.opts")) {
        // The option buttons are named 1, 2, 3 and so on, and the loop ends at the first missing
        // name. A gap in the layout would leave the later buttons without a handler.
        for (int n = 1;; ++n) {
            eng::Node* option = opts->getChildByName(number(n));
            if (!option) break;
            bindButton(option, 0.f, [this, n] { onOption(n); });
        }
    }
    showCashCoins(false);
    subscribe();
}

// Both lists are drawn at once from what is already held, so the popup does not open empty when
// data is there. The server request is handed to the opening animation as its callback.
void DailyBonus::onEnterTransitionFinish() {
    drawTiers(false);
    drawOptions(false);
    Self weak = weak_from_this();
    tools::viewScaleAction(
        this,
        [weak] {
            if (auto* v = alive(weak)) v->refreshData(false);
        },
        1);
}

void DailyBonus::subscribe() {
    Self weak = weak_from_this();
    // Wraps a handler for an event of any signature: the event's own arguments are dropped and the
    // handler gets the popup, if it is still alive. The connection is kept in the view's list.
    const auto on = [this, weak]<class... Ps, class F>(const fw::Event<Ps...>& event, F fn) {
        connections.push_back(G::app().on(event, [weak, fn](const Ps&...) {
            if (auto* v = alive(weak)) fn(*v);
        }));
    };
    on(kUserLoginData, [](DailyBonus& v) { v.drawTiers(false); });
    on(kRefreshLobbyRedTip, [](DailyBonus& v) { v.drawTiers(false); });
    on(kRefreshRedEnvelopes, [](DailyBonus& v) {
        // The balance is written into the held record as it is (no second set, which
        // would tell the change again).
        if (base().cashRedData.is_object())
            base().cashRedData["red_coin"] = money::whole(base().getRedEnvelopes());
        v.showCashCoins(true);
        v.drawTiers(true);
    });
}

// Common end of a failed request: it reports the error state under this popup's sender id and
// shows the server's message, or the busy text when the message is empty.
void DailyBonus::refused(const withdraw::Reply& reply) {
    G::app().notify(kUpdateErrorState, CashSender::DailyBonus);
    const std::string msg = withdraw::message(reply);
    toast(msg.empty() ? std::string(withdraw::kBusy) : msg);
}

// Sends two independent requests, one for the cash options and one for the red-coin tiers. Either
// may fail or answer first without holding up the other, and each redraws only its own part.
void DailyBonus::refreshData(bool anim) {
    Self weak = weak_from_this();
    withdraw::get(withdraw::cashCoinUrl(), [weak, anim](const withdraw::Reply& reply) {
        const Json data = withdraw::dataOf(reply);
        if (!withdraw::succeeded(reply)) return refused(reply);
        if (!data.is_object()) return toast(withdraw::kBadData);
        // Only fields present in the answer are taken over, so a partial answer leaves the other
        // held value as it was.
        if (data.contains("cash_coin")) base().cashcoin = data["cash_coin"];
        if (data.contains("NCCashCoinList")) base().cashWithdraw = data["NCCashCoinList"];
        if (auto* v = alive(weak)) v->drawOptions(anim);
    });
    withdraw::get(withdraw::cashInfoListUrl(), [weak, anim](const withdraw::Reply& reply) {
        const Json data = withdraw::dataOf(reply);
        if (!withdraw::succeeded(reply)) return refused(reply);
        if (!data.is_object()) return toast(withdraw::kBadData);
        base().setCashRedData(normalise(data));
        if (auto* v = alive(weak)) v->drawTiers(anim);
    });
}

std::vector<eng::Node*> DailyBonus::tierRows() const {
    auto* list = dynamic_cast<eng::ListView*>(find("middle.list"));
    return list ? list->getItems() : std::vector<eng::Node*>{};
}

// Redraws the list in place: existing rows are reused by position, missing ones are cloned from
// the template and surplus ones are removed from the end. Without a record, a list or a template
// it changes nothing.
void DailyBonus::drawTiers(bool anim) {
    const Json& record = base().getCashRedData();
    auto* list = dynamic_cast<eng::ListView*>(find("middle.list"));
    if (!record.is_object() || !list || !rowTemplate_) return;
    const std::int64_t progress = field(record, "red_coin");
    bool noneBefore = true;
    std::size_t shown = 0;
    for (const Json& entry : tiersOf(record)) {
        const Tier tier = Tier::of(entry);
        // The first tier without an amount ends the list instead of being skipped. That way row
        // numbers stay equal to positions in the held list, which onTierWithdraw relies on.
        if (tier.cashVal <= 0) break;
        eng::Node* row = list->getItem(shown);
        if (!row) {
            eng::NodePtr made = rowTemplate_->clone();
            if (eng::NodePtr glow = cashpopup::animationNode(kLight)) {
                glow->setName(kRowGlow);
                glow->setPosition(made->getContentSize().width / 2,
                                  made->getContentSize().height / 2);
                // Behind the row's card, around it.
                made->addChild(glow, kGlowDepth);
            }
            eng::Node* btn = made->getChildByName("btn");
            // The handler holds its row weakly; a strong pointer would let the row own itself
            // through its button and never be freed. The index is read at the click, because a
            // reused row gets it written again at each redraw.
            Self weakRow = made;
            bindButton(btn, 0.f, [this, weakRow] {
                if (auto r = weakRow.lock()) {
                    eng::Node* b = r->getChildByName("btn");
                    onTierWithdraw(b ? b->propOr<int>(kIndexProp, 0) : 0);
                }
            });
            list->pushBackCustomItem(made);
            row = made.get();
        }
        if (eng::Node* btn = row->getChildByName("btn"))
            btn->setProp<int>(kIndexProp, static_cast<int>(shown));
        drawTier(*row, tier, progress);
        noneBefore = noneBefore && tier.cashNum <= 0;
        ++shown;
    }
    while (list->getItemCount() > shown) list->removeLastItem();
    // NoneBefore and FirstDone are kept as they are. Otherwise the redraw after a payment would
    // see a raised count and turn the opening's first withdrawal into HadBefore.
    if (onceCash_ == OnceCash::Unset || onceCash_ == OnceCash::HadBefore)
        onceCash_ = noneBefore ? OnceCash::NoneBefore : OnceCash::HadBefore;
    setText(find("middle.bonus.money"), "(" + number(progress) + "红包币)");
    cashpopup::showYuan(find("middle.bonus.tip.money"), progress, anim);
}

void DailyBonus::drawTier(eng::Node& row, const Tier& t, std::int64_t progress) {
    setText(row.getChildByPath("money.num"), tierAmount(t.cashVal));
    setText(row.getChildByName("text"), tierCost(t.value));
    eng::Node* count = row.getChildByPath("btn.label");
    const std::string countLine = countText(t);
    setText(row.getChildByPath("btn.label.num"), countLine);
    const auto left = t.remaining();
    // Claimable needs a withdrawal left, enough coins and the level, in line with the checks of
    // onTierWithdraw.
    const bool claimable =
        (!left || *left > 0) && progress >= t.value && base().getLevel() >= t.lev;
    if (eng::Node* glow = row.getChildByName(kRowGlow)) {
        if (auto tl = eng::Timeline::of(*glow)) {
            if (claimable) {
                // An animation already looping is left running, so frequent redraws do not throw
                // it back to its start.
                if (!tl->isPlaying() || !tl->isLoop()) tl->play("animation0", true);
            } else {
                tl->gotoFrameAndPause(tl->getDuration());
            }
        }
    }
    // The label wobbles only while it tells of withdrawals still to be had. The texts for a tier
    // used up today or altogether stand still.
    const bool counting = countLine == "不限制次数" || countLine.rfind("剩余", 0) == 0;
    if (counting && claimable) {
        cashpopup::wobble(count, kTierWobble);
    } else {
        cashpopup::stopWobble(count);
    }
    const std::int64_t percent = progressOf(progress, t.value);
    if (auto* bar = dynamic_cast<eng::LoadingBar*>(row.getChildByPath("progress.bar"))) {
        // The bar counts in per cent, the value in thousandths of one: 25000 becomes 25.
        bar->setPercent(static_cast<float>(percent) / 1000.f);
        bar->setTouchEnabled(false);
    }
    setText(row.getChildByPath("progress.num"), progressText(percent));
}

// Checks the tier against the held record, then pays. The checks run from the overall limit over
// the daily limit and the coins to the level, and the first that fails is told to the player.
void DailyBonus::onTierWithdraw(int index) {
    tools::playPressButtonSound();
    const Json& tiers = tiersOf(base().getCashRedData());
    // The index comes from a drawn row, while the held list may have been replaced since, so it is
    // checked against the present size.
    if (index < 0 || static_cast<std::size_t>(index) >= tiers.size()) return;
    const Tier t = Tier::of(tiers[static_cast<std::size_t>(index)]);
    const std::int64_t progress = field(base().getCashRedData(), "red_coin");
    const int level = base().getLevel();
    if (t.maxNum && t.cashNum >= *t.maxNum) return toast("所有提现次数已全部用完！");
    if (t.dayNum && t.nowDayNum >= *t.dayNum) return toast("今日提现次数已用完，请明日再来！");
    if (progressOf(progress, t.value) < kFull) return toast("进度满100%可提现，再看看广告吧！");
    if (t.lev > level)
        return toast("当前等级" + number(level) + "级，还差" + number(t.lev - level) +
                     "级可提现！");
    // The insert fails while a payment of the same tier is under way, and the tap is ignored.
    // Other tiers are not held up, as the guard goes by cfg_id.
    if (!payingTiers_.insert(t.cfgId).second) return;
    tools::loading();
    Self weak = weak_from_this();
    const std::int64_t cfgId = t.cfgId;
    withdraw::get(withdraw::paymentUrl(cfgId, withdraw::RedEnvelope, false),
                  [weak, cfgId](const withdraw::Reply& reply) {
                      DailyBonus* v = alive(weak);
                      // The guard and the loading sign are cleared before the reply is judged; an
                      // early return further down would otherwise leave the tier locked or the
                      // sign standing.
                      if (v) v->payingTiers_.erase(cfgId);
                      tools::closeLoading();
                      const Json data = withdraw::dataOf(reply);
                      if (!withdraw::succeeded(reply)) return refused(reply);
                      if (!data.is_object()) return toast(withdraw::kBadData);
                      // The change is made on a copy of the record as it stands now and handed
                      // back through setCashRedData. The tier is looked up by id, since the list
                      // may have been reloaded during the request and positions may have shifted.
                      Json record = base().getCashRedData();
                      if (record.is_object()) {
                          record["red_coin"] =
                              field(record, "red_coin") - money::whole(withdraw::paidUnits(reply));
                          if (Json* tier = entryOf(record["CashInfoList"], cfgId)) countOne(*tier);
                          base().setCashRedData(record);
                      }
                      // Later payments in the same opening count as first too, because FirstDone
                      // stays. The state is set before drawTiers runs, and the flag goes along to
                      // the notice in case the popup closes before its OK.
                      const bool first = v && (v->onceCash_ == OnceCash::NoneBefore ||
                                               v->onceCash_ == OnceCash::FirstDone);
                      if (first) v->onceCash_ = OnceCash::FirstDone;
                      if (v) v->drawTiers(true);
                      G::app().notify(kOpenPopNotice, std::string("提现成功"), false,
                                      [weak, first] { rateAfterFirst(weak, first); });
                  });
}

void DailyBonus::onOption(int n) {
    tools::playPressButtonSound();
    if (selected_ == n) return;
    // At most one option is chosen at a time: the old one gets its plain look back before the new
    // one is marked. Tapping the chosen option again changes nothing.
    if (selected_) showOptionLook(*selected_, false);
    selected_ = n;
    showOptionLook(n, true);
}

// Switches both the picture and the outline of the amount. The picture goes through the
// LightButton where the node has one, and straight to the image otherwise.
void DailyBonus::showOptionLook(int n, bool chosen) {
    eng::Node* opts = find("cash.opts");
    eng::Node* button = opts ? opts->getChildByName(number(n)) : nullptr;
    if (!button) return;
    if (auto light = LightButton::of(*button)) {
        light->loadTexture(chosen ? kOptionChosen : kOption);
    } else if (auto* image = dynamic_cast<eng::ImageView*>(button)) {
        image->loadTexture(chosen ? kOptionChosen : kOption);
    }
    if (auto* label = dynamic_cast<eng::Text*>(button->getChildByName("money")))
        label->enableOutline(chosen ? kChosenOutline : kOptionOutline, kOutline);
}

void DailyBonus::onCashWithdraw() {
    tools::playPressButtonSound();
    // One flag covers all options, so a second cash withdrawal has to wait until the running one
    // is answered.
    if (payingCash_) return;
    if (!selected_) return toast("请选择提现金额");
    const int chosen = *selected_;
    // The choice is cleared before the terms are checked, so after a refusal as well as after a
    // payment the player must choose again. The number is copied first because reset wipes it.
    showOptionLook(chosen, false);
    selected_.reset();
    const Json& list = base().cashWithdraw;
    if (!list.is_array() || chosen < 1 || static_cast<std::size_t>(chosen) > list.size())
        return toast("请选择提现金额");
    // Buttons count from 1 and the list from 0: button 3 stands for list[2].
    const Option o = Option::of(list[static_cast<std::size_t>(chosen - 1)]);
    if (auto why = cashCondition(o, money::whole(base().cashcoin))) return toast(*why);
    payingCash_ = true;
    tools::loading();
    Self weak = weak_from_this();
    const std::int64_t cfgId = o.cfgId;
    withdraw::get(withdraw::paymentUrl(cfgId, withdraw::CashCoin, false),
                  [weak, cfgId](const withdraw::Reply& reply) {
                      DailyBonus* v = alive(weak);
                      if (v) v->payingCash_ = false;
                      tools::closeLoading();
                      const Json data = withdraw::dataOf(reply);
                      if (!withdraw::succeeded(reply)) return refused(reply);
                      if (!data.is_object()) return toast(withdraw::kBadData);
                      // Takes the paid units off the balance held now, not off the one seen at the
                      // tap, so a change during the request is kept.
                      base().cashcoin =
                          money::whole(base().cashcoin) - money::whole(withdraw::paidUnits(reply));
                      if (Json* option = entryOf(base().cashWithdraw, cfgId)) countOne(*option);
                      G::app().notify(kOpenPopNotice, "提现结果：" + withdraw::message(reply),
                                      false, {});
                      if (v) v->drawOptions(true);
                  });
}

void DailyBonus::drawOptions(bool roll) {
    eng::Node* opts = find("cash.opts");
    const Json& list = base().cashWithdraw;
    if (opts && list.is_array()) {
        for (int n = 1;; ++n) {
            eng::Node* button = opts->getChildByName(number(n));
            if (!button) break;
            // The number of buttons is fixed by the layout. With 4 entries and 6 buttons the last
            // two are hidden, and they return when the list grows.
            const bool has = static_cast<std::size_t>(n) <= list.size();
            button->setVisible(has);
            if (has) drawOption(*button, Option::of(list[static_cast<std::size_t>(n - 1)]));
        }
    }
    showCashCoins(roll);
}

void DailyBonus::drawOption(eng::Node& button, const Option& o) {
    setText(button.getChildByName("money"), optionAmount(o.cashVal));
    eng::Node* label = button.getChildByName("label");
    // The label depends on the remaining count alone. Missing balance, videos, login days or level
    // do not show here; cashCondition names them when a withdrawal is tried.
    const bool open = o.remaining() > 0;
    setText(label ? label->getChildByName("tip") : nullptr, open ? "待提现" : "已提现");
    if (auto* image = dynamic_cast<eng::ImageView*>(label)) {
        image->loadTexture(open ? kOpenLabel : kDoneLabel);
    }
    if (open) {
        cashpopup::wobble(label, kOptionWobble);
    } else {
        cashpopup::stopWobble(label);
    }
}

// The row is measured after the amount has been set, because its width follows from the text.
void DailyBonus::showCashCoins(bool roll) {
    cashpopup::showYuan(find("cash.box.money.num"), money::whole(base().cashcoin), roll);
    resizeCashRow();
}

void DailyBonus::resizeCashRow() {
    eng::Node* row = find("cash.box.money");
    if (!row) return;
    // The labels stand side by side, 2 points apart, and the row takes their size.
    std::vector<eng::Node*> labels;
    float width = 0, height = 0;
    for (const eng::NodePtr& child : row->getChildren()) {
        if (!dynamic_cast<eng::Text*>(child.get())) continue;
        labels.push_back(child.get());
        // The gap is counted after each label, the last one included: labels 20 and 30 wide give a
        // row of 54, with the second label at x 22.
        width += child->getContentSize().width + 2;
        height = std::max(height, child->getContentSize().height);
    }
    row->setContentSize({width, height});
    float x = 0;
    for (eng::Node* label : labels) {
        // Anchored at the middle of its left edge, a label has x as its left side and stands
        // centred on the row's height, whatever its own height is.
        label->setAnchorPoint({0, 0.5f});
        label->setPosition(x, height / 2);
        x += label->getContentSize().width + 2;
    }
}

void DailyBonus::onRecord(int type) {
    tools::playPressButtonSound();
    records_.open(type);
}

void DailyBonus::onHelp() {
    tools::playPressButtonSound();
    const std::string raw = eng::FileUtils::getInstance().getStringFromFile(kHelpFile).value_or("");
    const Json& tiers = tiersOf(base().getCashRedData());
    std::optional<std::int64_t> value;
    // The help text quotes the cost of the first tier in the held list. With no tiers the value
    // stays empty and helpText uses its general phrase.
    if (!tiers.empty()) value = Tier::of(tiers[0]).value;
    eng::NodePtr title = eng::ImageView::create(kHelpTitle);
    MessageBox::show([](std::optional<bool> ok) { return !(ok && *ok); }, nullptr,
                     helpText(raw, value), title, BtnOkay, 28.f, 520.f);
}

void DailyBonus::closeFunc(eng::Widget* sender) {
    if (sender) tools::playPressButtonSound();
    // The callback is taken out before it is called, so it runs once at most, even if closeFunc is
    // entered again from inside it.
    if (auto cb = std::exchange(onClosed_, {})) cb();
    // The personal data event goes out only if this opening saw its first red-coin withdrawal;
    // cash-coin payments do not set that state.
    if (onceCash_ == OnceCash::FirstDone) G::app().notify(kPersonData);
    closeView();
}

}  // namespace fw
