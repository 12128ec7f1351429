// The data manager of the farm save. (Least form until the farm is built: the save and the
// reset that saves.)
#pragma once

#include "Log.h"

namespace fw {

class GDataMgr {
  public:
    static constexpr const char* kName = "GDataMgr";
    // True while the farm's new-player guide runs (a sowing is then ripe at once).
    bool _isGuide = false;
    // Saves the farm record. (Nothing to save until the farm exists.)
    void saveData() {}
    // Saves the farm record on leaving the lobby side.
    void reset() {
        log("退出登录存数据！！！！！！！！");
        saveData();
    }
};

}  // namespace fw
