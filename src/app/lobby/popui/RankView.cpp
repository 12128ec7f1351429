/*
 * Shows one ranking board in pages, for today (day_ 0) or the day before (day_ 1). Choosing a
 * board empties the list, shows the loading text and asks RankDataMgr for data; the answer comes
 * back as an app event, which onRecord turns into list_, the page state and the own row. The table
 * reads list_ and curPage_ whenever it reloads, so both must be set before reloadData. Drawing a
 * row only queues its avatar, and the scheduled update loads the queue one at a time.
 */
#include "app/lobby/popui/RankView.h"

#include <algorithm>
#include <cmath>

#include "G.h"
#include "app/lobby/popui/ListRows.h"
#include "app/lobby/popui/RankHelpView.h"
#include "app/lobby/popui/RankReward.h"
#include "app/manager/ActivityEvents.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/RankDataMgr.h"
#include "app/models/MainGame.h"
#include "app/tools/Formatting.h"
#include "app/tools/HeadIcon.h"
#include "app/tools/PopupAnimation.h"
#include "app/tools/Utilities.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<RankView> registration(RankView::kPath);

using eng::Json;
using rows::setText;
using rows::show;

constexpr const char* kStatusLoading = "刷新中...";
constexpr const char* kStatusEmpty = "暂无排行榜数据";
constexpr std::uint8_t kUsable = 255;
constexpr std::uint8_t kUnusable = 125;
constexpr double kNickWidth = 7;

RankDataMgr& ranks() {
    return G::MainGame().get<RankDataMgr>();
}

// Medal for places 1 to 3, the number otherwise.
void showPlace(eng::Node* row, int rank, const std::string& label) {
    // Rank 0 means no place and gets no medal; showOwnRow passes it for an unplaced player. Both
    // visibilities are set on each call because cells are reused: one that showed place 2 and now
    // shows 12 would otherwise keep its medal.
    const bool medal = rank >= 1 && rank <= 3;
    if (auto* img = dynamic_cast<eng::ImageView*>(row->getChildByName("imgRank"))) {
        img->setVisible(medal);
        if (medal) img->loadTexture("popup/paihangbang/" + std::to_string(rank) + ".png");
    }
    setText(row, "Text_rank", label);
    show(row, "Text_rank", !medal);
}

void showNick(eng::Node* row, const std::string& name) {
    setText(row, "Text_nick", tools::subString(name, kNickWidth));
    show(row, "Text_nick", !name.empty());
}

// A row's rank: the server's, or its place in the whole list when it has none.
int rankOf(const Json& row, int place) {
    const std::int64_t r = eng::json::getInt(row, "rank_num", 0);
    return r >= 1 ? static_cast<int>(r) : place;
}

}  // namespace

RankView::RankView(std::string name, std::string path)
    : RankView(std::move(name), std::move(path), 0) {}

RankView::RankView(std::string name, std::string path, int day)
    : ViewBase(std::move(name), std::move(path)), day_(day) {
    RESOURCE_FILENAME = kLayout;
    handle("onChangeRank", [this](const HandlerCall& c) {
        if (c.sender) onChangeRank(c.sender->getTag());
    });
    handle("onChangePage", [this](const HandlerCall& c) {
        // Only a sender named Button_next turns forward; another sender, or none, turns back.
        // onChangePage clamps the result, so the range is not checked here.
        const bool next = c.sender && c.sender->getName() == "Button_next";
        onChangePage(curPage_ + (next ? 1 : -1));
    });
    handle("onClose", [this](const HandlerCall&) { onClose(); });
    handle("onReward", [this](const HandlerCall&) {
        // Today's button opens the help screen, yesterday's the panel inside its own layout.
        if (day_ == 0) return openOver(RankHelpView::kPath, {});
        showRewardPanel(true);
    });
    handle("onShowReward",
           [this](const HandlerCall&) { openOver(RankReward::kPath, EventArgs::of(board_)); });
    // Today's screen leads to yesterday's; yesterday's has the reward panel of its layout.
    if (day_ == 0) handle("onYesterdayRank", [this](const HandlerCall&) { onYesterdayRank(); });
    if (day_ == 1) handle("onOK", [this](const HandlerCall&) { showRewardPanel(false); });
    handle("onYaoQingHaoy", [this](const HandlerCall&) { onYaoQingHaoy(); });
}

