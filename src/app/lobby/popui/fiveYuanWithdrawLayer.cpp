/*
 * Builds a strip of seven day tabs and one list of task rows, each cloned from the first item of
 * the layout's own lists. onCreate puts the screen in its empty state and asks for the server's
 * record; onInfo stores it in info_, from which the dots, progress, withdraw button and task rows
 * are drawn. Until info_ is filled, choosing a day or withdrawing does nothing. Replies to a claim
 * or withdrawal patch info_ and redraw only what changed, without asking for the record again.
 * Days and kinds count from 1 in the methods and from 0 in the arrays and the claim request.
 */
#include "app/lobby/popui/fiveYuanWithdrawLayer.h"

#include <algorithm>
#include <map>

#include "G.h"
#include "Log.h"
#include "app/cash/Money.h"
#include "app/lobby/popui/CashPopupTools.h"
#include "app/lobby/popui/WholeNumbers.h"
#include "app/manager/BaseDataMgr.h"
#include "app/network/NetClient.h"
#include "app/network/cmd.h"
#include "app/tools/LayoutTools.h"
#include "app/tools/SceneDelay.h"
#include "app/tools/Utilities.h"
#include "engine/scene/Actions.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/Timeline.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<fiveYuanWithdrawLayer> registration(fiveYuanWithdrawLayer::kPath);

using eng::Json;
using Self = std::weak_ptr<eng::Node>;
using L = fiveYuanWithdrawLayer;

constexpr const char* kDayList = "Panel_content.Image_bg.ListView_day";
constexpr const char* kTaskList = "Panel_content.Image_bg.ListView_item";
constexpr const char* kRedDotName = "redDot";
constexpr const char* kDayProp = "day";
constexpr const char* kKindProp = "kind";
// The last of the task states 0, 1 and 2. State s shows the row's button "Button_receive" + (s +
// 1), so 0 is the jump, 1 the claim and 2 the claimed mark.
constexpr int kClaimed = 2;
constexpr int kRedDotDepth = 5;

// Gives the popup behind a weak reference, or null once it is gone. Listeners and network replies
// can outlive the popup, so they go through this before touching a member.
constexpr auto alive = &eng::aliveAs<L>;

void toast(const std::string& text) {
    G::app().showFadeOnTop(text);
}

void setText(eng::Node* parent, const char* path, const std::string& text) {
    if (auto* t = parent ? dynamic_cast<eng::Text*>(parent->getChildByPath(path)) : nullptr)
        t->setString(text);
}

eng::Widget* widgetAt(eng::Node* parent, const std::string& name) {
    return parent ? dynamic_cast<eng::Widget*>(parent->getChildByName(name)) : nullptr;
}

// Reads a table of D days by K kinds. A list that is not an array or has too few days leaves the
// remaining cells 0, and days beyond D are ignored. In the `need` table a 0 means that the day has
// no such task.
template <std::size_t D, std::size_t K>
std::array<std::array<int, K>, D> grid(const Json& list) {
    std::array<std::array<int, K>, D> out{};
    for (std::size_t d = 0; d < D && list.is_array() && d < list.size(); ++d)
        out[d] = wholeNumbers<K>(list[d]);
    return out;
}

}  // namespace

// The position in this table is the task kind: kind 1 is entry 0, and the same index picks the
// column in need, state, rate and done, so the entries cannot be reordered. Each entry has either
// a screen or a hint. onJump makes a string of the hint when there is no screen, so both must not
// be null.
const std::array<L::KindInfo, L::kKinds>& L::kinds() {
    static const std::array<KindInfo, kKinds> table = {{
        {"累积登陆", "denglu.png", nullptr, "每天登陆游戏即可增加进度"},
        {"累积观看打工视频", "dagong.png", "app.lobby.popui.DaGongView", nullptr},
        {"累积获得红包币", "hongbaobi.png", nullptr, "去任意地方获取红包币即可增加进度"},
        {"累积观看游戏内视频", "shipin.png", nullptr, "观看打工外的任意视频即可增加任务进度"},
        {"累积完成每日任务", "renwu.png", "app.lobby.popui.TaskView", nullptr},
        {"累积卖出果实", "guoshi.png", "app.lobby.popui.WarehouseView", nullptr},
        {"累积解锁果实图鉴", "tujian.png", nullptr, "解锁新果实图鉴即可增加进度"},
        {"拥有好友", "haoyou.png", "app.lobby.popui.FriendLayer", nullptr},
        {"累积使用科技改革", "keji.png", "app.manor.ManorScene", nullptr},
        {"累积观看任意视频", "shipin.png", nullptr, "观看任意视频即可增加任务进度"},
        {"账号等级达到要求", "dengji.png", nullptr, "提升账号等级即可增加任务进度"},
        {"累积偷取果实次数", "toushuiguo.png", "app.lobby.popui.FriendLayer", nullptr},
    }};
    return table;
}

