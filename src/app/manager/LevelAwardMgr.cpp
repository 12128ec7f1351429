/*
 * Loads the level awards from a record and works out the red dot from them. Awards are taken as
 * collected in list order, so the first awardStep entries count as done.
 */
#include "app/manager/LevelAwardMgr.h"

#include <cmath>

#include "G.h"
#include "app/manager/BaseDataMgr.h"
#include "app/models/MainGame.h"

namespace fw {

// Gives level 0 while there is no frame or main game, so the dot can be asked for early.
LevelAwardMgr::LevelAwardMgr()
    : playerLevel(
          [] { return G::hasFrame() && G::frame().mainGame ? G::BaseDataMgr().getLevel() : 0; }) {}

void LevelAwardMgr::reset() {
    awardStep = 0;
    awardInfo.clear();
}

void LevelAwardMgr::setLevelAwardInfo(const eng::Json& record) {
    awardInfo.clear();
    const eng::Json info = record.is_object() ? record.value("info", eng::Json()) : eng::Json();
    for (const eng::Json& entry : info.is_array() ? info : eng::Json::array()) {
        Award a;
        // Rounds to the nearest whole level: 4.5 becomes 5.
        a.need_level =
            static_cast<int>(std::floor(eng::json::getNumber(entry, "need_level") + 0.5));
        awardInfo.push_back(a);
    }
    awardStep = static_cast<int>(eng::json::getInt(record, "receive_step"));
}

bool LevelAwardMgr::getIsShowRed() {
    const int level = playerLevel ? playerLevel() : 0;
    bool open = false;
    for (std::size_t i = 0; i < awardInfo.size(); ++i) {
        Award& a = awardInfo[i];
        a.isDone = static_cast<int>(i + 1) <= awardStep;
        if (!a.isDone && level >= a.need_level) open = true;
    }
    // With 2 awards collected and needed levels 3, 5 and 8, level 6 shows no dot and level 8 does.
    return level > awardStep && open;
}

}  // namespace fw
