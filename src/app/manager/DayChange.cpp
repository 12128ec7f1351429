/*
 * Carries out the daily reset over four managers held by reference. check asks the base manager
 * whether the server day has changed and only then calls run, which clears the daily data, stores
 * the new day and announces it.
 */
#include "app/manager/DayChange.h"

#include "G.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/DataEvents.h"
#include "app/manager/LocalSettings.h"
#include "app/manager/ManorDataMgr.h"
#include "app/manager/TaskDataMgr.h"
#include "app/models/MainGame.h"
#include "mvc/AppBase.h"
#include "mvc/Bus.h"

namespace fw {

DayChange DayChange::ofGame() {
    auto& game = G::MainGame();
    return DayChange(game.get<BaseDataMgr>(), game.get<TaskDataMgr>(), G::LocalData(),
                     game.get<ManorDataMgr>());
}

bool DayChange::check() {
    if (!base_.isDayChange()) return false;
    run();
    return true;
}

void DayChange::run() {
    const auto today = base_.today();
    base_.clearTodayWatchVideo();
    tasks_.refreshTaskdata();
    local_.resetYesterdayData();
    manor_.resetByWeeHours();
    base_.reqRefreshBaseData();
    base_.resetOtherDayData();
    base_.curDay = today;
    base_.signInTipCount.reset();
    base_.cashCowInfo = {{"count", 0}};
    // Raised last, so a listener that reads the managers finds the counters cleared and curDay
    // already moved on.
    bus::notify(kNeedZeroRefresh);
}

}  // namespace fw