const std::array<const char*, L::kDays>& L::dayNames() {
    static const std::array<const char*, kDays> names = {"第一天", "第二天", "第三天", "第四天",
                                                         "第五天", "第六天", "第七天"};
    return names;
}

// The record must be a JSON object, which onInfo checks before calling. An absent table is read as
// an empty value and ends up all zeros.
L::Info L::Info::of(const Json& r) {
    Info info;
    info.day = static_cast<int>(money::field(r, "day"));
    info.nowRate = static_cast<int>(money::field(r, "now_rate"));
    info.withdrawn = money::field(r, "redpacket_haveget") != 0;
    info.need = grid<kDays, kKinds>(r.value("sevendaytask_need", Json()));
    info.state = grid<kDays, kKinds>(r.value("sevendaytask_get", Json()));
    info.rate = grid<kDays, kKinds>(r.value("sevendaytask_everyrate", Json()));
    info.done = wholeNumbers<kKinds>(r.value("sevendaytask_com", Json()));
    return info;
}

// The server's day counts from 0: 0 gives day 1 and 4 gives day 5. The clamp keeps the result
// usable as a tab number, so 9 gives 7 and a negative day gives 1.
int L::Info::newestDay() const {
    return std::clamp(day + 1, 1, kDays);
}

// An unfinished task counts as well as a finished one, so the day keeps its dot until its last
// task is claimed. The day must be 1 to 7, because it indexes the arrays directly.
bool L::Info::hasUnclaimed(int d) const {
    const auto& n = need[static_cast<std::size_t>(d - 1)];
    const auto& s = state[static_cast<std::size_t>(d - 1)];
    for (std::size_t k = 0; k < kKinds; ++k) {
        if (n[k] > 0 && s[k] != kClaimed) return true;
    }
    return false;
}

// An error code takes precedence over the connection state. Code 1217 gives its own text, while an
// unlisted 1300 gives "服务器错误:err1300". Without an error code the text comes from the socket value,
// or from the reply's code when there is none.
std::string L::failureText(const NetReply& reply) {
    static const std::map<std::int64_t, const char*> texts = {
        {1213, "新手任务没开放"}, {1214, "配置错误"},          {1215, "任务已完成"},
        {1216, "任务已领取"},     {1217, "任务未完成"},        {1218, "非法参数"},
        {1219, "天数不到"},       {1220, "领取成功但奖励为0"}, {1221, "提现需求邀请人数不满足"}};
    if (auto code = reply.errCode()) {
        auto it = texts.find(*code);
        return it != texts.end() ? it->second : "服务器错误:err" + std::to_string(*code);
    }
    return cmd::socket(reply.socket.value_or(reply.code));
}

// The done count is capped at the target, so 12 of 10 reads "任务进度:10/10".
std::string L::progressText(int done, int need) {
    return "任务进度:" + std::to_string(std::min(done, need)) + "/" + std::to_string(need);
}

L::fiveYuanWithdrawLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onClose", [this](const HandlerCall&) { onClose(); });
    handle("onWithdraw", [this](const HandlerCall&) { onWithdraw(); });
}

eng::Node* L::find(const char* path) const {
    eng::Node* root = getResourceNode();
    return root ? root->getChildByPath(path) : nullptr;
}

// Day 1 is item 0, the order in which onCreate adds the tabs.
eng::Node* L::dayItem(int day) const {
    auto* list = dynamic_cast<eng::ListView*>(find(kDayList));
    return list ? list->getItem(static_cast<std::size_t>(day - 1)) : nullptr;
}

