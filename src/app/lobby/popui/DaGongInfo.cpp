/*
 * Lists work tasks with their progress of the day and runs the video or web page that completes
 * one. A start goes through playVideo_ or openPage_; once the video's report or the page's result
 * arrives, sendStep() tells the server, and stepDone() books the returned count in WorkDataMgr and
 * broadcasts the outcome. The window hears that broadcast like any other listener and refreshes
 * the row concerned. rows_ holds copies of the tasks extended with count and elapsed time, and
 * busy_ keeps a second start out while one is running.
 */
#include "app/lobby/popui/DaGongInfo.h"

#include "G.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/popui/FarmVideo.h"
#include "app/lobby/popui/TaskScreenParts.h"
#include "app/manager/AdsManager.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/TaskDataMgr.h"
#include "app/manager/WorkDataMgr.h"
#include "app/manager/WorkEvents.h"
#include "app/models/MainGame.h"
#include "app/tools/PopupAnimation.h"
#include "app/tools/Utilities.h"
#include "engine/platform/NativeBridge.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<DaGongInfo> registration(DaGongInfo::kPath);

using eng::Json;

constexpr const char* kListPath = "frame.list";
constexpr const char* kTemplatePath = "frame.item";
constexpr const char* kNotePath = "frame.note";
constexpr const char* kStart = "BtnStart";
constexpr const char* kBadge = "badge";
const eng::Color4B kAllDone{0, 160, 83, 255}, kUnderWay{255, 90, 0, 255};

constexpr auto alive = &eng::aliveAs<DaGongInfo>;

WorkDataMgr& work() {
    return G::MainGame().get<WorkDataMgr>();
}

std::int64_t num(const Json& item, const char* key) {
    return eng::json::getInt(item, key, 0);
}

// A missing cbType reads as 0 and so counts as a video.
bool isVideo(const Json& item) {
    return num(item, "cbType") == 0;
}

// A row without the named text is left as it is, and without a colour the text keeps its present
// one.
void setText(eng::Node& row, const char* name, const std::string& text,
             std::optional<eng::Color4B> color = std::nullopt) {
    if (auto* t = dynamic_cast<eng::Text*>(row.getChildByPath(name))) {
        t->setString(text);
        if (color) t->setTextColor(*color);
    }
}

void show(eng::Node& row, const char* name, bool on) {
    if (eng::Node* n = row.getChildByPath(name)) n->setVisible(on);
}

// Books a step: the count of today goes to the manager, then "WorkSuccess" or "WorkFaild".
// It runs whether the window is still open or not.
void stepDone(bool video, std::int64_t id, const std::optional<Json>& reply) {
    if (!reply) {
        G::app().notify(kWorkFaild);
        return;
    }
    // The count comes from the reply instead of being raised by one here, so the manager follows
    // the server.
    const int count = static_cast<int>(num(*reply, "count"));
    if (video) {
        work().setWorkVideCountByWorkID(id, count);
    } else {
        work().setWorkWebCountByWorkID(id, count);
    }
    G::app().notify(kWorkSuccess, *reply);
}

// Sends the step of a task after its video or page: the completions before this one.
void sendStep(bool video, const Json& item) {
    const std::int64_t id = num(item, "WorkID");
    // Read when the step is sent: for the third completion of a day the request carries 2.
    const int count =
        video ? work().getWorkVideCountByWorkID(id) : work().getWorkWebCountByWorkID(id);
    G::MainGame().get<TaskDataMgr>().WatchVideoFinish(
        "work", video ? "watch_video" : "watch_webpage", Json{{"id", id}, {"count", count}},
        [video, id](const std::optional<Json>& reply) { stepDone(video, id, reply); });
}

}  // namespace

// Both ways of running a task are held as functions, and onStart() calls whatever they hold; these
// are the defaults.
DaGongInfo::DaGongInfo(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)),
      playVideo_(minigame::advertFlow()),
      openPage_([](const Json& task, std::function<void(const Json&)> done) {
          tools::interactiveAd(task, std::move(done));
      }) {
    RESOURCE_FILENAME = kLayout;
    handle("removeM", [this](const HandlerCall&) { removeM(); });
}

void DaGongInfo::onCreate(const EventArgs& args) {
    const Json kind = args.json(2);
    // Anything but the number Pages, a missing argument included, opens the video list.
    kind_ = kind.is_number() && kind.get<int>() == Pages ? Pages : Videos;
    // The layout's own row serves as the pattern: it is hidden here, and build() makes its clones
    // visible again.
    if (eng::Node* item = getResourceNode()->getChildByPath(kTemplatePath)) {
        item->setVisible(false);
        template_ = item->self();
    }
    show(*getResourceNode(), "frame.head0", kind_ == Videos);
    show(*getResourceNode(), "frame.head1", kind_ == Pages);
    // For Pages rows_ stays empty, which makes build() show the note set below.
    if (kind_ == Videos) {
        for (const Json& item : work().getVideoData()) rows_.push_back(itemRow(item));
    }
    setText(*getResourceNode(), kNotePath, kind_ == Pages ? kNoPages : "");
    build();

    // Adverts and requests can outlast the window, so the listeners hold it weakly and check it
    // before use.
    std::weak_ptr<eng::Node> weak = weak_from_this();
    connections.push_back(G::app().on(kWorkSuccess, [weak](const Json& reply) {
        if (auto* v = alive(weak)) v->onSuccess(reply);
    }));
    connections.push_back(G::app().on(kWorkFaild, [weak] {
        if (alive(weak)) G::app().showFadeOnTop(std::string(kFailed));
    }));
    connections.push_back(G::app().on(kPassTime, [weak] {
        if (auto* v = alive(weak)) v->onTick();
    }));
    connections.push_back(
        G::app().on(kWatchGuangGao, [weak](const NetReply& reply, const AdRequest& request) {
            if (auto* v = alive(weak)) v->onWatched(reply, request);
        }));
}