void RankView::openOver(const char* path, const EventArgs& args) {
    ViewPtr popup = G::app().createView(path, args);
    if (!popup) return;
    addChild(popup, kDepth);
    popup->showView();
}

void RankView::onYesterdayRank() {
    if (day_ == 0) openOver(kYesterdayPath, EventArgs::of(board_));
}

void RankView::onYaoQingHaoy() {
    // The poster's share callback is the task manager's share report, which counts nothing
    // here: the poster is opened without one.
    openOver(kPosterPath, {});
}

void RankView::showRewardPanel(bool on) {
    eng::Node* panel = node("popup.FileNode");
    if (!panel) return;
    if (on) {
        panel->setVisible(true);
        tools::viewScaleAction(panel, {}, static_cast<int>(tools::ScaleKind::Open));
        return;
    }
    // The panel is hidden only when the closing animation calls back, otherwise the animation
    // would not be seen. The callback holds it weakly, as the panel may be gone by then.
    std::weak_ptr<eng::Node> weak = panel->weak_from_this();
    tools::viewScaleAction(
        panel,
        [weak] {
            if (auto p = weak.lock()) p->setVisible(false);
        },
        static_cast<int>(tools::ScaleKind::Close));
}

// Any board but 1 takes the luck caption, board 3 included, whereas gapUnit gives the luck unit to
// board 2 only.
std::string RankView::valueCaption(int board, int day) {
    if (day == 1) return board == 1 ? "当日积分" : "当日幸运";
    return board == 1 ? "今日积分" : "今日幸运";
}

std::string RankView::gapUnit(int board) {
    return board == 2 ? "幸运值" : "积分";
}

std::string RankView::yuanText(double yuan) {
    return tools::plainNumber(yuan) + "元";
}

eng::Node* RankView::node(const char* path) const {
    return getResourceNode() ? getResourceNode()->getChildByPath(path) : nullptr;
}

eng::Node* RankView::ownRow() const {
    return node("bg.node_myself");
}

void RankView::onCreate(const EventArgs& args) {
    // Only yesterday's screen takes its board from the argument, which onYesterdayRank fills with
    // the board on show. Without a number there, board_ stays 1.
    if (const eng::Json board = args.json(0); day_ == 1 && board.is_number())
        board_ = board.get<int>();
    // The luck board has its own entry (the luck tip): its tab is hidden here, and the score
    // tab stands alone in the middle.
    if (eng::Node* luck = node("bg.node_center.Btn2")) luck->setVisible(false);
    if (eng::Node* score = node("bg.node_center.Btn1"))
        score->setPosition({0, score->getPosition().y});
    // Yesterday's board has no entry on this screen.
    show(node("bg.node_center"), "BntYesterday", false);
    show(node("bg"), "panel_btn", false);
    show(node("popup"), "FileNode", false);
    if (day_ == 1) show(node("bg"), "node_myself", false);
    eng::Node* list = node("bg.Panel");
    // The template and the table must exist before selectBoard reloads the table; fill draws
    // nothing without the template.
    template_ = rows::takeTemplate(list, "Panel_item");
    table_ = rows::tableOver(
        list, template_, [this](eng::TableViewCell& c, std::size_t i) { fill(c, i); },
        [this] {
            // Rows on the current page: with 250 rows, page 3 has 200 before it and shows min(100,
            // 50) = 50. Page 0 goes with an empty list. The inner min keeps the unsigned
            // subtraction from wrapping when the list was emptied while curPage_ still names a
            // later page.
            if (curPage_ < 1) return std::size_t{0};
            const std::size_t before = kPageRows * static_cast<std::size_t>(curPage_ - 1);
            return std::min(kPageRows, list_.size() - std::min(before, list_.size()));
        });
    if (day_ == 0) ranks().checkClearDayRank();
    show(node("bg"), "node_pager", false);
    // Listening starts before selectBoard sends its request, so that an answer delivered during
    // that call is not lost.
    listen();
    scheduleUpdate([this](float) { loadOneHead(); }, 1);
    if (day_ == 0) showOwnRow(0, 0);
    selectBoard(board_, true);
}

