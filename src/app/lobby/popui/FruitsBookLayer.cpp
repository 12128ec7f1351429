/*
 * Keeps one FruitsBookPage per plant, draws them as a grid, and moves their progress bars as
 * videos are watched. The server's record arrives through onInfo: a full refresh resets the pages,
 * lets recompute derive what can be claimed and rebuilds the grid, while a light one just updates
 * the totals. A watched video is counted locally first and reported afterwards, so the bars move
 * without waiting for an answer. Pages are addressed by a 1-based index in cells, button tags,
 * events and requests, and pages_ and widgets_ must stay in the same order. closed_ ends the
 * animation for good.
 */
#include "app/lobby/popui/FruitsBookLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "G.h"
#include "Log.h"
#include "app/lobby/popui/FarmSlots.h"
#include "app/lobby/popui/FarmVideo.h"
#include "app/lobby/popui/PopupEvents.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/FarmServices.h"
#include "app/manager/FruitEvents.h"
#include "app/manager/GuideDataMgr.h"
#include "app/models/MainGame.h"
#include "app/table/PlantTable.h"
#include "app/tools/Utilities.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<FruitsBookLayer> registration(FruitsBookLayer::kPath);

constexpr const char* kStencil = "popup/tujian/mb.png";
// The one key under which the bar timer is started and stopped.
constexpr const char* kTimer = "bookBars";
constexpr const char* kClip = "iconClip";
constexpr float kIconScale = 1.6f;
constexpr float kStencilAlpha = 0.2f;
constexpr double kRequestDelay = 0.2;

// The order by id is a contract: the server's lists are read by position in onInfo, and claims
// send and receive position + 1. Sorting differently would give a page another fruit's state and
// reward.
std::vector<FruitsBookPage> pageList() {
    std::vector<PlantRow> rows = makePlantTable();
    std::sort(rows.begin(), rows.end(),
              [](const PlantRow& a, const PlantRow& b) { return a.id < b.id; });
    std::vector<FruitsBookPage> pages;
    for (const PlantRow& r : rows) pages.push_back({r.id, r.name, r.imagePath});
    return pages;
}

// Reads one entry of a server list as 0 when the list is absent, too short or holds something
// other than a number there.
double at(const eng::Json& list, std::size_t i) {
    return list.is_array() && i < list.size() && list[i].is_number() ? list[i].get<double>() : 0;
}

// The shortest decimal form of a yuan amount: 5, 1.5.
std::string shortYuan(double fen) {
    char buf[32];
    // Two decimals are printed first, so there is always a point to stop the zero stripping: 1000
    // fen gives "10.00", then "10.", then "10", and 150 fen gives "1.5".
    std::snprintf(buf, sizeof buf, "%.2f", fen / 100);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

// Null both when the child is missing and when it is not a Widget, so callers test the result.
eng::Widget* widgetIn(eng::Node* parent, const char* path) {
    return dynamic_cast<eng::Widget*>(farmui::child(parent, path));
}

bool guideOn() {
    return farmGameReady() && G::BaseDataMgr().isGuide;
}

}  // namespace

FruitsBookLayer::FruitsBookLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onBtnClose", [this](const HandlerCall&) {
        tools::playPressButtonSound();
        onBtnClose(true);
    });
    handle("onBtnVideo", [this](const HandlerCall&) {
        tools::playPressButtonSound();
        onBtnVideo();
    });
    handle("onBtnWithdraw", [this](const HandlerCall&) {
        tools::playPressButtonSound();
        onBtnWithdraw();
    });
    handle("onBtnHelp", [this](const HandlerCall&) {
        tools::playPressButtonSound();
        onBtnHelp();
    });
}

FruitsBookLayer::~FruitsBookLayer() = default;