void L::onCreate(const EventArgs&) {
    if (auto* bar = dynamic_cast<eng::LoadingBar*>(
            find("Panel_content.Image_bg.Image_info.Image_progressbg.LoadingBar_withdraw")))
        bar->setPercent(0);
    // Hidden until the record tells whether the packet was already taken; drawWithdrawn then shows
    // either the button or the mark.
    if (eng::Node* b = find("Panel_content.Image_bg.Image_info.Button_withdraw"))
        b->setVisible(false);
    if (eng::Node* hint = find("Panel_content.Image_bg.Text_UnlockCondition"))
        hint->setVisible(false);
    Self weak = weak_from_this();
    if (auto* days = dynamic_cast<eng::ListView*>(find(kDayList))) {
        days->setScrollBarEnabled(false);
        eng::NodePtr dayTemplate;
        if (eng::Node* item = days->getItem(0)) {
            // The shared pointer is taken before the list is emptied, since the list may hold the
            // last reference to its item. The seven tabs are then cloned from it.
            dayTemplate = item->self();
            days->removeAllItems();
        }
        for (int d = 1; dayTemplate && d <= kDays; ++d) {
            eng::NodePtr item = dayTemplate->clone();
            setText(item.get(), "Text_state1", dayNames()[static_cast<std::size_t>(d - 1)]);
            setText(item.get(), "Text_state2", dayNames()[static_cast<std::size_t>(d - 1)]);
            if (eng::Widget* button = widgetAt(item.get(), "Button_receive1")) {
                // The tag carries the day to the listener, which reads it back from the sender.
                button->setTag(d);
                button->addClickEventListener([weak](eng::Node* sender) {
                    if (auto* v = alive(weak)) v->onDay(sender->getTag());
                });
            }
            days->pushBackCustomItem(item);
        }
    }
    if (auto* tasks = dynamic_cast<eng::ListView*>(find(kTaskList))) {
        tasks->setScrollBarEnabled(false);
        if (eng::Node* item = tasks->getItem(0)) {
            // Kept for the popup's lifetime, because fillDay clones it again for each row whenever
            // a day is chosen.
            rowTemplate_ = item->self();
            tasks->removeAllItems();
        }
    }
    G::NetClient().SendData("task", "sdt_getinfo", Json{{"nan", 1}}, [weak](const NetReply& r) {
        if (auto* v = alive(weak)) v->onInfo(r);
    });
}

// A failed reply only shows its toast: info_ stays empty and the screen keeps the state onCreate
// gave it.
void L::onInfo(const NetReply& reply) {
    if (!reply.data || !reply.data->is_object()) return toast(failureText(reply));
    info_ = Info::of(*reply.data);
    const int newest = info_->newestDay();
    // Only open days get a dot; a day still locked shows none even if its tasks have targets.
    for (int d = 1; d <= newest; ++d) showRedDot(d, info_->hasUnclaimed(d));
    // Scrolls so that the newest day has earlier ones before it: day 6 jumps to index 3, the
    // fourth day. Days 1 to 3 stay at the start of the strip.
    if (auto* days = dynamic_cast<eng::ListView*>(find(kDayList)))
        days->jumpToItem(static_cast<std::size_t>(std::max(0, newest - 3)));
    // Must follow the filling of info_, without which onDay returns at once. The automatic flag
    // leaves out the press sound, as nobody tapped.
    onDay(newest, true);
    drawProgress();
    drawWithdrawn();
}

// May be called repeatedly with the same value: the dot is found by its name, so a second one is
// not stacked on the first and removing an absent one does nothing.
void L::showRedDot(int day, bool shown) {
    eng::Node* item = dayItem(day);
    if (!item) return;
    eng::Node* dot = item->getChildByName(kRedDotName);
    if (!shown) {
        if (dot) dot->removeFromParent();
        return;
    }
    if (dot) return;
    eng::NodePtr node = cashpopup::animationNode(kRedDot);
    if (!node) return;
    node->setName(kRedDotName);
    const eng::Size size = item->getContentSize();
    node->setPosition(size.width - 16, size.height - 16);
    item->addChild(node, kRedDotDepth);
    eng::Timeline::of(*node)->gotoFrameAndPlay(0, true);
}

// The bar is held within 0 to 100, while the text shows the server's figure as it came.
void L::drawProgress() {
    if (!info_) return;
    eng::Node* bg = find("Panel_content.Image_bg.Image_info.Image_progressbg");
    if (auto* bar = bg ? dynamic_cast<eng::LoadingBar*>(bg->getChildByName("LoadingBar_withdraw"))
                       : nullptr)
        bar->setPercent(static_cast<float>(std::clamp(info_->nowRate, 0, kFull)));
    setText(bg, "Text_3", "提现进度" + std::to_string(info_->nowRate) + "/100");
}