void RankView::listen() {
    // The listeners hold the screen weakly and do nothing once it is gone. Each screen subscribes
    // to the events of its own day only, and the handler adds the board number: 1 for score, 2 for
    // luck.
    std::weak_ptr<eng::Node> weak = weak_from_this();
    auto self = [weak]() -> RankView* {
        auto p = weak.lock();
        return p ? static_cast<RankView*>(p.get()) : nullptr;
    };
    const bool today = day_ == 0;
    connections.push_back(
        G::app().on(today ? kUpScoreRank0 : kUpScoreRank1, [self](int, const Json& record) {
            if (auto* v = self()) v->onRecord(1, record);
        }));
    connections.push_back(
        G::app().on(today ? kUpGxRank0 : kUpGxRank1, [self](int, const Json& record) {
            if (auto* v = self()) v->onRecord(2, record);
        }));
    connections.push_back(G::app().on(today ? kUpScoreRankFaild0 : kUpScoreRankFaild1, [self] {
        if (auto* v = self()) v->onFailed(1);
    }));
    connections.push_back(G::app().on(today ? kUpGxRankFaild0 : kUpGxRankFaild1, [self] {
        if (auto* v = self()) v->onFailed(2);
    }));
}

void RankView::onEnterTransitionFinish() {
    tools::viewScaleAction(this, {}, 1);
}

void RankView::setPanelType(int board) {
    board_ = board;
    selectBoard(board, false);
}

void RankView::onChangeRank(int board) {
    board_ = board;
    curPage_ = 1;
    rankIndex_ = 0;
    // Board 3 and yesterday's screen keep the banner they have; board 2 loads banner2.png.
    if (auto* banner = dynamic_cast<eng::ImageView*>(node("bg.node_top.ads_2"));
        banner && day_ == 0 && (board == 1 || board == 2)) {
        banner->loadTexture("popup/paihangbang/banner" + std::to_string(board) + ".png");
    }
    selectBoard(board, true);
}

void RankView::selectBoard(int board, bool placeholder) {
    board_ = board;
    if (placeholder) {
        show(node("bg"), "node_pager", false);
        list_ = Json::array();
        // Until the answer comes, the own row shows the value the manager already holds, with rank
        // 0, which is drawn as unplaced.
        if (day_ == 0) showOwnRow(0, board == 1 ? ranks().getMyselfVar() : ranks().getXyVar());
    }
    for (int tab : {1, 2}) {
        const std::string name = "bg.node_center.Btn" + std::to_string(tab);
        // The chosen board's tab is disabled; with board 3 both tabs stay enabled.
        if (auto* w = dynamic_cast<eng::Widget*>(node(name.c_str()))) w->setEnabled(board != tab);
    }
    showStatus(kStatusLoading);
    if (table_) table_->setVisible(false);
    // Emptied before reloadData, so that no rows of the former board remain. The table stays
    // hidden until onRecord has rows to show.
    list_ = Json::array();
    if (table_) table_->reloadData();
    if (day_ == 1) {
        // Every board but the luck board shows yesterday's score board.
        if (board == 2)
            ranks().requestXYRank(1);
        else
            ranks().requestScoreRank(1);
        return;
    }
    // Board 3 (asked for by the luck tip) shows today's score board under its own captions
    // and reward bands.
    if (board == 1 || board == 3) ranks().requestScoreRank(0);
    if (board == 2) ranks().requestXYRank(0);
}

void RankView::showStatus(const std::string& text) {
    auto* status = dynamic_cast<eng::Text*>(node("bg.Text_status"));
    if (!status) return;
    status->setVisible(!text.empty());
    status->setString(text);
}