// The bar's percentage for `total` videos out of `adsNeedNumber`. Both counts are raised by one
// and the divisor lowered by 0.9, so the bar starts above zero and reaches 100 exactly when total
// >= adsNeedNumber, the same limit recompute uses. With 10 needed, 0 videos give 1 / 10.1 = 9.900,
// 4 give 49.504, 9 give 99.009, and 10 exceed 100 and are capped. A need of 0 is full at once.
double FruitsBookLayer::progressOf(int total, int adsNeedNumber) {
    const double percent = (total + 1.0) / ((adsNeedNumber + 1.0) - 0.9) * 100.0;
    if (percent >= 100) return 100;
    // Cut to three decimals, not rounded, so an unfinished bar cannot read 100.000%. The 1e-7
    // keeps a value that floating point left just under a thousandth from losing a whole step.
    return std::floor(percent * 1000.0 + 1e-7) / 1000.0;
}

std::string FruitsBookLayer::percentText(double percent) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0.3f%%", percent);
    return buf;
}

// Amounts are held in fen and divided here: 1234 becomes "12.34元". Unlike shortYuan it keeps both
// decimals.
std::string FruitsBookLayer::yuanText(double fen) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%0.2f元", fen / 100);
    return buf;
}

// Prepares the cell templates, subscribes to the book's events and then schedules the first
// request. No grid exists until the first full answer; until then the "tip" node is visible and
// the counters show their initial values.
void FruitsBookLayer::onCreate(const EventArgs&) {
    pages_ = pageList();
    eng::Node* bg = farmui::child(getResourceNode(), "bg");
    for (const char* name : {"rowModel", "itemModel"}) {
        if (eng::Node* model = farmui::child(bg, name)) {
            model->setVisible(false);
            // The layout's models stay hidden as patterns. The copy is made after hiding, so it
            // has to be made visible again, or each cell cloned from it would be hidden too.
            eng::NodePtr copy = eng::cloneTree(*model);
            copy->setVisible(true);
            (std::string(name) == "rowModel" ? rowTemplate_ : itemTemplate_) = copy;
        }
    }
    farmui::setVisible(bg, "tip", true);
    farmui::setVisible(getResourceNode(), "guideBlock", guideOn());
    if (farmGameReady() && bg) {
        GuideDataMgr& guide = G::MainGame().get<GuideDataMgr>();
        guide.setStepWidget("FruitsBookLayer", bg->self());
        eng::Node* close = farmui::child(bg, "btnClose");
        if (guideOn() && close) guide.setStepWidget("FruitsBookLayer_close", close->self());
    }
    drawCounters();
    connections.push_back(G::app().on(kFruitBookInfo, [this](bool refresh) { onInfo(refresh); }));
    // A claim was paid. `money` is the new balance and replaces the old one; it is not added. The
    // index is checked before use, and one cell is redrawn instead of the grid, which keeps the
    // scroll position and the other bars.
    connections.push_back(G::app().on(kFruitBookRedBag, [this](int, int index, double money) {
        balance_ = money;
        if (index >= 1 && index <= static_cast<int>(pages_.size())) {
            FruitsBookPage& page = pages_[static_cast<std::size_t>(index - 1)];
            page.state = FruitsBookState::State_2;
            page.isAlreadyGet = true;
            page.isCanGet = false;
            drawPage(index);
        }
        drawCounters();
    }));
    connections.push_back(G::app().on(kFruitBookWithdrawal, [this] {
        balance_ = 0;
        drawCounters();
    }));
    connections.push_back(G::app().on(kFruitsBookLayerClose, [this] { onBtnClose(false); }));
    // Scheduled after the listeners above are connected, so the answer finds them in place.
    scheduleOnce(
        [](float) {
            if (farmGameReady()) G::BaseDataMgr().sendFruitBookInfo(true);
        },
        static_cast<float>(kRequestDelay), "bookInfo");
}

// Copies the totals out of the stored record without drawing. The per-page lists are read in
// onInfo, on a full refresh only.
void FruitsBookLayer::readRecord() {
    if (!farmGameReady()) return;
    const eng::Json& r = G::BaseDataMgr().getFruitBookInfo();
    videoTotal_ = static_cast<int>(eng::json::getInt(r, "picture_vedio_all_count"));
    // Daily limit minus videos already used: 10 and 3 leave 7. A negative result is shown as 0 by
    // drawCounters and refused by onBtnVideo.
    videosLeft_ = static_cast<int>(eng::json::getInt(r, "vedio_day_max_count") -
                                   eng::json::getInt(r, "vedio_day_now_count"));
    balance_ = eng::json::getNumber(r, "all_money");
    mustUnlockAll_ = static_cast<int>(eng::json::getInt(r, "must_unlock_all"));
    withdrawMin_ = eng::json::getNumber(r, "withdraw_num_min");
    needLevel_ = static_cast<int>(eng::json::getInt(r, "withdraw_need_level"));
}

