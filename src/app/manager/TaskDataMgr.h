// The data manager of daily and long tasks and the piggy bank. (Least form until it is built.)
#pragma once

namespace fw {

class TaskDataMgr {
public:
    static constexpr const char* kName = "TaskDataMgr";
};

}  // namespace fw
