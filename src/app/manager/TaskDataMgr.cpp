/*
 * Counts progress in two task lists and mirrors them to the server's store. A download reply lays
 * the stored rows over fresh defaults and notes in the list's gate whose read it was; uploads pass
 * mayUpload, so a download has to come before changes can be stored. The list getters and the
 * steps that change a row first compare the owner with the current player and go back to defaults
 * when they differ. The lucky wheel keeps a separate count, which server replies correct.
 */
#include "app/manager/TaskDataMgr.h"

#include <algorithm>
#include <cmath>

#include "Log.h"
#include "mvc/Bus.h"

namespace fw {

using eng::Json;

namespace {

// A stored count: nearest whole number, a half upwards.
std::optional<int> storedCount(const Json& entry, const char* key) {
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_number()) return std::nullopt;
    return static_cast<int>(std::floor(it->get<double>() + 0.5));
}

std::optional<bool> storedFlag(const Json& entry, const char* key) {
    auto it = entry.find(key);
    if (it == entry.end()) return std::nullopt;
    if (it->is_boolean()) return it->get<bool>();
    if (it->is_number()) return it->get<double>() != 0;
    return std::nullopt;
}

// The stored list of a download, or nullptr when there is none (or it is no list).
const Json* storedList(const records::Download& d) {
    return d.stored() && d.value.is_array() ? &d.value : nullptr;
}

const Json* entryAt(const Json& list, std::size_t i) {
    return i < list.size() && list[i].is_object() ? &list[i] : nullptr;
}

}  // namespace

TaskDataMgr::TaskDataMgr()
    : taskCfg_(std::make_shared<DailyTaskList>(taskTables::dailyTasks())),
      longTaskCfg_(std::make_shared<LongTaskList>(taskTables::longTasks())) {}

bool TaskDataMgr::mayUpload(const Gate& gate, const char* record) const {
    if (reviewMode()) return false;
    if (gate.open(uid())) return true;
    log("task record not uploaded: it was not read for this player in this login", record);
    return false;
}

void TaskDataMgr::WatchVideoFinish(std::string_view group, std::string_view cmd,
                                   const eng::Json& request, StepDone done) {
    send(group, cmd, request, [done = std::move(done)](const NetReply& reply) {
        if (!done) return;
        if (reply.data && reply.data->is_object()) {
            done(*reply.data);
        } else {
            done(std::nullopt);
        }
    });
}

// ---- the lucky wheel

namespace {

// The spins left of a wheel reply, when it carries them.
std::optional<int> spinsLeft(const NetReply& reply) {
    // A reply without a today_surplus object gives nothing, and the callers then leave count as it
    // was; an object without molecule counts as 0.
    if (!links::hasData(reply) || !reply.data->is_object()) return std::nullopt;
    const Json surplus = reply.data->value("today_surplus", Json());
    if (!surplus.is_object()) return std::nullopt;
    return static_cast<int>(eng::json::getNumber(surplus, "molecule", 0));
}

}  // namespace

void TaskDataMgr::refreshLuck() {
    send("task", "luck_info", Json::object(), life_.bind([this](const NetReply& reply) {
        if (auto left = spinsLeft(reply)) count = *left;
        bus::notify(kLuckCDTime);
    }));
}

void TaskDataMgr::addLuckSlotdata() {
    // The count falls before the server answers and stops at 0. From 3 it becomes 2 at once, and a
    // reply carrying the spins left then overwrites that.
    count = std::max(0, count - 1);
    send("task", "luck_spin", Json::object(), life_.bind([this](const NetReply& reply) {
        if (auto left = spinsLeft(reply)) count = *left;
        // Refused as spent: none left today.
        if (reply.errCode() == kLuckNoneLeft) count = 0;
        bus::notify(kLuckCDTime);
    }));
}

void TaskDataMgr::upload(const char* record, const Json& value, std::function<void()> replied) {
    // replied runs whatever the answer holds, so the refresh events tell that a reply came, not
    // that the record was stored.
    send("data", "upload", records::uploadRequest(record, uid(), value),
         life_.bind([replied = std::move(replied)](const NetReply&) { replied(); }));
}

// ---- daily tasks

void TaskDataMgr::initTask() {
    taskCfg_ = std::make_shared<DailyTaskList>(taskTables::dailyTasks());
}

void TaskDataMgr::followDailyOwner() {
    // On a change of player the gate forgets its read, so uploads stay blocked until a download is
    // noted for the new one. The first call counts as a change too, since no uid is held yet.
    if (!dailyGate_.changeOwner(uid())) return;
    initTask();
    taskreshtime = 0;
}

DailyTasksRef TaskDataMgr::getTaskCfg() {
    followDailyOwner();
    return taskCfg_;
}

std::pair<int, int> TaskDataMgr::GetTaskGitData() {
    const DailyTasksRef tasks = getTaskCfg();
    if (!tasks) return {0, 0};
    int done = 0;
    for (const DailyTask& t : *tasks) done += t.bReceive ? 1 : 0;
    return {done, static_cast<int>(tasks->size())};
}

DailyTask* TaskDataMgr::dailyRow(int taskId) {
    followDailyOwner();
    for (DailyTask& t : *taskCfg_) {
        if (t.id == taskId) return &t;
    }
    log("no daily task", taskId);
    return nullptr;
}

