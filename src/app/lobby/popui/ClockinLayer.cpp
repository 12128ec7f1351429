/*
 * Builds the list of clock-in goals from TaskDataMgr's ClockinData, one row cloned from a template
 * panel for each usable step. A tap on a claimable row only sends the request; the row changes and
 * the coins fly when the answer arrives as the kUpdataClick event. Rows are counted from 1 in
 * widget tags, in stepAt() and in the answer's "tag", while the array and the sent request count
 * from 0.
 */
#include "app/lobby/popui/ClockinLayer.h"

#include <algorithm>
#include <cmath>

#include "G.h"
#include "app/language/TextFill.h"
#include "app/lobby/popui/PopupEvents.h"
#include "app/lobby/popui/Rulesplay.h"
#include "app/lobby/popui/TaskScreenParts.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/TaskDataMgr.h"
#include "app/manager/TaskEvents.h"
#include "app/models/MainGame.h"
#include "app/public/AwardBook.h"
#include "app/public/Enumerations.h"
#include "app/tools/Formatting.h"
#include "app/tools/RewardFlight.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "mvc/AppBase.h"
#include "mvc/Toast.h"

namespace fw {

namespace {

const RegisterView<ClockinLayer> registration(ClockinLayer::kPath);

constexpr const char* kTooShort = "再打卡%d天即可领取奖励";
constexpr const char* kAwardText = "奖励%d元";
constexpr int kAnimalSpeedTask = 5, kPlotSpeedTask = 6;
constexpr double kUnitsPerYuan = 10000;

TaskDataMgr& tasks() {
    return G::MainGame().get<TaskDataMgr>();
}

long long streak() {
    return G::MainGame().get<BaseDataMgr>().curcardcombo;
}

double field(const eng::Json& step, const char* key) {
    return step.is_object() ? eng::json::getNumber(step, key, 0) : 0;
}

// Takes the index from 1: with three steps, 3 gives the last one, while 0 and 4 give nullptr.
const eng::Json* stepAt(int index) {
    const eng::Json& steps = tasks().ClockinData;
    if (!steps.is_array() || index < 1 || std::size_t(index) > steps.size()) return nullptr;
    return &steps[std::size_t(index) - 1];
}

bool toastShowing() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    return scene && scene->getChildByTag(Toast::kTag);
}

}  // namespace

ClockinLayer::ClockinLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
}

std::string ClockinLayer::streakText(long long days) {
    return taskui::twoDigits(days);
}

// Adds the progress of the two speed-up tasks and cuts the sum at EC_Quickennum. If that were 10,
// progress of 7 and 5 would read "10/10". Without a task list the count is 0.
std::string ClockinLayer::speedText() {
    int n = 0;
    if (auto list = tasks().getTaskCfg()) {
        for (const DailyTask& t : *list) {
            if (t.id == kAnimalSpeedTask || t.id == kPlotSpeedTask) n += t.currNum;
        }
    }
    return std::to_string(std::min(n, EC_Quickennum)) + "/" + std::to_string(EC_Quickennum);
}

void ClockinLayer::onCreate(const EventArgs&) {
    eng::Node* bg = taskui::find(getResourceNode(), "Image_bg");
    taskui::setText(bg, "Text_daynum", streakText(streak()));
    taskui::setText(bg, "Image_speed.Text_num", speedText());
    scroll_ = taskui::find<eng::ScrollView>(bg, "ScrollView_1");
    template_ = taskui::find<eng::Widget>(bg, "Panel_1");
    help_ = taskui::find<eng::Widget>(bg, "Panel_help");
    if (template_) template_->setVisible(false);
    buildRows();
    taskui::onClick(help_, [this] { onHelp(); });
    taskui::onClick(taskui::find<eng::Widget>(bg, "Button_close"), [this] { onClose(); });

    std::weak_ptr<eng::Node> weak = self();
    connections.push_back(G::app().on(kUpdataClick, [weak](const eng::Json& record) {
        if (auto node = weak.lock()) static_cast<ClockinLayer&>(*node).onClaimed(record);
    }));
    // onHelp() disables the help panel, and this event is what makes it usable again after the
    // rules close.
    connections.push_back(G::app().on(kCloseRulesplay, [weak] {
        auto node = weak.lock();
        auto* view = static_cast<ClockinLayer*>(node.get());
        if (view && view->help_) view->help_->setEnabled(true);
    }));
}

