// The kitchen: six stoves, each locked, free, cooking a dish or holding a finished one.
// Cooking takes the dish's ingredients from the warehouse and its cooking time shortened by
// the stove facility's bonus; a collected dish goes into the warehouse. Every change is
// stored at once in the player's record "stove", which the login reads back.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/manager/FarmServices.h"
#include "engine/base/Json.h"

namespace fw {

namespace StoveState {
inline constexpr int lock = 0, free = 1, make = 2, over = 3;
}

struct MakeInfo {
    int greensId = 0;
    double beginTime = 0;  // server time when cooking started
    double makeTime = 0;   // cooking time before the bonus; lowered by the speed-up
};

struct StoveInfo {
    int state = StoveState::lock;
    std::optional<MakeInfo> makeInfo;

    eng::Json toJson() const;
};

class StoveDataMgr {
  public:
    static constexpr const char* kName = "StoveDataMgr";
    static constexpr const char* kRecord = "stove";
    static constexpr int stoveCount = 6;
    // Seconds one speed-up of all stoves takes off.
    static constexpr double kSpeedUpSeconds = 600;
    // The daily task of cooking.
    static constexpr int kCookTask = 4;

    StoveDataMgr();
    StoveDataMgr(const StoveDataMgr&) = delete;
    StoveDataMgr& operator=(const StoveDataMgr&) = delete;

    FarmLinks& links() { return links_; }

    // Stoves 1 and 2 free, the others locked, nothing read (every login).
    void reset();
    // The stove (1 to 6), or nullptr.
    StoveInfo* getStoveInfo(int idx);
    std::optional<int> getStoveState(int idx) const;
    bool ismakeStove() const;
    // Opens the lowest locked stove; saves and emits "unlockStove" (its index or 0, true).
    void unLockStove();
    // Cooks the dish on the lowest free stove: its index; 0 without a free stove or without
    // the dish (with a toast); -1 when an ingredient is short. `byVideo` cooks for free.
    int makeGreens(int greensId, bool byVideo = false);
    // Marks the stoves whose cooking time has passed as finished.
    void updateStoveInfo();
    // The speed-up of all cooking stoves; saves and emits "refreshAllStove".
    void overMakeGreens();
    struct Collected {
        std::string name;
        int count = 0;
    };
    // Collects a finished dish into the warehouse; saves and emits "recvStove" (index).
    std::optional<Collected> recvStoveGreens(int idx);

    // The stove facility's speed ratio, (100 - bonus) / 100.
    double speedRatio() const;
    // A stove's cooking time with the bonus, whole seconds rounded up.
    double realMakeTime(const MakeInfo& info) const;
    // The one rounding of a cooking time, shared by the manager and the stove screen:
    // the nominal seconds times the ratio, rounded up. The ratio is a double fraction, so
    // a product a hair above a whole number goes up to the next second (1200 at 0.81
    // gives 973).
    static double realMakeTime(double makeTime, double ratio);
    // Seconds left on a cooking stove, 0 for any other.
    double getRestTime(int idx) const;

    // Reads the record; `done` runs once the read has answered.
    void readData(std::function<void()> done = {});
    void saveData();

  private:
    // The stove's bonus: the query of the stove's facility (5), which the park answers
    // with the last facility it keeps, the scarecrow; 0 before the levels are known.
    double stoveBonus() const;
    const StoveInfo* stove(int idx) const;
    StoveInfo* firstIn(int state);
    void applyRecord(const eng::Json& record);

    std::vector<StoveInfo> stoves_;
    FarmLinks links_;
    FarmRecord record_;
};

}  // namespace fw