void L::drawWithdrawn() {
    const bool taken = info_ && info_->withdrawn;
    if (eng::Node* b = find("Panel_content.Image_bg.Image_info.Button_withdraw"))
        b->setVisible(!taken);
    if (eng::Node* mark = find("Panel_content.Image_bg.Image_info.Image_withdrawnstatus1"))
        mark->setVisible(taken);
}

// Selects an open day and lists its tasks. A locked day only shows a toast, such as "第五天解锁" for
// day 5, and leaves the selection as it was.
void L::onDay(int day, bool automatic) {
    if (!info_ || day < 1 || day > kDays) return;
    if (day > info_->newestDay()) {
        toast(std::string(dayNames()[static_cast<std::size_t>(day - 1)]) + "解锁");
        return;
    }
    if (!automatic) tools::playPressButtonSound();
    // The selected tab is the one that is not bright. The former tab is restored before the new
    // one is dimmed, so choosing the same day again still leaves it dimmed.
    if (selected_) {
        if (eng::Widget* b = widgetAt(dayItem(*selected_), "Button_receive1")) b->setBright(true);
    }
    if (eng::Widget* b = widgetAt(dayItem(day), "Button_receive1")) b->setBright(false);
    selected_ = day;
    if (eng::Node* hint = find("Panel_content.Image_bg.Text_UnlockCondition"))
        hint->setVisible(false);
    if (eng::Node* tasks = find(kTaskList)) tasks->setVisible(true);
    fillDay(day);
}

void L::fillDay(int day) {
    auto* list = dynamic_cast<eng::ListView*>(find(kTaskList));
    if (!list || !rowTemplate_ || !info_) return;
    list->removeAllItems();
    const auto d = static_cast<std::size_t>(day - 1);
    Self weak = weak_from_this();
    for (int kind = 1; kind <= kKinds; ++kind) {
        const auto k = static_cast<std::size_t>(kind - 1);
        const int need = info_->need[d][k];
        // Kinds without a target on this day get no row, so a row's position in the list does not
        // tell its kind.
        if (need <= 0) continue;
        eng::NodePtr row = rowTemplate_->clone();
        row->setVisible(true);
        // Lets onClaimed find the row by its kind once the reply arrives.
        row->setProp<int>(kKindProp, kind);
        const KindInfo& info = kinds()[k];
        if (auto* icon = dynamic_cast<eng::ImageView*>(row->getChildByName("Image_icon")))
            icon->loadTexture(std::string(kIconFolder) + info.icon);
        setText(row.get(), "Text_name", info.name);
        // The done count belongs to the kind and is shared by all days; only the target differs. A
        // count of 5 reads 5/5 on a day that needs 5 and 5/8 on one that needs 8.
        setText(row.get(), "Text_progress", progressText(info_->done[k], need));
        setText(row.get(), "Text_description", "提现进度+" + std::to_string(info_->rate[d][k]));
        // Clamped so that an unexpected state still shows exactly one of the three buttons.
        const int state = std::clamp(info_->state[d][k], 0, kClaimed);
        for (int s = 0; s <= kClaimed; ++s) {
            eng::Widget* b = widgetAt(row.get(), "Button_receive" + std::to_string(s + 1));
            if (!b) continue;
            b->setVisible(s == state);
            b->setProp<int>(kDayProp, day);
            b->setProp<int>(kKindProp, kind);
        }
        if (eng::Widget* jump = widgetAt(row.get(), "Button_receive1")) {
            jump->addClickEventListener([weak, kind](eng::Node*) {
                if (auto* v = alive(weak)) v->onJump(kind);
            });
        }
        if (eng::Widget* claim = widgetAt(row.get(), "Button_receive2")) {
            // Day and kind are captured by value, so the tap claims what the row was built for.
            claim->addClickEventListener([weak, day, kind](eng::Node*) {
                if (auto* v = alive(weak)) v->onClaim(day, kind);
            });
        }
        list->pushBackCustomItem(row);
    }
}

std::vector<eng::Node*> L::taskRows() const {
    auto* list = dynamic_cast<eng::ListView*>(find(kTaskList));
    return list ? list->getItems() : std::vector<eng::Node*>{};
}