void DaGongInfo::onEnterTransitionFinish() {
    tools::viewScaleAction(getResourceNode()->getChildByName("frame"));
}

// Works on a copy, so the added fields do not reach the manager's own task data.
Json DaGongInfo::itemRow(const Json& item) const {
    Json row = item;
    const std::int64_t id = num(item, "WorkID");
    if (isVideo(item)) {
        row["CompletedNum"] = work().getWorkVideCountByWorkID(id);
        const int past = work().getWorkVideoPastTimeByWorkdID(id);
        // Without a completion the task has long cooled down.
        row["CompletedTime"] = past < 0 ? kCoolDown + 1 : past;
    } else {
        row["CompletedNum"] = work().getWorkWebCountByWorkID(id);
        row["CompletedTime"] = 0;
    }
    return row;
}

void DaGongInfo::build() {
    auto* list = dynamic_cast<eng::ListView*>(getResourceNode()->getChildByPath(kListPath));
    if (!list) return;
    list->setScrollBarEnabled(false);
    // Emptied first, so that building again does not double the rows.
    list->removeAllItems();
    show(*getResourceNode(), kNotePath, rows_.empty());
    if (!template_) return;
    for (const Json& item : rows_) {
        eng::NodePtr row = template_->clone();
        row->setVisible(true);
        // The name is the key rowOf() searches by: task 7 becomes "row7".
        row->setName("row" + std::to_string(num(item, "WorkID")));
        fillRow(*row, item);
        list->pushBackCustomItem(row);
    }
}

eng::Node* DaGongInfo::rowOf(std::int64_t workId) const {
    auto* list = dynamic_cast<eng::ListView*>(getResourceNode()->getChildByPath(kListPath));
    return list ? list->getChildByName("row" + std::to_string(workId)) : nullptr;
}

// The pointer leads into rows_ and holds just until that vector changes; an unknown id gives
// nullptr.
Json* DaGongInfo::itemOf(std::int64_t workId) {
    for (Json& item : rows_)
        if (num(item, "WorkID") == workId) return &item;
    return nullptr;
}

void DaGongInfo::fillRow(eng::Node& row, const Json& item) {
    const std::int64_t done = num(item, "CompletedNum");
    const std::int64_t day = num(item, "DayNum");
    // Reaching the day's number finishes the task: 2 of 5 shows "(2/5)" with a start button, 5 of
    // 5 shows the done mark instead.
    const bool allDone = done >= day;
    setText(row, "title", eng::json::getString(item, "WorkName"));
    setText(row, "desc", eng::json::getString(item, "szDesc") + "最高奖励20结晶");
    setText(row, "progress", "(" + std::to_string(done) + "/" + std::to_string(day) + ")",
            allDone ? kAllDone : kUnderWay);
    show(row, "progress", isVideo(item));
    show(row, "progressCap", isVideo(item));
    show(row, "BtnGet", false);
    show(row, "done", allDone);
    const std::int64_t id = num(item, "WorkID");
    if (auto* start = dynamic_cast<eng::Widget*>(row.getChildByName(kStart))) {
        start->setVisible(!allDone);
        start->setEnabled(true);
        // The listener keeps the id, not the item, so a tap looks up the row's current data.
        std::weak_ptr<eng::Node> weak = weak_from_this();
        start->addClickEventListener([weak, id](eng::Node*) {
            if (auto* v = alive(weak)) v->onStart(id);
        });
    }
    show(row, kBadge, false);
    // With a cool-down of 30 seconds and 12 past, 18 remain. This comes last because the countdown
    // overrides the button and badge states set above.
    const std::int64_t left = kCoolDown - num(item, "CompletedTime");
    if (done > 0 && !allDone && left > 0) showCountdown(row, static_cast<int>(left));
}

// Puts the badge with the seconds in place of the start button; nothing shows the button.
void DaGongInfo::showCountdown(eng::Node& row, std::optional<int> seconds) {
    const bool cooling = seconds && *seconds > 0;
    if (auto* start = dynamic_cast<eng::Widget*>(row.getChildByName(kStart))) {
        start->setVisible(!cooling);
        start->setEnabled(!cooling);
    }
    show(row, kBadge, cooling);
    if (cooling) setText(row, "badge.time", std::to_string(*seconds));
}

