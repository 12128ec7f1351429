// The daily task list: the seven tasks of the day with their progress and reward. Tasks 1
// and 2 are paid by a rewarded video (task 2 ten times, ten seconds apart); the others are
// counted on the farm and claimed from the game server once complete. The list lives in the
// task manager: the screen redraws whenever the manager announces it.
#pragma once

#include <functional>
#include <optional>

#include "app/manager/AdsEvents.h"
#include "app/manager/TaskDataMgr.h"
#include "mvc/ViewBase.h"

namespace eng {
class ListView;
class Widget;
}  // namespace eng

namespace fw {

class TaskView : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.TaskView";
    static constexpr const char* kLayout = "popup/meirirenwu/renwuNode.csb";
    // The tasks paid by a video, and how far their reward sits further left.
    static constexpr int kVideoTasks = 2;
    static constexpr float kVideoRewardShift = 30;

    // Plays a rewarded video for the ad request; the outcome comes as "WatchGuangGao".
    using VideoPlayer = std::function<void(const eng::Json& request)>;

    TaskView(std::string name, std::string path);
    void onCreate(const EventArgs& args) override;

    // Keeps the list and draws every row anew.
    void refenshTask(DailyTasksRef list);
    // The row's control: the video of tasks 1 and 2, the claim of the others.
    void receive(int taskId);
    void sendInfo(int taskId);
    void watchAdv(int taskId);
    // Credits and flies a reward from the row.
    void flyAni(double award, int taskId, double savecoin, double redpack, bool watched);
    // Credits and flies a task's award from `start` (the screen's centre when absent).
    static void flyAward(std::optional<eng::Vec2> start, double award, int taskId, double savecoin,
                         double redpack, bool watched);
    // The countdown of the video task between two videos.
    void dealTimer(int seconds);
    void closeUI();
    // The go-to control of a task not yet complete.
    void goTo(int taskId);

    // The row of the task, or nullptr.
    eng::Widget* row(int taskId) const;
    // The ad request of a task's video.
    static eng::Json adRequest(int taskId);

    VideoPlayer playVideo;

  private:
    void drawRow(eng::Widget& item, const DailyTask& task);
    void onWatched(const NetReply& reply, const AdRequest& request);

    DailyTasksRef list_;
    eng::Widget* template_ = nullptr;
    eng::ListView* listView_ = nullptr;
};

}  // namespace fw
