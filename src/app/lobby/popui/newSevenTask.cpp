/*
 * Draws seven day tabs, the chosen day's task table and a prize progress bar from the record that
 * BaseDataMgr holds; the view itself keeps little more than the chosen day and flags for requests
 * under way. The helpers read that record anew at each draw, and missing data counts as 0. A claim
 * goes from onClickItem to claimed, which marks the row and opens a notice, then to showGain,
 * which counts the bar up and asks for new data. The kRefreshSevenData event redraws the screen
 * and allows the next claim.
 */
#include "app/lobby/popui/newSevenTask.h"

#include <algorithm>
#include <cmath>

#include "G.h"
#include "app/lobby/LobbyEvent.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/popui/TaskScreenParts.h"
#include "app/manager/AdsTools.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/PopupRequestEvents.h"
#include "app/manager/TaskDataMgr.h"
#include "app/manager/TaskEvents.h"
#include "app/models/MainGame.h"
#include "app/public/Enumerations.h"
#include "app/tools/Formatting.h"
#include "app/tools/ListViewTools.h"
#include "app/tools/NodeHelpers.h"
#include "app/tools/PopupAnimation.h"
#include "app/tools/RewardFlight.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

using eng::Json;

const RegisterView<newSevenTask> registration(newSevenTask::kPath);

constexpr const char* kLockedView = "完成前面的任务即可查看";
constexpr const char* kClaimedNotice = "领取成功";
constexpr const char* kVideoHint = "观看任意视频即可";
constexpr const char* kSeeCredit = "请到签到页面查看话费";
constexpr const char* kOnceADay = "每天只能修改1次";
// The prize comes in ten-thousandths of a yuan: 50000 is shown as "5元".
constexpr double kUnitsPerYuan = 10000;

BaseDataMgr& base() {
    return G::MainGame().get<BaseDataMgr>();
}

// Null while the manager holds no seven-day data, so callers check it.
SevenTaskTab* model() {
    auto& tab = base().sevenTaskTab;
    return tab ? &*tab : nullptr;
}

// Falls back to a static empty object, so the returned reference stays valid and lookups on it
// give their defaults.
const Json& record() {
    static const Json none = Json::object();
    SevenTaskTab* m = model();
    return m && m->record.is_object() ? m->record : none;
}

// The server's figures may be numbers or numeric strings; anything else, or text that does not
// parse, counts as 0.
double number(const Json& j) {
    if (j.is_number()) return j.get<double>();
    if (j.is_string()) return tools::toNumber(j.get<std::string>()).value_or(0);
    return 0;
}

double field(const char* key) {
    return number(record().value(key, Json()));
}

// An absent list or an index beyond its end gives 0.
double entryOf(const char* key, std::size_t i) {
    const Json& list = record().value(key, Json());
    return list.is_array() && i < list.size() ? number(list[i]) : 0;
}

std::string imageOf(const char* file) {
    return std::string(newSevenTask::kImages) + file;
}

void toastFailure(const NetReply& reply) {
    taskui::toastFailure(reply);
}

}  // namespace

newSevenTask::newSevenTask(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onClickSelect", [this](const HandlerCall& c) {
        if (c.sender) selectDay(c.sender->getTag());
    });
    handle("onClickGetPhoneBill", [this](const HandlerCall&) { onClickGetPhoneBill(); });
    handle("onClickPopBind", [this](const HandlerCall&) { onClickPopBind(); });
    handle("onClickEdit", [](const HandlerCall&) {});
    handle("onClickclose", [this](const HandlerCall&) { onClickclose(); });
    handle("onClickItem", [](const HandlerCall&) {});
}

const char* newSevenTask::titleOf(int kind) {
    switch (kind) {
        case 1:
            return "累计签到";
        case 2:
            return "累计获得幸运金龟";
        case 3:
            return "累计玩疯狂转盘";
        case 4:
            return "累积观看视频";
        default:
            return "";
    }
}

// Not clamped: it is 0 without data, so callers that need a tab number clamp it themselves.
int newSevenTask::openDays() const {
    return int(field("newtask_day"));
}

// Kinds count from 1 and the list from 0, so kind 4 reads entry 3.
double newSevenTask::count(int kind) const {
    return entryOf("newtask_com", std::size_t(kind - 1));
}

// Points into the manager's data, so it is fetched again at each use instead of being kept. Null
// when no valid day is chosen or the configuration has fewer days.
const std::vector<SevenTaskEntry>* newSevenTask::dayRows() const {
    SevenTaskTab* m = model();
    if (!m || day_ < 1 || std::size_t(day_) > m->taskCfg.size()) return nullptr;
    return &m->taskCfg[std::size_t(day_) - 1].tasks;
}

