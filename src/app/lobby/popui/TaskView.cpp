/*
 * Draws the day's tasks as clones of one template row and pays them out in two ways. A video task
 * sends an ad request, and its reward arrives later through the kWatchGuangGao event; the other
 * tasks ask the game server and are paid in the reply. Both ways end in flyAward, which builds the
 * list of rewards to fly. The manager owns progress and the countdown: its events either rebuild
 * the rows or, for a timer tick, change the video task's row in place.
 */
#include "app/lobby/popui/TaskView.h"

#include <algorithm>

#include "G.h"
#include "app/gameCenter/FarmEvents.h"
#include "app/language/TextFill.h"
#include "app/lobby/LobbyEvent.h"
#include "app/lobby/popui/FarmVideo.h"
#include "app/lobby/popui/TaskScreenParts.h"
#include "app/manager/AdsManager.h"
#include "app/manager/AdsTools.h"
#include "app/manager/TaskEvents.h"
#include "app/models/MainGame.h"
#include "app/public/AwardBook.h"
#include "app/public/Enumerations.h"
#include "app/tools/RewardFlight.h"
#include "engine/base/Log.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<TaskView> registration(TaskView::kPath);

constexpr const char* kRowName = "item";
constexpr int kFirstClaimedTask = 3;  // the claim's type is the task id less this

TaskDataMgr& tasks() {
    return G::MainGame().get<TaskDataMgr>();
}

// Until an advert player is linked in, a video request is only logged.
void advertPlayer(const eng::Json& request) {
    // The reward comes with the watched-video report, not with the play's answer.
    tools::showAds(makeAdRequest(request), {});
}

int shown(const DailyTask& t) {
    // Progress is capped at the goal, so 12 of 10 shows as 10/10.
    return std::min(t.currNum, t.totalNum);
}

std::string titleOf(const DailyTask& t) {
    if (t.title.find("%d") == std::string::npos) return t.title;
    return fillPlaceholders(t.title, {double(shown(t)), double(t.totalNum)});
}

std::string describeOf(const DailyTask& t) {
    if (t.describe.find("%d") == std::string::npos) return t.describe;
    // The description counts what is left, unlike the title: 3 done of 10 fills in 7.
    return fillPlaceholders(t.describe, {double(t.totalNum - shown(t))});
}

// The farm kind whose speed-up a task's go-to offers.
std::optional<int> farmKind(int taskId) {
    switch (taskId) {
        case 4:
            return EC_plantType::fish;
        case 5:
            return EC_plantType::animal;
        case 6:
            return EC_plantType::plants;
        default:
            // For other tasks the go-to control only closes the list.
            return std::nullopt;
    }
}

double number(const Json& j, const char* key) {
    // A missing field or a value that is not an object counts as 0, so a partial award still goes
    // through.
    return j.is_object() ? eng::json::getNumber(j, key, 0) : 0;
}

}  // namespace

TaskView::TaskView(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)), playVideo(advertPlayer) {
    RESOURCE_FILENAME = kLayout;
    handle("closeUI", [this](const HandlerCall&) { closeUI(); });
}

void TaskView::onCreate(const EventArgs&) {
    eng::Node* root = getResourceNode();
    template_ = taskui::find<eng::Widget>(root, "img_bg.img_item");
    listView_ = taskui::find<eng::ListView>(root, "img_bg.ListView_1");
    // The template stays hidden in the layout as the model for the clones; refenshTask makes each
    // clone visible again.
    if (template_) template_->setVisible(false);
    if (listView_) listView_->setScrollBarEnabled(false);
    // The first drawing uses the list the manager already holds; later ones come with its events.
    refenshTask(tasks().getTaskCfg());

    std::weak_ptr<eng::Node> weak = self();
    // Wraps a handler so that it runs only while the view is alive, and hands it the view instead
    // of capturing this.
    auto guard = [weak](auto fn) {
        return [weak, fn](const auto&... values) {
            if (auto node = weak.lock()) fn(static_cast<TaskView&>(*node), values...);
        };
    };
    connections.push_back(G::app().on(
        kTaskProgress, guard([](TaskView& v, const DailyTasksRef& list) { v.refenshTask(list); })));
    connections.push_back(G::app().on(
        kWatchGuangGao, guard([](TaskView& v, const NetReply& reply, const AdRequest& request) {
            v.onWatched(reply, request);
        })));
    connections.push_back(
        G::app().on(kTaskTimer, guard([](TaskView& v, int seconds) { v.dealTimer(seconds); })));
}

