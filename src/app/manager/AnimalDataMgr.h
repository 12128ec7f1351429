// The animal pen: four places, each empty or holding one animal with the seconds left until
// it is grown, and the pen's lock, which opens once the third order is finished. The farm
// play area places, counts down, speeds up and harvests through these operations and keeps
// the pen in the farm save record.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Json.h"

namespace fw {

struct PenPlace {
    int idx = 0;
    bool isEmpty = true;
    std::optional<int> plantId;
    double cd = 0;  // seconds until grown; the empty countdown while empty

    bool holdsAnimal() const { return !isEmpty && plantId.has_value(); }
    eng::Json toJson() const;
};

struct PenRecord {
    bool lock = false;
    std::vector<PenPlace> aniData;

    // The pen as the farm save stores it ({lock, aniData}).
    eng::Json toJson() const;
};

class AnimalDataMgr {
  public:
    static constexpr const char* kName = "AnimalDataMgr";
    static constexpr int kMaxAnimalNum = 4;

    AnimalDataMgr() { reset(); }

    // Empties the record (every login).
    void reset();
    // A new pen; with a saved open pen (the farm save's `animalData`), its places,
    // `elapsed` seconds after it was saved. A saved locked pen restores as a new one.
    void setData(const eng::Json& saved = nullptr, double elapsed = 0);
    PenRecord& getData() { return pen_; }
    std::vector<PenPlace>& getAniData() { return pen_.aniData; }
    int getMCD() const { return 60; }

    void plantData(int idx, int plantId);
    void harvestData(int idx);
    double getPlantCD(int idx) const;
    void setPlantCD(int idx, double cd);
    // Takes `seconds` off an animal's countdown (a speed-up stops at 1); true when the
    // animal was growing and is grown now.
    bool subPlantCD(int idx, double seconds, bool speedUp = false);

    // Some place holds an animal.
    bool getIsWY() const;
    // Some animal is still growing.
    bool getIsAllSpeed() const;
    std::optional<int> getNeedTipSpeed() const;
    int getNeedSpeedNum() const;
    // Whether some place is empty, and how many are (the lock is not considered).
    std::pair<bool, int> getIsPlant() const;

    bool getEmpty(int idx) const;
    void setEmpty(int idx, bool empty);
    std::optional<int> getPlantId(int idx) const;
    void setPlantId(int idx, std::optional<int> plantId);
    void clearPlant(int idx) { setPlantId(idx, std::nullopt); }

    bool getLock() const { return pen_.lock; }
    void setLock(bool lock) { pen_.lock = lock; }
    // Locked while fewer than three orders are finished.
    void refreshLock();

    // The picture of a kind (the manor's land item); nothing without a known kind.
    std::optional<std::string> getImage(std::optional<int> plantId) const;

    // ---- what the animal bag shows of a kind; nothing or 0 for a kind that is no animal
    // The kind's icon, the same at every stage.
    std::optional<std::string> getIconByStage(int plantId, int stage) const;
    // The red-envelope coins a harvest of the kind brings.
    int getHarvestMaxRedById(int plantId) const;
    // The kind's growth time with the land facility's bonus.
    double getTotalTime(int plantId) const;

    double _maxCd = 0;

  private:
    PenPlace* place(int idx);
    const PenPlace* place(int idx) const;

    PenRecord pen_;
};

}  // namespace fw
