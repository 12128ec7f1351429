/*
 * Shows one goal of the long-task chain and leads the player to it or pays it out. The goal is
 * held as a pointer from the task manager, and initData reads it again on creation and on each
 * kLongTaskRefresh, so the card keeps no copy of the progress. Claiming flies the reward and then
 * marks the goal claimed in the manager. With no goal left the card closes itself, but only once
 * it is running.
 */
#include "app/lobby/popui/TaskLong.h"

#include "G.h"
#include "app/gameCenter/FarmEvents.h"
#include "app/lobby/popui/TaskScreenParts.h"
#include "app/manager/PopupRequestEvents.h"
#include "app/manager/TaskDataMgr.h"
#include "app/manager/TaskEvents.h"
#include "app/models/MainGame.h"
#include "app/public/Enumerations.h"
#include "app/tools/RewardFlight.h"
#include "engine/ui/Widget.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<TaskLong> registration(TaskLong::kPath);

TaskDataMgr& tasks() {
    return G::MainGame().get<TaskDataMgr>();
}

const char* verbOf(int kind) {
    switch (kind) {
        case EC_LongTaskType::plants:
            return "种植";
        case EC_LongTaskType::Order:
            return "完成";
        case EC_LongTaskType::Dishes:
            return "制作";
        case EC_LongTaskType::animal:
        case EC_LongTaskType::fishs:
            return "养殖";
        default:
            return "";
    }
}

// The farm kind a sowing, raising or fish goal leads to.
int farmKind(int kind) {
    switch (kind) {
        case EC_LongTaskType::animal:
            return EC_plantType::animal;
        case EC_LongTaskType::fishs:
            return EC_plantType::fish;
        default:
            return EC_plantType::plants;
    }
}

}  // namespace

TaskLong::TaskLong(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("receive", [this](const HandlerCall&) { receive(); });
    handle("goFinsh", [this](const HandlerCall&) { goFinsh(); });
    handle("closeUI", [this](const HandlerCall&) { closeUI(); });
}

std::string TaskLong::taskLine(const LongTask& task) {
    // An Order goal named "订单" with a total of 5 reads "1.完成订单5次". A kind without a verb leaves
    // just the name and count.
    return std::string("1.") + verbOf(task.ctype) + task.name + std::to_string(task.total) + "次";
}

void TaskLong::onCreate(const EventArgs&) {
    initData();
    // The listener holds a weak reference, so a refresh arriving after the card is gone does
    // nothing.
    std::weak_ptr<eng::Node> weak = self();
    connections.push_back(G::app().on(kLongTaskRefresh, [weak] {
        if (auto node = weak.lock()) static_cast<TaskLong&>(*node).initData();
    }));
}

void TaskLong::onEnterTransitionFinish() {
    // With no goal the base class's entrance step is skipped and the card closes at once. This is
    // the close that initData held back during onCreate.
    if (current_) return ViewBase::onEnterTransitionFinish();
    closeUI();
}

void TaskLong::initData() {
    current_ = tasks().getCurrLongTaskData();
    if (!current_) {
        // Before the card is on screen its close waits for the entrance.
        if (isRunning()) closeUI();
        return;
    }
    const LongTask& t = *current_;
    eng::Node* bg = taskui::find(getResourceNode(), "img_bg");
    taskui::setText(bg, "txt_title", t.title);
    taskui::setText(bg, "txt_1", taskLine(t));
    taskui::setText(bg, "txt_sche", std::to_string(t.currNum) + "/" + std::to_string(t.total));
    taskui::setText(bg, "txt_money", "+" + std::to_string(t.reward));
    taskui::setShown(bg, "btn_undone", !t.bFinsh);
    // A goal both met and claimed shows neither control.
    taskui::setShown(bg, "btn_receive", t.bFinsh && !t.bReceive);
}

void TaskLong::receive() {
    if (!current_ || !current_->bFinsh || current_->bReceive) return;
    // Copied, not referenced, because a refresh can re-point current_ while cid and ctype are
    // still needed for setLongTask.
    const LongTask t = *current_;
    FlyAwardItem e;
    e.uiType = EC_wPoskey::moneyCoins;
    e.count = t.reward;
    if (eng::Node* start = taskui::find(getResourceNode(), "img_bg.Image_3")) {
        e.startpos = taskui::worldPos(*start);
    }
    tools::onLimitedTimeLayer({e});
    tasks().setLongTask(t.cid, t.ctype, true);
}

void TaskLong::goFinsh() {
    if (!current_) return closeUI();
    const LongTask& t = *current_;
    if (t.ctype == EC_LongTaskType::Order || t.ctype == EC_LongTaskType::Dishes) {
        const char* path = t.ctype == EC_LongTaskType::Order ? kOrderView : kStoveView;
        // A screen not built into this client opens nothing.
        if (ViewRegistry::find(path)) {
            G::app().notify(kPopupUI, G::app().createView(path, EventArgs::of(t.cid)));
        }
    } else {
        // The last argument is what is still missing: a total of 10 with 4 done passes 6.
        G::app().notify(kGoPlant, farmKind(t.ctype), t.cid, true, t.total - t.currNum);
    }
    closeUI();
}

void TaskLong::closeUI() {
    // Several paths can ask for the close, such as the go-to control and a refresh without a goal.
    // The flag lets only the first reach closeView and is not reset.
    if (closing_) return;
    closing_ = true;
    closeView();
}

}  // namespace fw
