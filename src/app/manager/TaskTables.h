// The fixed rows of the task manager: the seven daily tasks, the long-task chain and the
// table of pass tasks. Each call hands out fresh rows in their starting state.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace fw {

// One daily task. `title` may hold "%d" twice (progress, total), `describe` once (what is
// missing); the task screen fills them.
struct DailyTask {
    int id = 0;
    std::string title;
    std::string describe;
    int totalNum = 0;
    int currNum = 0;
    std::string reward;
    bool bReceive = false;

    bool complete() const { return currNum >= totalNum; }
};

// One goal of the long-task chain. `cid` is a crop, animal or fish id, an order level or a
// dish id, by `ctype` (EC_LongTaskType).
struct LongTask {
    int id = 0;
    int cid = 0;
    int ctype = 0;
    std::string title;
    std::string name;
    int total = 0;
    int reward = 0;
    int currNum = 0;
    bool bFinsh = false;
    bool bReceive = false;
};

// A row of the pass-task table, which the server counts; nothing reads it.
struct PassTask {
    int id;
    const char* name;
    int top;
    const char* curcount;
    int eSource;
};

using DailyTaskList = std::vector<DailyTask>;
using LongTaskList = std::vector<LongTask>;

namespace taskTables {

// The seven daily tasks, ids 1 to 7, at progress 0 and not received.
DailyTaskList dailyTasks();
// The long-task chain in chain order, every row open.
LongTaskList longTasks();
const std::vector<PassTask>& passTasks();

}  // namespace taskTables

}  // namespace fw
