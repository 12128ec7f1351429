#include "app/manager/TaskDataMgr.h"

namespace fw {

void TaskDataMgr::AddJubaopenDate(double amount) {
    if (!jubaopenData.is_object()) return;
    const eng::Json& saved = jubaopenData["save_cash"];
    double current = saved.is_number() ? saved.get<double>() : 0.0;
    jubaopenData["save_cash"] = current + amount;
}

}  // namespace fw