void ClockinLayer::buildRows() {
    if (!scroll_) return;
    scroll_->setScrollBarEnabled(false);
    const eng::Json& steps = tasks().ClockinData;
    const std::size_t count = steps.is_array() ? steps.size() : 0;
    const eng::Size view = scroll_->getContentSize();
    const float rowHeight = template_ ? template_->getContentSize().height : 0;
    // The inner area is at least as tall as the view, so a short list still starts at the top.
    // Three rows of 100 in a view of 500 give a height of 500, with row tops at 500, 400 and 300.
    const float height = std::max(float(count) * rowHeight, view.height);
    scroll_->setInnerContainerSize({view.width, height});
    if (!template_) return;
    for (std::size_t i = 0; i < count; ++i) {
        auto item = std::dynamic_pointer_cast<eng::Widget>(template_->clone());
        if (!item) continue;
        const int index = int(i) + 1;
        item->setVisible(true);
        item->setTag(index);
        // Anchored at its top left corner, a row's y is its upper edge, which the position below
        // relies on.
        item->setAnchorPoint({0, 1});
        item->setPosition(0, height - float(i) * rowHeight);
        drawRow(*item, steps[i]);
        auto* claim = taskui::find<eng::Widget>(item.get(), "Button_receive");
        if (claim) claim->setTag(index);
        taskui::onClick(claim, [this, index] { onClaim(index); });
        scroll_->addChild(item);
    }
}

void ClockinLayer::drawRow(eng::Widget& item, const eng::Json& step) {
    const double days = field(step, "days");
    const int status = int(field(step, "status"));
    taskui::setText(&item, "Text_depict", tools::plainNumber(days) + kRowTitle);
    // An open goal shows the streak, never beyond the goal: a streak of 2 towards 7 days reads
    // "2/7". A claimed or claimable goal shows full, "7/7", even if the current streak is shorter.
    double p = std::min(double(streak()), days);
    if (status == kClaimed || status == kClaimable) p = days;
    if (auto* bar = taskui::find<eng::LoadingBar>(&item, "LoadingBar_1")) {
        // A step without days would divide by zero, so its bar stays empty.
        bar->setPercent(days > 0 ? float(p / days * 100) : 0.f);
    }
    taskui::setText(&item, "LoadingBar_1.Text_6",
                    tools::plainNumber(p) + "/" + tools::plainNumber(days));
    taskui::setShown(&item, "Image_ywc", status == kClaimed);
    taskui::setShown(&item, "Button_receive", status != kClaimed);
    // Part of a yuan is dropped: an award of 25000 reads as 2 yuan.
    const double yuan = std::floor(field(step, "award") / kUnitsPerYuan);
    taskui::setText(&item, "Button_receive.Text_moneynum", fillPlaceholders(kAwardText, {yuan}));
}

eng::Widget* ClockinLayer::row(int index) const {
    return scroll_ ? dynamic_cast<eng::Widget*>(scroll_->getChildByTag(index)) : nullptr;
}

void ClockinLayer::onClaim(int index) {
    const eng::Json* step = stepAt(index);
    if (!step) return;
    if (int(field(*step, "status")) == kClaimable) {
        // The request takes the position from 0, so row 1 is sent as 0.
        tasks().sendClockinReceive(index - 1);
        return;
    }
    // While a toast is still up, repeated taps add no further one.
    if (toastShowing()) return;
    // Tells the days still missing: a goal of 7 with a streak of 3 gives 4.
    G::app().showFadeOnTop(fillPlaceholders(kTooShort, {field(*step, "days") - double(streak())}));
}

void ClockinLayer::onClaimed(const eng::Json& record) {
    if (!record.is_object()) {
        G::app().showFadeOnTop(kFailed);
        return;
    }
    // A record without "tag" gives 0, which stepAt() rejects, so nothing is marked or flown.
    const int index = int(field(record, "tag"));
    if (!stepAt(index)) return;
    eng::Json& step = tasks().ClockinData[std::size_t(index) - 1];
    // The shared list is changed too, not just the widgets, so rows built from it later show the
    // goal as claimed.
    step["status"] = kClaimed;
    eng::Widget* item = row(index);
    if (item) {
        taskui::setShown(item, "Image_ywc", true);
        taskui::setShown(item, "Image_moneybg", false);
        taskui::setShown(item, "Button_receive", false);
    }
    FlyAwardItem e;
    e.uiType = awards::flyKindOf("eTask_msg.clock_get");
    // The flight gets the award in its stored units, not the whole yuan written on the button.
    e.count = field(step, "award");
    if (item) {
        if (eng::Node* button = item->getChildByName("Button_receive")) {
            e.startpos = taskui::worldPos(*button);
        }
    }
    tools::onLimitedTimeLayer({e});
}

void ClockinLayer::onHelp() {
    if (help_) help_->setEnabled(false);
    addChild(G::app().createView(Rulesplay::kPath), ORDER_POPUP);
}

void ClockinLayer::onClose() {
    // The callback is taken out of the member first, so a second close cannot run it again. It
    // runs before the view closes.
    if (auto done = std::exchange(onClose_, nullptr)) done();
    closeView();
}

}  // namespace fw