// Without `refresh` this stops after the totals, so the answer to the request sent by videoWatched
// does not disturb running bars. With it, the order matters: recompute sets isCanGet, the scroll
// target is chosen from that, and rebuildGrid uses both.
void FruitsBookLayer::onInfo(bool refresh) {
    readRecord();
    if (!refresh || !farmGameReady()) return;
    const eng::Json& r = G::BaseDataMgr().getFruitBookInfo();
    const eng::Json states = r.value("pic_fruit", eng::Json()),
                    values = r.value("fruit_value", eng::Json()),
                    needs = r.value("fruit_need_count", eng::Json());
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        FruitsBookPage& p = pages_[i];
        p.state = static_cast<int>(at(states, i));
        p.money = at(values, i);
        p.adsNeedNumber = static_cast<int>(at(needs, i));
        p.startPercent = p.endPercent = 0;
    }
    recompute(false);
    // Picks the first claimable page, 1-based, with 0 meaning none. A target found once is kept,
    // so later full refreshes scroll to the same page.
    for (std::size_t i = 0; i < pages_.size() && scrollTarget_ == 0; ++i) {
        if (pages_[i].isCanGet) scrollTarget_ = static_cast<int>(i) + 1;
    }
    farmui::setVisible(farmui::child(getResourceNode(), "bg"), "tip", false);
    drawCounters();
    rebuildGrid();
}

// Derives each page's flags and, for pages that still show a bar, the stretch it has to travel.
// `fromPrevious` continues from the last target instead of from 0: with 10 needed, a fifth video
// moves the bar from 49.504 to 59.405, and everyPercent is that 9.901 divided by PercentSpace. It
// must run before startPercent is drawn or animated.
void FruitsBookLayer::recompute(bool fromPrevious) {
    for (FruitsBookPage& p : pages_) {
        // Enough videos alone do not make a page claimable; it must also be in State_1. A State_0
        // page keeps its bar even when full.
        p.isCanGet = p.state == FruitsBookState::State_1 && videoTotal_ >= p.adsNeedNumber;
        p.isAlreadyGet = p.state == FruitsBookState::State_2;
        // Claimable and claimed pages show a button instead of a bar, so their percentages are
        // left as they are.
        if (p.isCanGet || p.isAlreadyGet) continue;
        const double target = progressOf(videoTotal_, p.adsNeedNumber);
        p.startPercent = fromPrevious ? p.endPercent : 0;
        p.endPercent = target;
        p.everyPercent = (target - p.startPercent) / PercentSpace;
    }
}

void FruitsBookLayer::drawCounters() {
    eng::Node* bg = farmui::child(getResourceNode(), "bg");
    farmui::setText(bg, "money", yuanText(balance_));
    farmui::setText(bg, "videoCount", "今日剩余次数:" + std::to_string(std::max(videosLeft_, 0)));
    // The video button with its count and the "noVideo" node exclude each other.
    const bool left = videosLeft_ > 0;
    farmui::setVisible(bg, "btnVideo", left);
    farmui::setVisible(bg, "videoCount", left);
    farmui::setVisible(bg, "noVideo", !left);
}

std::size_t FruitsBookLayer::rowCount() const {
    auto* list =
        dynamic_cast<eng::ListView*>(farmui::child(farmui::child(getResourceNode(), "bg"), "list"));
    return list ? list->getItemCount() : 0;
}

// Turns a 1-based index into its cell, or null when out of range or before the grid is built. The
// pointers do not own the cells; the list does.
eng::Node* FruitsBookLayer::pageWidget(int index) const {
    return index >= 1 && index <= static_cast<int>(widgets_.size())
               ? widgets_[static_cast<std::size_t>(index - 1)]
               : nullptr;
}