void newSevenTask::onCreate(const EventArgs&) {
    eng::Node* root = getResourceNode();
    item_ = taskui::find<eng::Widget>(root, "item");
    // The layout's item remains as a hidden template; fillCell clones it and makes each clone
    // visible.
    if (item_) item_->setVisible(false);
    if (eng::Node* area = taskui::find(root, "contend")) {
        const eng::Size size = area->getContentSize();
        const eng::Size cell = item_ ? item_->getContentSize() : eng::Size{size.width, 100};
        // The table takes over the position, anchor and depth of the layout's area, which is then
        // removed. Both callbacks look up the chosen day's rows when they run, so a change of day
        // needs only reloadData.
        table_ = tools::createListView(
            size, cell, [this](eng::TableViewCell& c, std::size_t i) { fillCell(c, i); },
            [this] {
                const auto* rows = dayRows();
                return rows ? rows->size() : std::size_t(0);
            },
            true);
        if (table_) {
            table_->setPosition(area->getPosition());
            table_->setAnchorPoint(area->getAnchorPoint());
            area->getParent()->addChild(table_, area->getLocalZOrder());
        }
        area->removeFromParent();
    }
    bar_ = taskui::find<eng::LoadingBar>(root, "upBox.perbg.per");
    const double prize = entryOf("award_count", 0) / kUnitsPerYuan;
    taskui::setText(root, "upBox.Node_2.text", tools::plainNumber(prize) + "元");
    drawProgress();
    drawPoints();
    // Opens on the newest available day, or on day 1 when the record gives 0. It is forced so that
    // the tabs and table are drawn even if that day is already set.
    selectDay(std::clamp(openDays(), 1, kDays), true);

    std::weak_ptr<eng::Node> weak = self();
    connections.push_back(G::app().on(kRefreshSevenData, [weak] {
        auto node = weak.lock();
        if (!node) return;
        auto& v = static_cast<newSevenTask&>(*node);
        v.drawPoints();
        // The day is the same but its rows may have changed, so the selection is forced; without
        // that selectDay would return early.
        v.selectDay(v.day_, true);
        v.drawProgress();
        // After a successful claim this is where the flag is cleared, so further claims wait for
        // the refreshed data.
        v.claiming_ = false;
    }));
}

void newSevenTask::drawProgress() {
    eng::Node* box = taskui::find(getResourceNode(), "upBox");
    const double rate = field("newtask_rate");
    if (bar_) bar_->setPercent(float(rate));
    taskui::setText(box, "perbg.percent", tools::plainNumber(rate) + "%");
    SevenTaskTab* m = model();
    if (auto* get = taskui::find<eng::Widget>(box, "getBtn")) {
        // Disabled only once the prize is taken. Below 100% it stays active, because
        // onClickGetPhoneBill then tells the player what is missing.
        get->setEnabled(!m || m->haveState[0] == 0);
    }
}

void newSevenTask::drawPoints() {
    eng::Node* select = taskui::find(getResourceNode(), "select");
    for (int d = 1; d <= kDays; ++d) {
        const std::string tab = "s" + std::to_string(d);
        // A day that is not open yet shows no dot, whatever the manager reports for it.
        const bool due = d <= openDays() && base().backSevenTaskOnePoint(d);
        taskui::setShown(select, tab + ".p", due);
    }
}

void newSevenTask::drawTabs() {
    eng::Node* select = taskui::find(getResourceNode(), "select");
    for (int d = 1; d <= kDays; ++d) {
        const std::string tab = "s" + std::to_string(d);
        const bool open = d <= openDays();
        if (auto* b = taskui::find<eng::Button>(select, tab)) {
            // The chosen day takes precedence over open or locked, so a locked day being previewed
            // has the selected background and keeps its locked digit.
            b->loadTextureNormal(imageOf(d == day_ ? "btn_2.png"
                                         : open    ? "btn_1.png"
                                                   : "btn_3.png"));
        }
        if (auto* digit = taskui::find<eng::ImageView>(select, tab + ".day")) {
            const std::string n = std::to_string(d);
            // Day 3 uses "suzi/3.png" when open and "suzi/3_1.png" when locked.
            digit->loadTexture(imageOf(("suzi/" + n + (open ? ".png" : "_1.png")).c_str()));
        }
    }
}

void newSevenTask::selectDay(int day, bool force) {
    day = std::clamp(day, 1, kDays);
    if (day == day_ && !force) return;
    // The first kAlwaysOpenDays days can be viewed before they open; fillCell then dims their
    // buttons and blocks touches. Later days give only the toast.
    if (day > openDays() && day > kAlwaysOpenDays) {
        G::app().showFadeOnTop(kLockedView);
        return;
    }
    // Set before the redraw, since both the tabs and the table read it.
    day_ = day;
    drawTabs();
    if (table_) table_->reloadData();
}