void TaskDataMgr::initTaskdata(const NetReply& reply) {
    initTask();
    taskreshtime = 0;
    const auto d = records::readDownload(reply);
    // The owner is noted before the early return, so a list left at its defaults also belongs to
    // this player.
    dailyGate_.note(d, uid());
    const Json* list = storedList(d);
    if (!list) return;
    // sendTaskdata puts the time behind the task rows, hence the look at the last entry.
    if (!list->empty() && list->back().is_object()) {
        taskreshtime = eng::json::getNumber(list->back(), "taskreshtime");
    }
    for (std::size_t i = 0; i < taskCfg_->size(); ++i) {
        const Json* entry = entryAt(*list, i);
        // Rows are matched by position. If fewer rows were stored, the time entry falls on a task;
        // it has neither key, so that task keeps its defaults.
        if (!entry) continue;
        DailyTask& t = (*taskCfg_)[i];
        t.currNum = storedCount(*entry, "currNum").value_or(t.currNum);
        t.bReceive = storedFlag(*entry, "bReceive").value_or(t.bReceive);
    }
}

void TaskDataMgr::sendTaskdata() {
    if (!mayUpload(dailyGate_, kDailyRecord)) return;
    Json value = Json::array();
    for (const DailyTask& t : *taskCfg_) {
        value.push_back({{"currNum", t.currNum}, {"bReceive", t.bReceive}});
    }
    value.push_back({{"taskreshtime", serverTime()}});
    // The event hands out the list held when the reply arrives, which may be newer than the one
    // uploaded.
    upload(kDailyRecord, value, [this] { bus::notify(kTaskProgress, DailyTasksRef(taskCfg_)); });
}

void TaskDataMgr::addTaskNum(int taskId) {
    DailyTask* t = dailyRow(taskId);
    if (!t || t->complete()) return;
    ++t->currNum;
    // taskreceive uploads on its own, so returning here avoids a second upload for the same step.
    if (taskId == 1 || (taskId == kVideoTask && t->complete())) return taskreceive(taskId);
    sendTaskdata();
}

void TaskDataMgr::taskreceive(int taskId) {
    DailyTask* t = dailyRow(taskId);
    if (!t || !t->complete()) return;
    t->bReceive = true;
    sendTaskdata();
}

void TaskDataMgr::refreshTaskdata() {
    getJubaopenDate();
    initTask();
    sendTaskdata();
    // Sent directly because the event of the upload waits for a reply, and does not come at all
    // when the gate is closed.
    bus::notify(kTaskProgress, DailyTasksRef(taskCfg_));
    bus::notify(kUpClickin);
}

void TaskDataMgr::taskSetTimer(int taskId) {
    DailyTask* t = dailyRow(taskId);
    if (!t || t->complete()) return;
    taskTmier = kVideoWaitSeconds;
    bStartTimer = true;
}

void TaskDataMgr::taskWatchTimer() {
    if (!bStartTimer) return;
    --taskTmier;
    // Notified before the stop, so listeners also see 0: from 10 the steps report 9 down to 0, and
    // the tenth clears the flag.
    bus::notify(kTaskTimer, taskTmier);
    if (taskTmier <= 0) bStartTimer = false;
}

// ---- long tasks

void TaskDataMgr::followLongOwner() {
    if (longGate_.changeOwner(uid())) *longTaskCfg_ = taskTables::longTasks();
}

const LongTaskList& TaskDataMgr::getlongTaskCfg() {
    followLongOwner();
    return *longTaskCfg_;
}

const LongTask* TaskDataMgr::getCurrLongTaskData() {
    followLongOwner();
    for (const LongTask& t : *longTaskCfg_) {
        if (!t.bReceive) return &t;
    }
    return nullptr;
}

void TaskDataMgr::initLongTask(const NetReply& reply) {
    *longTaskCfg_ = taskTables::longTasks();
    const auto d = records::readDownload(reply);
    longGate_.note(d, uid());
    const Json* list = storedList(d);
    if (!list) return;
    for (std::size_t i = 0; i < longTaskCfg_->size(); ++i) {
        // A stored goal at 5 of 5, finished and not received, opens again if its total is now 8;
        // one already received keeps its finished flag.
        LongTask& t = (*longTaskCfg_)[i];
        if (const Json* entry = entryAt(*list, i)) {
            t.bFinsh = storedFlag(*entry, "bFinsh").value_or(t.bFinsh);
            t.currNum = storedCount(*entry, "currNum").value_or(t.currNum);
            t.bReceive = storedFlag(*entry, "bReceive").value_or(t.bReceive);
        }
        // A goal whose total was raised since it was stored is open again.
        if (t.bFinsh && !t.bReceive) t.bFinsh = t.currNum >= t.total;
    }
}

// Without collect, or without a kind, the matching rows advance together. A row at 4 of 5 becomes
// 5 and is finished, and further calls leave it at 5.
void TaskDataMgr::setLongTask(int id, std::optional<int> kind, bool collect) {
    followLongOwner();
    bool matched = false;
    bool collected = false;
    for (LongTask& t : *longTaskCfg_) {
        if (t.cid != id) continue;
        matched = true;
        // matched is set before this test, so an id found only with another kind still leads to an
        // upload.
        if (kind && t.ctype != *kind) continue;
        if (kind && collect) {
            // A collection pays the one goal on show: the first finished one not received.
            if (!collected && t.bFinsh && !t.bReceive) collected = t.bReceive = true;
            continue;
        }
        if (t.currNum < t.total) ++t.currNum;
        if (t.currNum >= t.total) t.bFinsh = true;
    }
    if (matched) UPLongTask();
}

void TaskDataMgr::UPLongTask() {
    if (!mayUpload(longGate_, kLongRecord)) return;
    Json value = Json::array();
    for (const LongTask& t : *longTaskCfg_) {
        // The rows carry no id and initLongTask reads them back by position, so reordering the
        // table would give stored progress to the wrong goals.
        value.push_back({{"bFinsh", t.bFinsh}, {"currNum", t.currNum}, {"bReceive", t.bReceive}});
    }
    upload(kLongRecord, value,
           [this] { bus::notify(kLongTaskRefresh, LongTasksRef(longTaskCfg_)); });
}

}  // namespace fw
