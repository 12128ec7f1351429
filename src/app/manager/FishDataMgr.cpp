/*
 * Holds the pond as an optional record that setData or plantData creates. Until then the setters
 * and refreshLock do nothing and subCD answers false.
 */
#include "app/manager/FishDataMgr.h"

#include <algorithm>

#include "app/manager/FarmServices.h"
#include "app/manager/PlantDataMgr.h"
#include "app/public/Enumerations.h"

namespace fw {

void FishDataMgr::reset() {
    pond_.reset();
    _maxCd = PlantDataMgr::kMaxCd;
}

double FishDataMgr::getMCD() const {
    return farmGrowthTime(EC_plantType::fish, kFishKind);
}

// The saved countdown runs on while the farm was away: 100 seconds saved and 30 elapsed leave 70,
// and 130 elapsed leave 0. A record without "cd" starts from the full growth time.
void FishDataMgr::setData(const eng::Json& saved, double elapsed) {
    pond_ = PondRecord{false, getMCD()};
    // A locked pond's lock comes back with refreshLock.
    if (!saved.is_object() || eng::json::getBool(saved, "lock", false)) return;
    pond_->cd = std::max(0.0, eng::json::getNumber(saved, "cd", pond_->cd) - elapsed);
}

void FishDataMgr::plantData() {
    if (!pond_) pond_ = PondRecord{};
    pond_->cd = getMCD();
}

void FishDataMgr::setCD(double cd) {
    if (pond_) pond_->cd = cd;
}

bool FishDataMgr::subCD(double seconds, bool speedUp) {
    return pond_ && lowerCountdown(pond_->cd, seconds, speedUp);
}

void FishDataMgr::setLock(bool lock) {
    if (pond_) pond_->lock = lock;
}

void FishDataMgr::refreshLock() {
    if (pond_) pond_->lock = farmFinishLevel() < EC_plantUnLockLevel::fish;
}

}  // namespace fw