// Leads to where a task is done. If the screen cannot be created, the popup stays open; otherwise
// the screen is added before the popup closes.
void L::onJump(int kind) {
    if (kind < 1 || kind > kKinds) return;
    const KindInfo& info = kinds()[static_cast<std::size_t>(kind - 1)];
    if (info.screen) {
        eng::Node* parent = getParent();
        ViewPtr view = parent ? G::app().createView(info.screen, {}) : nullptr;
        if (!view) return;
        // Added to the popup's parent, not to the popup, so that it remains when the popup goes.
        parent->addChild(view, kChildDepth);
        view->showView();
        onClose();
        return;
    }
    const std::string hint = info.hint;
    onClose();
    // The toast is scheduled on the running scene and captures only the text, so it does not
    // depend on the closed popup.
    tools::delayOnRunningScene(kHintDelay, [hint] { toast(hint); });
}

void L::onClaim(int day, int kind) {
    tools::playPressButtonSound();
    // The insertion fails while the same task is still being claimed, which drops repeated taps.
    // Other tasks can be claimed meanwhile.
    if (!claiming_.insert({day, kind}).second) return;
    Self weak = weak_from_this();
    G::NetClient().SendData("task", "sdt_getrateaward",
                            Json{{"day", day - 1}, {"taskID", kind - 1}},
                            [weak, day, kind](const NetReply& r) {
                                if (auto* v = alive(weak)) v->onClaimed(day, kind, r);
                            });
}

void L::onClaimed(int day, int kind, const NetReply& reply) {
    // Cleared before the reply is examined, so a refused claim can be tried again.
    claiming_.erase({day, kind});
    if (!reply.data || !reply.data->is_object() || !info_) return toast(failureText(reply));
    // The reply carries the new total, which replaces the old one; the task's own points are not
    // added here.
    info_->nowRate = static_cast<int>(money::field(*reply.data, "task_rate"));
    drawProgress();
    info_->state[static_cast<std::size_t>(day - 1)][static_cast<std::size_t>(kind - 1)] = kClaimed;
    // The player may have moved to another day while the request ran. The visible rows then belong
    // to that day, and the stored state is enough: fillDay reads it when this day is chosen again.
    if (selected_ == day) {
        for (eng::Node* row : taskRows()) {
            if (row->propOr<int>(kKindProp, 0) != kind) continue;
            for (int s = 0; s <= kClaimed; ++s) {
                if (eng::Widget* b = widgetAt(row, "Button_receive" + std::to_string(s + 1)))
                    b->setVisible(s == kClaimed);
            }
        }
    }
    if (!info_->hasUnclaimed(day)) showRedDot(day, false);
    toast("领取成功");
}

// The local checks answer with a toast and send nothing. The flag then lets one withdrawal run at
// a time.
void L::onWithdraw() {
    if (!info_) return;
    if (info_->withdrawn) return toast("已提现");
    if (info_->nowRate < kFull) return toast("提现进度不满足");
    if (withdrawing_) return;
    withdrawing_ = true;
    Self weak = weak_from_this();
    G::NetClient().SendData(
        "task", "sdt_getredpacket", Json{{"nan", 1}}, [weak](const NetReply& r) {
            // The popup may be gone by now. The toasts and the shared data are still updated, and
            // only the members depend on it.
            L* v = alive(weak);
            if (v) v->withdrawing_ = false;
            if (!r.data || !r.data->is_object()) return toast(failureText(r));
            const Json resp = r.data->value("resp", Json::object());
            // A reply with data can still be a refusal: a nonzero err in `resp` shows its number,
            // then the server's own explanation if there is one.
            const std::int64_t err = money::field(resp, "err");
            if (err != 0) {
                toast("提现失败:" + std::to_string(err));
                if (const std::string why = eng::json::getString(resp, "err_dec"); !why.empty())
                    toast(why);
                return;
            }
            toast("提现成功");
            G::BaseDataMgr().setSevendayHaveget(1);
            if (v && v->info_) {
                v->info_->withdrawn = true;
                v->drawWithdrawn();
            }
        });
}

void L::onClose() {
    tools::playPressButtonSound();
    // Without the template fillDay returns early, so an info reply that arrives during the closing
    // builds no rows.
    rowTemplate_.reset();
    closeView();
}

}  // namespace fw