void newSevenTask::fillCell(eng::TableViewCell& cell, std::size_t row) {
    const auto* rows = dayRows();
    if (!rows || row >= rows->size() || !item_) return;
    const SevenTaskEntry& e = (*rows)[row];
    // Cells are filled again on reuse or update, so the former content has to go first.
    cell.removeAllChildren();
    auto node = item_->clone();
    node->setVisible(true);
    node->setAnchorPoint({0, 0});
    node->setPosition(0, 0);
    node->setName("item");
    cell.addChild(node);
    taskui::setText(node.get(), "title", titleOf(e.index));
    // Capped at the target: 7 done of 5 reads "(5/5)".
    const double done = std::min(count(e.index), double(e.needNum));
    taskui::setText(node.get(), "num",
                    "(" + tools::plainNumber(done) + "/" + std::to_string(e.needNum) + ")");
    taskui::setText(node.get(), "num.t1.t2", "+" + std::to_string(e.rate) + "%");
    auto* btn = taskui::find<eng::Button>(node.get(), "btn");
    if (!btn) return;
    switch (e.getState) {
        case SevenTaskEntry::Claimed:
            btn->loadTextures(imageOf("ylq2.png"), "", "");
            break;
        case SevenTaskEntry::Claimable:
            btn->loadTextures(imageOf("btn_lq3.png"), imageOf("btn_lq4.png"), "");
            break;
        default:
            btn->loadTextures(imageOf("btn_qwc.png"), imageOf("btn_qwc2.png"), "");
            break;
    }
    const bool locked = day_ > openDays();
    btn->setOpacity(locked ? kDimmed : 255);
    // Captures the row number, not the entry, so a tap acts on the state the task has at that
    // moment.
    taskui::onClick(btn, [this, row] { onClickItem(row); });
    btn->setTouchEnabled(!locked && e.getState != SevenTaskEntry::Claimed);
}

// Kinds 1 and 3 open their screens and the video kind gives a hint. For any other kind the popup
// just closes.
void newSevenTask::jump(int kind) {
    switch (kind) {
        case 1:
            G::app().notify(kOpenSignIn);
            break;
        case 3:
            G::app().notify(kOpenTurnTable);
            break;
        case kVideoKind:
            G::app().showFadeOnTop(kVideoHint);
            break;
        default:
            break;
    }
    closeView();
}

void newSevenTask::onClickItem(std::size_t row) {
    const auto* rows = dayRows();
    if (!rows || row >= rows->size() || day_ > openDays()) return;
    // Copied, so the entry stays usable even if the manager's data is replaced.
    const SevenTaskEntry e = (*rows)[row];
    if (e.getState == SevenTaskEntry::NotDone) return jump(e.index);
    // An unfinished task was already handled above, so its jump works even while a claim is under
    // way.
    if (e.getState != SevenTaskEntry::Claimable || claiming_) return;
    claiming_ = true;
    tools::adMarks().isHaveInnerAds = false;
    std::weak_ptr<eng::Node> weak = self();
    // The day is sent counting from 1 but the task type from 0: kind 4 goes out as 3.
    base().links().send("new_task", "rate", Json{{"day", day_}, {"task_type", e.index - 1}},
                        [weak, row](const NetReply& reply) {
                            auto node = weak.lock();
                            auto* v = static_cast<newSevenTask*>(node.get());
                            if (!reply.data || !reply.data->is_object()) {
                                toastFailure(reply);
                                // Only a failure frees the flag here; after a success it stays set
                                // until the refresh event.
                                if (v) v->claiming_ = false;
                                return;
                            }
                            if (v) v->claimed(row, number(reply.data->value("rate", Json())));
                        });
}

// Marks the task in the shared data at once, so the button changes without waiting for new data.
// The gain is passed to the notice as its callback and does not run here.
void newSevenTask::claimed(std::size_t row, double rate) {
    SevenTaskTab* m = model();
    if (m && day_ >= 1 && std::size_t(day_) <= m->taskCfg.size()) {
        auto& rows = m->taskCfg[std::size_t(day_) - 1].tasks;
        if (row < rows.size()) rows[row].getState = SevenTaskEntry::Claimed;
    }
    if (table_) table_->updateCellAtIndex(row);
    std::weak_ptr<eng::Node> weak = self();
    std::function<void()> gain = [weak, row, rate] {
        if (auto node = weak.lock()) static_cast<newSevenTask&>(*node).showGain(row, rate);
    };
    G::app().notify(kOpenPopNotice, kClaimedNotice, true, gain);
}

