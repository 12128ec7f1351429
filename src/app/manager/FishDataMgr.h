// The farm's one fish pond: its lock, which opens once the fifth order is finished, and the
// seconds left until its fish are grown. The pond always raises the one fish kind and is
// never empty: fishing starts the countdown again at once. The farm play area counts down,
// speeds up and fishes through these operations and keeps the pond in the farm save record.
#pragma once

#include <optional>

#include "engine/base/Json.h"

namespace fw {

struct PondRecord {
    bool lock = false;
    double cd = 0;  // seconds until the fish are grown

    // The pond as the farm save stores it ({lock, cd}).
    eng::Json toJson() const { return {{"lock", lock}, {"cd", cd}}; }
};

class FishDataMgr {
  public:
    static constexpr const char* kName = "FishDataMgr";
    // The kind the pond raises.
    static constexpr int kFishKind = 301;

    FishDataMgr() { reset(); }

    // Empties the record (every login).
    void reset();
    // A new pond; with a saved open pond (the farm save's `fishData`), its countdown
    // `elapsed` seconds later. A saved locked pond restores as a new one.
    void setData(const eng::Json& saved = nullptr, double elapsed = 0);
    // The record; nullptr between reset and setData.
    PondRecord* getData() { return pond_ ? &*pond_ : nullptr; }
    // The fish's full growth time with the land bonus.
    double getMCD() const;
    void plantData();
    // After fishing the pond grows again from the full time.
    void harvestData() { plantData(); }
    double getCD() const { return pond_ ? pond_->cd : 0; }
    void setCD(double cd);
    // Takes `seconds` off the countdown (a speed-up stops at 1); true when the fish were
    // growing and are grown now.
    bool subCD(double seconds, bool speedUp = false);
    bool getLock() const { return pond_ && pond_->lock; }
    void setLock(bool lock);
    // Locked while fewer than five orders are finished.
    void refreshLock();

    double _maxCd = 0;

  private:
    std::optional<PondRecord> pond_;
};

}  // namespace fw