// Throws away all cells and builds them again from the templates, ColCount to a row. It does
// nothing when the list or a template is missing, which also covers information that arrives after
// onBtnClose has released the templates.
void FruitsBookLayer::rebuildGrid() {
    auto* list =
        dynamic_cast<eng::ListView*>(farmui::child(farmui::child(getResourceNode(), "bg"), "list"));
    if (!list || !rowTemplate_ || !itemTemplate_) return;
    list->removeAllItems();
    // Cleared together with the list's items, because these raw pointers would otherwise refer to
    // removed cells.
    widgets_.clear();
    eng::Node* row = nullptr;
    const float itemWidth = itemTemplate_->getContentSize().width;
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        const int col = static_cast<int>(i % ColCount);
        if (col == 0) {
            eng::NodePtr made = eng::cloneTree(*rowTemplate_);
            list->pushBackCustomItem(made);
            // The list now holds the row, so the raw pointer stays usable for the following
            // columns. Column 0 comes first, so `row` is set before it is used.
            row = made.get();
        }
        eng::NodePtr item = eng::cloneTree(*itemTemplate_);
        item->setAnchorPoint({0, 0});
        item->setPosition(col * itemWidth, 0);
        row->addChild(item);
        // Must come before drawPage below, which finds the cell through widgets_.
        widgets_.push_back(item.get());
        const FruitsBookPage& p = pages_[i];
        const bool locked = p.state == FruitsBookState::State_0;
        farmui::setText(item.get(), "name", p.name);
        farmui::setVisible(item.get(), "name", !locked);
        if (eng::Node* spot = farmui::child(item.get(), "icon")) {
            auto clip = eng::ClippingNode::create(eng::Sprite::create(kStencil));
            // The icon shows where the stencil's alpha is above this threshold, which gives it the
            // stencil's shape.
            clip->setAlphaThreshold(kStencilAlpha);
            clip->setName(kClip);
            auto icon = eng::Sprite::create(p.iconPath);
            icon->setScale(kIconScale);
            // Black tinting turns the icon of a locked fruit into a silhouette.
            if (locked) icon->setColor({0, 0, 0});
            clip->addChild(icon);
            // The clipped icon takes over the position and depth of the layout's "icon" node,
            // which then just marks the spot and is hidden.
            clip->setPosition(spot->getPosition());
            item->addChild(clip, spot->getLocalZOrder());
            spot->setVisible(false);
        }
        farmui::setText(item.get(), "lockText", "收获解锁");
        farmui::setVisible(item.get(), "lockText", locked);
        farmui::setVisible(item.get(), "lock", locked);
        farmui::setText(item.get(), "reward", yuanText(p.money));
        const int index = static_cast<int>(i) + 1;
        // Locked pages get no click listener, so a page unlocked later opens once a full refresh
        // has rebuilt the grid.
        if (auto* page = widgetIn(item.get(), "itemBg"); page && !locked) {
            page->setTag(index);
            page->setTouchEnabled(true);
            page->addClickEventListener([this](eng::Node* sender) {
                tools::playPressButtonSound();
                if (sender) onBtnPage(sender->getTag());
            });
        }
        if (auto* get = widgetIn(item.get(), "btnGet")) {
            get->setTag(index);
            get->addClickEventListener([this](eng::Node* sender) {
                tools::playPressButtonSound();
                if (sender) onBtnGet(sender->getTag());
            });
        }
        drawPage(index);
    }
    // The layout is forced now because the scroll calculation below needs the inner container's
    // final height.
    list->forceDoLayout();
    if (scrollTarget_ > 0) {
        const float itemHeight = rowTemplate_->getContentSize().height;
        const float total = list->getInnerContainerSize().height;
        const float view = list->getContentSize().height;
        // Integer division gives the target's row: with three columns, page 8 is in row (8 - 1) /
        // 3 = 2, and rows 200 high put it at 400.
        const float offset = static_cast<float>((scrollTarget_ - 1) / ColCount) * itemHeight;
        // Also catches a list that fits its view, where total - view is zero or negative and could
        // not be divided by. Otherwise the offset becomes a share of the scrollable height: 400
        // with a total of 1400 and a view of 600 is 50 percent.
        if (offset >= total - view) {
            list->jumpToBottom();
        } else {
            list->jumpToPercentVertical(offset / (total - view) * 100.f);
        }
    }
    startAnimation(false);
}

