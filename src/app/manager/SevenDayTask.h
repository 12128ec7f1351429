// The seven-day task of new players, as the base record holds it: the server's record and,
// derived from it, each day's tasks with their states, the number of award stages and the
// stages claimed. Days, task kinds and stages count from 1. Screens read the model and ask
// whether a red dot is due.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "app/manager/ServerLinks.h"
#include "engine/base/Json.h"

namespace fw {

struct SevenTaskEntry {
    enum State { Claimed = 1, Claimable = 2, NotDone = 3 };
    // The task kind, 1 to 4.
    int index = 0;
    int needNum = 0;
    // Progress in percent that a claim adds.
    int rate = 0;
    int getState = NotDone;
};

struct SevenTaskDay {
    // One entry per kind that has a task that day, in kind order.
    std::vector<SevenTaskEntry> tasks;
    // The day has a claimable task and has been reached.
    bool isHaveGet = false;
};

struct SevenTaskTab {
    // The server's record (`info` of `new_task`) as it came, counts raised locally.
    eng::Json record;
    std::vector<SevenTaskDay> taskCfg;
    int awardNum = 1;
    // 1 for each claimed award stage.
    std::array<int, 4> haveState{};
};

class SevenDayTask {
  public:
    // The kinds that the client itself counts.
    static constexpr int kSignInKind = 1;
    static constexpr int kTurntableKind = 3;

    virtual ~SevenDayTask() = default;

    // Nothing until the first reply.
    std::optional<SevenTaskTab> sevenTaskTab;

    // Asks the server for the record; a reply with data builds the model, then
    // "refreshSevenData".
    void requestNewSevenData();
    void setNewSevenData(const eng::Json& record);
    // Counts one more of a kind; tasks of the days reached may become claimable.
    void addSevenTaskNum(int kind);
    // Some day reached has a claimable task.
    bool backSevenTaskRedTip() const;
    // Every award stage is claimed (also when there is no model).
    bool backSevenTaskIsFinish() const;
    // The day has a task not done yet.
    bool backSevenTaskOnePoint(int day) const;

  protected:
    void resetSevenTask() { sevenTaskTab.reset(); }
    // Sends `info` of `new_task`.
    virtual int sendSevenDayInfo(links::ReplyFn done) = 0;

  private:
    links::Lifetime life_;
};

}  // namespace fw
