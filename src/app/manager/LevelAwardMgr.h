// The steps of the rewards paid on reaching player levels, and whether the lobby should
// show a red dot for them. Nothing fills it yet; it starts empty at every login.
#pragma once

#include <functional>
#include <vector>

#include "engine/base/Json.h"

namespace fw {

class LevelAwardMgr {
  public:
    static constexpr const char* kName = "LevelAwardMgr";

    struct Award {
        // The player level that unlocks the award.
        int need_level = 0;
        bool isDone = false;
    };

    LevelAwardMgr();

    // How many awards the player has collected.
    int awardStep = 0;
    std::vector<Award> awardInfo;
    // The player's level; the base record's by default.
    std::function<int()> playerLevel;

    void reset();
    // {info: [{need_level}...], receive_step}.
    void setLevelAwardInfo(const eng::Json& record);
    int getAwardStep() const { return awardStep; }
    void setAwardStep(int step) { awardStep = step; }
    std::vector<Award> getAwardInfo() const { return awardInfo; }
    // Marks the collected awards done; true when the level is above the collected count
    // and reaches an award not yet collected.
    bool getIsShowRed();
};

}  // namespace fw