void TaskView::refenshTask(DailyTasksRef list) {
    // Stored before the widget checks, so the list is kept even if it cannot be drawn. The
    // parameter is taken by value, which lets onWatched pass list_ itself.
    list_ = std::move(list);
    if (!listView_ || !template_ || !list_) return;
    listView_->removeAllItems();
    for (std::size_t i = 0; i < list_->size(); ++i) {
        auto item = std::dynamic_pointer_cast<eng::Widget>(template_->clone());
        if (!item) continue;
        item->setVisible(true);
        // Rows are named by position, counted from 1, while row() looks them up by task id. Task n
        // must therefore stand at place n in the list.
        item->setName(kRowName + std::to_string(i + 1));
        drawRow(*item, (*list_)[i]);
        listView_->pushBackCustomItem(item);
    }
}

void TaskView::drawRow(eng::Widget& item, const DailyTask& task) {
    const int id = task.id;
    const int done = shown(task);
    taskui::setText(&item, "txt_title", titleOf(task));
    taskui::setText(&item, "txt_ms", describeOf(task));
    if (auto* bar = taskui::find<eng::LoadingBar>(&item, "Image_1.LoadingBar_1")) {
        // A total of 0 would divide by zero, so the bar stays empty; 3 of 10 gives 30 percent.
        bar->setPercent(task.totalNum > 0 ? float(done) * 100.f / float(task.totalNum) : 0.f);
    }
    taskui::setText(&item, "txt_sche", std::to_string(done) + "/" + std::to_string(task.totalNum));
    taskui::setText(&item, "txt_money", "+" + task.reward);
    taskui::setShown(&item, "img_djs", false);

    auto* undone = taskui::find<eng::Widget>(&item, "btn_undone");
    auto* claim = taskui::find<eng::Widget>(&item, "btn_receive");
    const bool complete = done >= task.totalNum;
    if (undone) undone->setVisible(!task.bReceive && !complete);
    if (claim) claim->setVisible(!task.bReceive && complete);
    taskui::setShown(&item, "sprite_ywc", task.bReceive);
    // The handlers capture the id by value, not the task, whose list may be replaced while the row
    // is on screen.
    taskui::onClick(undone, [this, id] { goTo(id); });
    taskui::onClick(claim, [this, id] { receive(id); });
    if (undone) undone->setTag(id);
    if (claim) claim->setTag(id);

    // For video tasks the claim control starts the video, so it shows before the task is complete
    // and until the reward is received. The shift to the left starts from the template's position
    // because each drawing works on a new clone, so it does not add up.
    if (id <= kVideoTasks) {
        if (undone) undone->setVisible(false);
        if (claim) claim->setVisible(!task.bReceive);
        taskui::setText(&item, "txt_money", task.reward);
        for (const char* name : {"img_hb", "txt_money"}) {
            if (auto* n = item.getChildByName(name)) {
                n->setPositionX(n->getPositionX() - kVideoRewardShift);
            }
        }
    }
    TaskDataMgr& mgr = tasks();
    // Must come after the video block, which would show the claim control again. While the timer
    // runs, the countdown takes the place of both controls.
    if (id == TaskDataMgr::kVideoTask && mgr.bStartTimer) {
        if (undone) undone->setVisible(false);
        if (claim) claim->setVisible(false);
        taskui::setShown(&item, "img_djs", true);
        taskui::setText(&item, "img_djs.txt_djs", "00:" + taskui::twoDigits(mgr.taskTmier));
    }
}

eng::Widget* TaskView::row(int taskId) const {
    if (!listView_) return nullptr;
    return dynamic_cast<eng::Widget*>(listView_->getChildByName(kRowName + std::to_string(taskId)));
}

void TaskView::receive(int taskId) {
    // A task without a row on screen can be neither played nor claimed.
    if (!row(taskId)) return;
    if (taskId <= kVideoTasks) {
        watchAdv(taskId);
    } else {
        sendInfo(taskId);
    }
}

eng::Json TaskView::adRequest(int taskId) {
    eng::Json request = farmvideo::rewardPlacement();
    // These keys override any of the same name in the reward placement. taskID and uiType are read
    // back in onWatched to match the outcome to its task.
    request.update(
        {{"types", 1}, {"adv_id", 0}, {"taskID", taskId}, {"uiType", EC_UiType::dailyTask}});
    return request;
}

void TaskView::watchAdv(int taskId) {
    if (playVideo) playVideo(adRequest(taskId));
}

