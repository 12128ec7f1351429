// The task manager: the seven daily tasks, the long-task chain, (TaskSignIn) the thirty-day
// sign-in with the phone credit, and (TaskRewards) the piggy bank, the clock-in steps and the
// cash-coin requests.
//
// The tasks belong to the player who is logged in. Each login applies that player's
// stored records over fresh defaults, so nothing of a player who played before on the
// device stays; a record whose read failed in this login is never uploaded over, and
// neither is one read for another player (the stored progress would be lost).
//
// Screens keep the lists they are handed: the daily list is replaced whole by the new-day
// reset (the events hand out the new one); the rows of the chain change in place.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/manager/PlayerRecords.h"
#include "app/manager/TaskEvents.h"
#include "app/manager/TaskSignIn.h"
#include "app/manager/TaskTables.h"
#include "app/network/NetReply.h"

namespace fw {

class TaskDataMgr : public TaskSignIn {
  public:
    static constexpr const char* kName = "TaskDataMgr";
    // The records in the server's key-value store.
    static constexpr const char* kDailyRecord = "task";
    static constexpr const char* kLongRecord = "ltask";
    // The task whose videos wait a countdown between them, and its length.
    static constexpr int kVideoTask = 2;
    static constexpr int kVideoWaitSeconds = 10;

    TaskDataMgr();

    // A game or work step that follows a watched video: sends the command of the catalogue
    // with the request and calls back once with the reply's data, or with nothing when it
    // failed.
    using StepDone = std::function<void(const std::optional<eng::Json>& data)>;
    void WatchVideoFinish(std::string_view group, std::string_view cmd, const eng::Json& request,
                          StepDone done);

    // ---- what the reward flight reads
    int onLimitedTimeType = 5;
    std::string red = "public/icon_pack.png";
    std::string yB = "public/icon_gold.png";
    std::string moneyCoins = "public/icon_coin.png";
    std::string rank = "public/icon_jf.png";
    // Set by the reward popup and the ad-play flow; nothing reads it.
    bool needaddejectCD = false;

    // ---- daily tasks
    // Server time stored with the last downloaded daily record (seconds; 0 without one).
    double taskreshtime = 0;
    // The countdown between two videos of the video task.
    int taskTmier = kVideoWaitSeconds;
    bool bStartTimer = false;

    // A new daily list of the seven tasks at 0, not received.
    void initTask();
    DailyTasksRef getTaskCfg();
    // The download reply of the daily record: applied over fresh defaults.
    void initTaskdata(const NetReply& reply);
    // Uploads the daily record; its reply emits "TaskProgress".
    void sendTaskdata();
    // Advances a task by one; the first task is received at once, the video task when
    // complete.
    void addTaskNum(int taskId);
    // Marks a complete task received and uploads.
    void taskreceive(int taskId);
    // The new-day reset: the piggy bank asked anew, a new list at 0, uploaded, then
    // "TaskProgress" (the new list) and "upClickin".
    void refreshTaskdata();
    // Starts the countdown between two videos of a task that is not complete.
    void taskSetTimer(int taskId);
    // One step of the countdown: "TaskTimer" with the seconds left.
    void taskWatchTimer();
    // The daily tasks received today and the tasks in all.
    std::pair<int, int> GetTaskGitData();

    // ---- the lucky wheel
    // Spins left today, as the server last counted them.
    int count = 0;
    static constexpr std::int64_t kLuckNoneLeft = 0xa0;
    // Asks the server for the day's spins; "luckCDTime" once they are known.
    void refreshLuck();
    // A spin after a granted video: one spin fewer at once, and the server counts it (its
    // answer sets the spins left).
    void addLuckSlotdata();

    // ---- long tasks
    const LongTaskList& getlongTaskCfg();
    // The first row not received, or nullptr when every row is.
    const LongTask* getCurrLongTaskData();
    // The download reply of the long-task record: applied over fresh defaults.
    void initLongTask(const NetReply& reply);
    // Advances every row counting `id` (of the kind, when given) by one; with `collect`
    // and a kind, marks the finished row of that id and kind received instead.
    void setLongTask(int id, std::optional<int> kind = std::nullopt, bool collect = false);
    // Uploads the chain; its reply emits "longTaskRefresh".
    void UPLongTask();

  private:
    // Whether a record may be uploaded: read in this login, for this very player.
    struct Gate {
        RecordGate read;
        std::optional<std::int64_t> uid;
        void note(const records::Download& d, std::int64_t who) {
            read.noteRead(d);
            uid = who;
        }
        bool open(std::int64_t who) const { return read.mayUpload() && uid == who; }
        // True when the lists were another player's: they are then that player's no more.
        bool changeOwner(std::int64_t who) {
            if (uid == who) return false;
            read.forget();
            uid = who;
            return true;
        }
    };

    // The lists belong to the player they were read for. Another player who logged in
    // without handing a read on (a failed download) finds the defaults, not the tasks of
    // the one before.
    void followDailyOwner();
    void followLongOwner();

    DailyTask* dailyRow(int taskId);
    bool mayUpload(const Gate& gate, const char* record) const;
    void upload(const char* record, const eng::Json& value, std::function<void()> replied);

    std::shared_ptr<DailyTaskList> taskCfg_;
    std::shared_ptr<LongTaskList> longTaskCfg_;
    Gate dailyGate_;
    Gate longGate_;
};

}  // namespace fw
