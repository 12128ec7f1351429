// The change of the server day, run by the lobby tick each time a whole second has gathered:
// today's video counts, the daily tasks, the per-day local hints and the manor's daily data
// start afresh, the base record is asked for again, and "needZeroRefresh" tells the open
// screens.
#pragma once

namespace fw {

class BaseDataMgr;
class LocalSettings;
class ManorDataMgr;
class TaskDataMgr;

class DayChange {
  public:
    DayChange(BaseDataMgr& base, TaskDataMgr& tasks, LocalSettings& local, ManorDataMgr& manor)
        : base_(base), tasks_(tasks), local_(local), manor_(manor) {}

    // The change over the managers of the running game object.
    static DayChange ofGame();

    // Runs the change when the current server time counts one; true when it ran.
    bool check();
    // The steps of a change, in order.
    void run();

  private:
    BaseDataMgr& base_;
    TaskDataMgr& tasks_;
    LocalSettings& local_;
    ManorDataMgr& manor_;
};

}  // namespace fw