void DaGongInfo::onTick() {
    if (kind_ != Videos) return;
    for (const Json& item : rows_) {
        const std::int64_t done = num(item, "CompletedNum");
        // Finished rows must be skipped: showCountdown() without seconds would bring their start
        // button back. Rows without a completion have nothing to count down.
        if (done <= 0 || done >= num(item, "DayNum")) continue;
        eng::Node* row = rowOf(num(item, "WorkID"));
        if (!row) continue;
        // The elapsed time is asked of the manager afresh, since CompletedTime in rows_ does not
        // advance between refreshes.
        const int past = work().getWorkVideoPastTimeByWorkdID(num(item, "WorkID"));
        if (past >= 0 && past <= kCoolDown) {
            showCountdown(*row, kCoolDown - past);
        } else {
            showCountdown(*row, std::nullopt);
        }
    }
}

void DaGongInfo::onStart(std::int64_t workId) {
    tools::playPressButtonSound();
    if (busy_) return;
    Json* found = itemOf(workId);
    if (!found) return;
    // A copy, because the callbacks below run later, when the entry in rows_ may have changed or
    // gone.
    const Json item = *found;
    std::weak_ptr<eng::Node> weak = weak_from_this();
    if (isVideo(item)) {
        // Set before the call, so that a callback that runs at once leaves the flag cleared.
        busy_ = true;
        Json fields = farmvideo::rewardPlacement();
        fields["types"] = AdsManager::AdsType::e_RewardVideo;
        fields["uiType"] = kRoleWork;
        fields["adv_id"] = 0;
        fields["extension_type"] = kExtensionType;
        fields["extension"] = workId;
        // The task travels with the request; onWatched() takes it back from there to know which
        // step to send.
        fields["data"] = item;
        // The end of the flow just frees the window for another start. The step is sent from
        // onWatched(), when the video's report arrives.
        playVideo_(fields, [weak](bool) {
            if (auto* v = alive(weak)) v->busy_ = false;
        });
        return;
    }
    // A page is opened only at a well-formed web address.
    const std::string url = eng::json::getString(item, "WorkUrl");
    if (!eng::NativeBridge::isWebAddress(url)) {
        G::app().showFadeOnTop(std::string(kBadAddress));
        return;
    }
    busy_ = true;
    openPage_(Json{{"WorkUrl", url}, {"time", kPageSeconds}}, [weak, item](const Json& result) {
        if (auto* v = alive(weak)) v->busy_ = false;
        // Result 0 counts as a completed page. This stands outside the window check, so the step
        // is sent even if the window was closed meanwhile.
        if (result == 0) sendStep(false, item);
    });
}

void DaGongInfo::onWatched(const NetReply& reply, const AdRequest& request) {
    // Only this window's requests: the work's role with a work item.
    if (farmvideo::roleOf(request) != kRoleWork || !request->contains("data")) return;
    const Json item = (*request)["data"];
    if (!item.is_object()) return;
    // A failed report ends here with its message, and no step is sent for the task.
    if (!reply.data || !reply.data->is_object()) {
        taskui::toastFailure(reply);
        return;
    }
    const std::int64_t hardWork = eng::json::getInt(*reply.data, "newhardwork", 0);
    if (hardWork > 0) {
        G::app().showFadeOnTop("打工获得勤劳值 = " + std::to_string(hardWork), kHardWorkHold);
    }
    // Sent whether or not the report brought hard work, since the step counts the video itself.
    sendStep(true, item);
}

void DaGongInfo::onSuccess(const Json& reply) {
    const std::int64_t crystal = num(reply, "crystal");
    if (crystal > 0) {
        BaseDataMgr& base = G::BaseDataMgr();
        // The reply carries the new total, so the gain must be worked out before the update: 100
        // held and 120 replied shows +20.
        const std::int64_t gain = crystal - base.getCrystal();
        base.updateCrystal(crystal);
        G::app().notify(kUpdateCrystal);
        G::app().showFadeOnTop("获得结晶奖励+" + std::to_string(gain));
    }
    const std::int64_t id = num(reply, "id");
    Json* item = itemOf(id);
    // A task that is not in this list still had its crystals booked above; there is just no row to
    // refresh.
    if (!item) return;
    (*item)["CompletedNum"] = num(reply, "count");
    (*item)["CompletedTime"] = 0;
    if (kind_ != Videos) return;
    // With the elapsed time back at 0, a task not yet finished for the day starts its full
    // countdown here.
    if (eng::Node* row = rowOf(id)) fillRow(*row, *item);
}

void DaGongInfo::removeM() {
    // Disconnected first, so that events raised by the closing callback no longer reach this
    // window.
    connections.clear();
    tools::playPressButtonSound();
    // Moved out before the call so that it runs once; the reset below is needed because a
    // moved-from function is not guaranteed to be empty.
    if (auto closed = std::move(onClosed_)) closed();
    onClosed_ = {};
    closeView();
}

}  // namespace fw