void RankView::onRecord(int board, const Json& record) {
    // A board that arrives after another was chosen would show under the wrong caption and
    // reward bands (board 3 shows the score board).
    if (board != (board_ == 2 ? 2 : 1)) return;
    // A record that is no object, or whose RankList is missing or no array, counts as an empty
    // board, so the code below can rely on list_ being an array.
    const Json rows = record.is_object() ? record.value("RankList", Json::array()) : Json();
    list_ = rows.is_array() ? rows : Json::array();
    if (day_ == 1) dropOwnUnplacedRow();
    showStatus(list_.empty() ? kStatusEmpty : "");
    int ownRank = 0;
    double ownValue = 0;
    const std::int64_t me = G::BaseDataMgr().uid();
    for (const Json& row : list_) {
        // Only the first row with the own uid counts. If there is none, or it has no rank_num,
        // ownRank is 0 and the player is shown as unplaced.
        if (eng::json::getInt(row, "uid", 0) != me) continue;
        ownRank = static_cast<int>(eng::json::getInt(row, "rank_num", 0));
        ownValue = eng::json::getNumber(row, "num");
        break;
    }
    show(node("bg"), "node_pager", list_.size() > kPageRows);
    onChangePage(1);
    if (table_) table_->setVisible(!list_.empty());
    if (day_ == 1) return;
    // For boards 1 and 2 the manager's value replaces the row's. Board 3 keeps the num of the own
    // row, or 0 when the player is not in the list.
    if (board_ == 1) ownValue = ranks().getMyselfVar();
    if (board_ == 2) ownValue = ranks().getXyVar();
    showOwnRow(ownRank, std::round(ownValue));
}

void RankView::dropOwnUnplacedRow() {
    // Yesterday's board keeps the player's own row, which the server sends without a place
    // when the player was not ranked: in the list it would take the place it stands at (the
    // first) with that place's medal and reward.
    const std::int64_t me = G::BaseDataMgr().uid();
    for (auto it = list_.begin(); it != list_.end(); ++it) {
        if (eng::json::getInt(*it, "uid", 0) == me && eng::json::getInt(*it, "rank_num", 0) < 1) {
            // erase invalidates the iterator, so the loop must end here; at most one row is
            // removed.
            list_.erase(it);
            return;
        }
    }
}

void RankView::onFailed(int board) {
    if (board != (board_ == 2 ? 2 : 1)) return;
    // selectBoard has already emptied the list and hidden the table, so only the text changes.
    showStatus(kStatusEmpty);
}

int RankView::pageCount() const {
    // Rounds up: 200 rows give 299 / 100 = 2 pages, 201 give 3, and an empty list gives 0.
    return static_cast<int>((list_.size() + kPageRows - 1) / kPageRows);
}

void RankView::onChangePage(int page) {
    // The upper limit is applied last, so an empty list ends at page 0, not 1. With 3 pages, 0
    // becomes 1 and 4 becomes 3.
    curPage_ = std::min(std::max(page, 1), pageCount());
    auto* prev = dynamic_cast<eng::Widget*>(node("bg.node_pager.Button_prev"));
    auto* next = dynamic_cast<eng::Widget*>(node("bg.node_pager.Button_next"));
    const bool prevUsable = curPage_ > 1;
    const bool nextUsable = curPage_ < pageCount();
    for (auto [button, usable] : {std::pair{prev, prevUsable}, std::pair{next, nextUsable}}) {
        if (!button) continue;
        // Both buttons stop reacting at once, while their opacity already tells which of them will
        // work after the pause.
        button->setTouchEnabled(false);
        button->setEnabled(false);
        button->setOpacity(usable ? kUsable : kUnusable);
    }
    // Taps on the pager wait a moment after each turn, so that a quick double tap turns once.
    std::weak_ptr<eng::Node> weak = weak_from_this();
    scheduleOnce(
        [weak, prevUsable, nextUsable](float) {
            // The screen may have closed during the pause, so it is locked and the buttons are
            // looked up again. The flags are those of the turn that scheduled this call.
            auto self = weak.lock();
            if (!self) return;
            auto* v = static_cast<RankView*>(self.get());
            for (auto [name, usable] : {std::pair{"bg.node_pager.Button_prev", prevUsable},
                                        std::pair{"bg.node_pager.Button_next", nextUsable}}) {
                if (auto* b = dynamic_cast<eng::Widget*>(v->node(name))) {
                    b->setEnabled(usable);
                    b->setTouchEnabled(usable);
                }
            }
        },
        kPagerPause, "pager");
    setText(node("bg.node_pager"), "Text_page",
            std::to_string(curPage_) + "/" + std::to_string(pageCount()));
    if (table_) table_->reloadData();
}