// Draws the changing part of one cell: either the bar or the claim button. startPercent is the
// value shown at this moment, while endPercent is where the animation is heading. Calls before the
// grid exists are ignored.
void FruitsBookLayer::drawPage(int index) {
    eng::Node* item = pageWidget(index);
    if (!item) return;
    const FruitsBookPage& p = pages_[static_cast<std::size_t>(index - 1)];
    const bool bar = !p.isCanGet && !p.isAlreadyGet;
    for (const char* part : {"barBg", "bar", "barText"}) farmui::setVisible(item, part, bar);
    if (auto* fill = dynamic_cast<eng::LoadingBar*>(farmui::child(item, "bar"))) {
        fill->setPercent(static_cast<float>(p.startPercent));
    }
    farmui::setText(item, "barText", percentText(p.startPercent));
    if (auto* get = widgetIn(item, "btnGet")) {
        get->setVisible(!bar);
        // A claimed page keeps its button, but greyed and without touch.
        get->setTouchEnabled(p.isCanGet);
        get->setBright(!p.isAlreadyGet);
    }
}

// One step of the bar animation; returns whether it goes on. The run ends when budget_ is used up,
// not when the bars arrive, and a bar that arrives earlier simply stays at its target.
bool FruitsBookLayer::animationTick() {
    budget_ -= kBudgetStep;
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        FruitsBookPage& p = pages_[i];
        if (p.isCanGet || p.isAlreadyGet || p.startPercent >= 100) continue;
        // Capped at endPercent, so the last step cannot overshoot through rounding or extra ticks.
        p.startPercent = std::min(p.endPercent, p.startPercent + p.everyPercent);
        drawPage(static_cast<int>(i) + 1);
    }
    if (budget_ <= 0) {
        stopAnimation();
        return false;
    }
    return true;
}

void FruitsBookLayer::startAnimation(bool glow) {
    // A running timer is removed first, so bars never advance at double speed when a video is
    // counted during an animation. The closed_ test then keeps a late answer from starting a timer
    // on a closed page.
    stopAnimation();
    if (closed_) return;
    if (glow) {
        for (std::size_t i = 0; i < pages_.size(); ++i) {
            const FruitsBookPage& p = pages_[i];
            if (p.isCanGet || p.isAlreadyGet || p.startPercent >= 100) continue;
            // The glow plays over the bar once a video has counted.
            if (eng::Node* bar = farmui::child(pageWidget(static_cast<int>(i) + 1), "barBg")) {
                bar->setOpacity(255);
            }
        }
    }
    budget_ = kBudget;
    schedule([this](float) { animationTick(); }, kTick, kTimer);
}

void FruitsBookLayer::stopAnimation() {
    unschedule(kTimer);
}

void FruitsBookLayer::onBtnVideo() {
    if (videosLeft_ <= 0) {
        G::app().showFadeOnTop("今日视频已看完");
        return;
    }
    eng::Json fields = {
        {"types", 1}, {"adv_id", 0}, {"extension_type", kBookVideoExtension}, {"extension", 0}};
    // Keys that rewardPlacement also supplies replace the ones set above.
    fields.update(farmvideo::rewardPlacement());
    // The video may end after the book was closed, so the page is held weakly and counted on only
    // if it still exists.
    std::weak_ptr<eng::Node> weak = self();
    farmvideo::requestFields(fields, [weak](bool played) {
        auto node = weak.lock();
        if (played && node) static_cast<FruitsBookLayer*>(node.get())->videoWatched();
    });
}