void TaskView::onWatched(const NetReply& reply, const AdRequest& adRequest) {
    const Json request = LobbyEvent::requestOf(adRequest);
    // The event also reaches this view for videos requested elsewhere; only those marked dailyTask
    // are handled here.
    if (!request.is_object() || number(request, "uiType") != EC_UiType::dailyTask) return;
    if (!reply.data || !reply.data->is_object()) {
        taskui::toastFailure(reply);
        return;
    }
    const int taskId = int(number(request, "taskID"));
    const Json award = reply.data->value("award", Json::object());
    // Flown before the list is rebuilt, because the start position is read from the row on screen.
    flyAni(number(award, "cashcoin"), taskId, number(award, "savecoin"), number(award, "redpack"),
           true);
    TaskDataMgr& mgr = tasks();
    mgr.addTaskNum(taskId);
    // Only this task has a wait between videos. The timer is started before the redraw, as drawRow
    // reads bStartTimer and taskTmier.
    if (taskId == TaskDataMgr::kVideoTask) {
        mgr.taskSetTimer(taskId);
        // The row shows the countdown at once, not only with the next upload's reply.
        if (list_) refenshTask(list_);
    }
}

void TaskView::sendInfo(int taskId) {
    std::weak_ptr<eng::Node> weak = self();
    // Task 4 is sent as type 1, since the server's type is the id less 3.
    const Json request{{"type", taskId - kFirstClaimedTask}, {"source", EC_Source::task}};
    tasks().links().send("eTask_msg", "task_get_red", request, [weak, taskId](const NetReply& r) {
        if (!r.data) {
            // A refusal says why; a lost reply says nothing and the row stays claimable.
            if (r.errCode()) taskui::toastFailure(r);
            return;
        }
        // The claim is recorded in the manager whether or not the view is still open.
        tasks().taskreceive(taskId);
        // A list closed meanwhile still pays: the award flies from the screen's centre.
        const double award = number(*r.data, "award");
        if (auto node = weak.lock()) {
            static_cast<TaskView&>(*node).flyAni(award, taskId, 0, 0, false);
        } else {
            flyAward(std::nullopt, award, taskId, 0, 0, false);
        }
    });
}

void TaskView::flyAni(double award, int taskId, double savecoin, double redpack, bool watched) {
    std::optional<eng::Vec2> start;
    if (eng::Widget* item = row(taskId)) {
        // When the row or its icon is missing, start stays empty and flyAward gets no position.
        if (eng::Node* icon = item->getChildByName("img_hb")) start = taskui::worldPos(*icon);
    }
    flyAward(start, award, taskId, savecoin, redpack, watched);
}

void TaskView::flyAward(std::optional<eng::Vec2> start, double award, int taskId, double savecoin,
                        double redpack, bool watched) {
    FlyAwardList list;
    auto add = [&](int kind, double count) {
        FlyAwardItem e;
        e.uiType = kind;
        e.count = count;
        e.startpos = start;
        list.push_back(std::move(e));
    };
    // Savings coins and red packets are added only when above zero, while the main award is added
    // whatever its amount.
    if (savecoin > 0) add(awards::flyKindOf("video.finish.savecoin"), savecoin);
    if (redpack > 0) add(awards::flyKindOf("video.finish.redpack"), redpack);
    // The main award: a claim's, or a video's cash coins (the same balance).
    static_assert(awards::balanceOf("eTask_msg.task_get_red") ==
                  awards::balanceOf("video.finish.cashcoin"));
    add(awards::flyKindOf("eTask_msg.task_get_red"), award);
    // A watched video also earns a fixed number of gold coins, except for task 1.
    if (watched && taskId > 1) add(EC_wPoskey::moneyCoins, EC_AdvAddGolCoin);
    tools::onLimitedTimeLayer(std::move(list));
}

void TaskView::dealTimer(int seconds) {
    eng::Widget* item = row(TaskDataMgr::kVideoTask);
    // The size is checked before indexing, as the task sits at its id less 1 in the list.
    if (!item || !list_ || list_->size() < std::size_t(TaskDataMgr::kVideoTask)) return;
    const DailyTask& task = (*list_)[TaskDataMgr::kVideoTask - 1];
    const bool counting = seconds > 0;
    taskui::setShown(item, "img_djs", counting);
    if (counting) taskui::setText(item, "img_djs.txt_djs", "00:" + taskui::twoDigits(seconds));
    taskui::setShown(item, "btn_undone", false);
    // While counting, the claim control and the done mark are both hidden. At zero exactly one of
    // them returns, depending on bReceive.
    taskui::setShown(item, "btn_receive", !counting && !task.bReceive);
    taskui::setShown(item, "sprite_ywc", !counting && task.bReceive);
}

void TaskView::goTo(int taskId) {
    // The speed-up event is sent before the list closes.
    if (auto kind = farmKind(taskId)) G::app().notify(kPlantsSpeed, *kind);
    closeUI();
}

void TaskView::closeUI() {
    closeView();
}

}  // namespace fw