void RankView::showOwnRow(int rank, double value) {
    eng::Node* row = ownRow();
    if (!row) return;
    row->setVisible(true);
    BaseDataMgr& base = G::BaseDataMgr();
    if (eng::Node* info = row->getChildByName("info")) {
        if (eng::Node* head = info->getChildByName("head_sp"))
            tools::cacheClippingHeadIcon(head->self(), base.headurl, kHeadMask);
    }
    showNick(row, base.name);
    setText(row, "Text_point", tools::plainNumber(value));
    setText(row, "Text_dayval", valueCaption(board_));
    // Ranks 1 to 100 count as placed; 0 and 101 both show "100+" without a medal.
    const bool unplaced = rank == 0 || rank > kThreshold;
    showPlace(row, unplaced ? 0 : rank,
              unplaced ? std::to_string(kThreshold) + "+" : std::to_string(rank));
    const double reward = RankDataMgr::getRankReward(board_, rank);
    const double last = list_.empty() ? 0 : eng::json::getNumber(list_.back(), "num", 0);
    // The gap replaces the reward only when the list fills at least one page and the player is
    // below its last row. With 500 in that row and 420 of one's own, the text is 80 plus the unit.
    // The last row is that of the whole list, not of the page on show.
    const bool gap = unplaced && list_.size() >= kPageRows && value < last;
    show(row, "Text_des", !gap);
    show(row, "Text_mony", !gap);
    show(row, "Text_tips", gap);
    show(row, "Text_point2", gap);
    setText(row, "Text_mony", reward > 0 ? yuanText(reward) : "暂无奖励");
    if (gap) setText(row, "Text_point2", tools::plainNumber(last - value) + gapUnit(board_));
}

void RankView::fill(eng::TableViewCell& cell, std::size_t index) {
    if (!template_) return;
    // index counts within the page: index 5 on page 2 is list_[105], numbered 106.
    const std::size_t place = index + kPageRows * static_cast<std::size_t>(curPage_ - 1);
    if (place >= list_.size()) return;
    // Must be asked before cellItem supplies the item. A reused item keeps its former picture
    // until loadOneHead reaches it.
    const bool fresh = !cell.getChildByName("item");
    eng::Node* item = rows::cellItem(cell, template_);
    if (eng::Node* head = fresh ? item->getChildByName("head_sp") : nullptr)
        tools::cacheClippingHeadIcon(head->self(), std::string(), kHeadMask);
    const Json& row = list_[place];
    const int n = static_cast<int>(place) + 1;
    const int rank = rankOf(row, n);
    showPlace(item, rank, std::to_string(n));
    setText(item, "Text_point", tools::plainNumber(eng::json::getNumber(row, "num")));
    setText(item, "Text_dayval", valueCaption(board_, day_));
    show(item, "Text_dayval", true);
    const double reward = RankDataMgr::getRankReward(board_, rank);
    // Yesterday's rows keep the layout's caption.
    if (day_ == 0) setText(item, "Text_des", rankIndex_ == 0 ? "预计获得:" : "获得奖励:");
    setText(item, "Text_mony", yuanText(reward));
    // Set on every draw, since a reused cell may come from a row with a different reward state.
    show(item, "Text_des", reward > 0);
    show(item, "Text_mony", reward > 0);
    showNick(item, eng::json::getString(row, "name"));
    if (eng::Node* head = item->getChildByName("head_sp"))
        heads_[head] = {head->weak_from_this(), eng::json::getString(row, "head")};
}

void RankView::loadOneHead() {
    if (heads_.empty()) return;
    // Copied out, because the erase below destroys the entry. The map is ordered by node pointer,
    // so avatars need not load in row order.
    auto [weak, address] = heads_.begin()->second;
    heads_.erase(heads_.begin());
    if (auto head = weak.lock()) tools::cacheClippingHeadIcon(head, address, kHeadMask);
}

void RankView::onClose() {
    // Emptied before it is called, so that an onClose from within the callback does not run it
    // twice. The connections go before closeView, so that no later answer is handled by a closed
    // screen.
    if (auto call = std::exchange(closeCall_, nullptr)) call();
    for (const auto& s : std::exchange(connections, {})) s.remove();
    closeView();
}

}  // namespace fw