void newSevenTask::showGain(std::size_t row, double rate) {
    // The rate from the reply is the new total, so the count runs from the bar's present value,
    // rounded down, to that rate.
    const double start = bar_ ? std::floor(bar_->getPercent()) : 0;
    tools::BonusFlight flight;
    flight.num = 0;
    // A row scrolled out of view may have no cell; the flight then keeps its default start.
    if (eng::TableViewCell* cell = table_ ? table_->cellAtIndex(row) : nullptr) {
        if (eng::Node* btn = cell->getChildByPath("item.btn"))
            flight.startpos = taskui::worldPos(*btn);
    }
    eng::Node* label = taskui::find(getResourceNode(), "upBox.perbg.percent");
    if (label) flight.endpos = taskui::worldPos(*label);
    std::weak_ptr<eng::Node> weak = self();
    flight.callfunc = [weak, start, rate] {
        auto node = weak.lock();
        if (!node) return;
        auto& v = static_cast<newSevenTask&>(*node);
        eng::Node* box = taskui::find(v.getResourceNode(), "upBox");
        tools::numberGO(v.bar_, start, rate, kBarSeconds,
                        [weak, box, start, rate](double value, std::optional<bool> finished) {
                            auto alive = weak.lock();
                            if (!alive) return true;
                            auto& view = static_cast<newSevenTask&>(*alive);
                            const bool end = finished.value_or(false);
                            const double shown = end ? rate : value;
                            if (view.bar_) view.bar_->setPercent(float(shown));
                            // The label moves in whole steps while the bar moves smoothly: from
                            // 20, a value of 22.7 shows 22%.
                            const double label = start + std::floor(shown - start);
                            taskui::setText(box, "perbg.percent", tools::plainNumber(label) + "%");
                            // Asked for only when the count ends, so that fresh data does not
                            // redraw the bar halfway through.
                            if (end) base().requestNewSevenData();
                            return false;
                        });
    };
    tools::onLimitedTimeBonusLayer(flight);
}

void newSevenTask::onClickGetPhoneBill() {
    SevenTaskTab* m = model();
    // The videos still to watch: 30 needed and 12 watched leaves 18. Zero or less means the
    // condition is met.
    const double missing = field("need_watch_count") - count(kVideoKind);
    // Conditions are tested in turn and only the first unmet one is shown: progress, videos,
    // level, then whether the prize was taken. A request goes out when all pass and none is
    // pending.
    if (field("newtask_rate") < 100) {
        G::app().showFadeOnTop("进度满100%即可领奖");
    } else if (missing > 0) {
        G::app().showFadeOnTop("再看" + tools::plainNumber(missing) + "个视频可领奖");
    } else if (base().getLevel() < field("need_level")) {
        G::app().showFadeOnTop("等级达到" + tools::plainNumber(field("need_level")) + "级即可领奖");
    } else if (m && m->haveState[0] > 0) {
        G::app().showFadeOnTop("奖励已领取");
    } else if (!sendingPrize_) {
        sendingPrize_ = true;
        std::weak_ptr<eng::Node> weak = self();
        base().links().send("new_task", "award", Json{{"stage", 1}}, [weak](const NetReply& r) {
            auto node = weak.lock();
            auto* v = static_cast<newSevenTask*>(node.get());
            // Cleared on success and failure alike, so a refused request can be repeated.
            if (v) v->sendingPrize_ = false;
            if (!r.data || !r.data->is_object()) return toastFailure(r);
            // The shared data is marked even if the popup has closed, so it shows the prize as
            // taken when opened again; drawProgress then disables the button.
            if (SevenTaskTab* tab = model()) tab->haveState[0] = 1;
            if (v) v->drawProgress();
            const Json award = Json::array({Json{{"category", EC_DataType::HuaFei},
                                                 {"value", r.data->value("get_value", Json(0))}}});
            PopupCallback done = [](const EventArgs&) { G::app().showFadeOnTop(kSeeCredit); };
            G::app().notify(kOpenCongratulationsView, award, done, Json(), kNoDisplayValue, Json(),
                            false);
        });
    }
}

void newSevenTask::onClickPopBind() {
    if (G::MainGame().get<TaskDataMgr>().changenum > 0) {
        G::app().showFadeOnTop(kOnceADay);
        return;
    }
    G::app().notify(kOpenBind, kBindSevenDay);
}

void newSevenTask::onClickclose() {
    // The callback is emptied before it is called, so it runs at most once even if it closes the
    // popup again. Leaving through jump does not pass here.
    if (auto done = std::exchange(onClose_, nullptr)) done();
    closeView();
}

}  // namespace fw