// Counts the video locally, reports it and then moves the bars. The totals must change before
// recompute, which compares them with each page's need; a page that reaches it switches from bar
// to button here, without waiting for the server. The light information request follows the report
// and later replaces the local totals with the server's.
void FruitsBookLayer::videoWatched() {
    --videosLeft_;
    ++videoTotal_;
    drawCounters();
    for (std::size_t i = 1; i <= pages_.size(); ++i) drawPage(static_cast<int>(i));
    if (farmGameReady()) {
        G::BaseDataMgr().sendFruitBookVideo();
        G::BaseDataMgr().sendFruitBookInfo(false);
    }
    recompute(true);
    for (std::size_t i = 1; i <= pages_.size(); ++i) drawPage(static_cast<int>(i));
    startAnimation(true);
}

void FruitsBookLayer::onBtnGet(int index) {
    // Touch goes off before the request is sent, so a second tap cannot claim again. The next
    // drawPage of this cell sets it anew from isCanGet.
    if (auto* get = widgetIn(pageWidget(index), "btnGet")) get->setTouchEnabled(false);
    if (farmGameReady()) G::BaseDataMgr().sendFruitBookRedBag(kClaimType, index);
}

// Gives the reason a withdrawal is refused, or an empty string when it may be sent. The first
// failed condition decides the message: balance, minimum, unlocked pages, then level. A balance of
// 320 fen against a minimum of 500 names "5元".
std::string FruitsBookLayer::withdrawRefusal() const {
    if (balance_ <= 0) return "余额不足";
    if (balance_ < withdrawMin_) {
        return "“图鉴提现”需要达到" + shortYuan(withdrawMin_) + "元才能提现";
    }
    const bool locked = std::any_of(pages_.begin(), pages_.end(), [](const FruitsBookPage& p) {
        return p.state == FruitsBookState::State_0;
    });
    if (mustUnlockAll_ == 1 && locked) return "“图鉴提现”需要解锁全部图鉴才能提现";
    // Before the game is ready the level counts as 0, so any positive required level refuses.
    const int level = farmGameReady() ? G::BaseDataMgr().getLevel() : 0;
    if (level < needLevel_) {
        return "“图鉴提现”需要个人等级达到" + std::to_string(needLevel_) + "级方可提现";
    }
    return {};
}

void FruitsBookLayer::onBtnWithdraw() {
    const std::string refusal = withdrawRefusal();
    if (!refusal.empty()) {
        G::app().showFadeOnTop(refusal);
        return;
    }
    // The balance is not touched here; it drops to 0 when kFruitBookWithdrawal arrives.
    if (farmGameReady()) G::BaseDataMgr().sendFruitBookWithdrawal();
}

void FruitsBookLayer::onBtnPage(int index) {
    if (index < 1 || index > static_cast<int>(pages_.size())) return;
    const int id = pages_[static_cast<std::size_t>(index - 1)].id;
    // The arguments follow the details page's order: not a new kind, the plant id, and an empty
    // close callback, which that page tests before calling. The id is sent, not the index, because
    // the details page looks up the plant table by id.
    ViewPtr details =
        G::app().createView(kDetailsPath, EventArgs::of(false, id, std::function<void()>{}));
    if (!details) return;
    addChild(details, kExplainDepth);
    details->showView();
}

void FruitsBookLayer::onBtnHelp() {
    ViewPtr help = G::app().createView(kExplainPath);
    addChild(help, kExplainDepth);
    help->showView();
}

// Reached from the close button and from kFruitsBookLayerClose; whichever comes first wins and the
// other returns at once.
void FruitsBookLayer::onBtnClose(bool byButton) {
    if (closed_) return;
    closed_ = true;
    if (auto done = std::move(onClose_)) done();
    // A moved-from function has no guaranteed content, so the member is emptied explicitly.
    onClose_ = nullptr;
    rowTemplate_.reset();
    itemTemplate_.reset();
    if (byButton) {
        if (auto* close = widgetIn(farmui::child(getResourceNode(), "bg"), "btnClose")) {
            close->setTouchEnabled(false);
        }
    }
    stopAnimation();
    closeView();
}

}  // namespace fw
