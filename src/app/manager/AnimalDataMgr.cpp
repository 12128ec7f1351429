/*
 * Keeps the pen as a list of places that is empty after reset and gets its four entries from
 * setData, so setData has to run before an animal can be placed. Places are numbered from 1, and
 * each access by number goes through place(), which turns a number outside the pen into a null
 * pointer: setters then do nothing and getters answer as for an empty place. Planting fetches the
 * growth time, subPlantCD lowers it and harvesting puts an empty place back. The facts of a kind
 * are looked up in PlantDataMgr at each call and not stored here.
 */
#include "app/manager/AnimalDataMgr.h"

#include <algorithm>

#include "G.h"
#include "app/manager/FarmServices.h"
#include "app/manager/PlantDataMgr.h"
#include "app/models/MainGame.h"
#include "app/public/Enumerations.h"

namespace fw {

using eng::Json;

namespace {

// An empty place carries kMaxCd, not the field's default 0; getPlantCD answers the same for a
// number outside the pen.
PenPlace emptyPlace(int idx) {
    PenPlace p;
    p.idx = idx;
    p.cd = PlantDataMgr::kMaxCd;
    return p;
}

// A saved place's fields over an empty one; a field of another type keeps the empty value.
void takeSaved(PenPlace& p, const Json& saved) {
    if (!saved.is_object()) return;
    p.isEmpty = eng::json::getBool(saved, "isEmpty", p.isEmpty);
    p.cd = eng::json::getNumber(saved, "cd", p.cd);
    auto id = saved.find("plantId");
    // An id saved as text or as 3.0 is not an integer and is passed over; if the place is also
    // marked not empty, holdsAnimal() still answers false for it.
    if (id != saved.end() && id->is_number_integer()) p.plantId = id->get<int>();
}

}  // namespace

Json PenPlace::toJson() const {
    Json j = {{"idx", idx}, {"isEmpty", isEmpty}, {"cd", cd}};
    if (plantId) j["plantId"] = *plantId;
    return j;
}

Json PenRecord::toJson() const {
    Json places = Json::array();
    for (const PenPlace& p : aniData) places.push_back(p.toJson());
    return {{"lock", lock}, {"aniData", std::move(places)}};
}

// Leaves no places at all, so getIsPlant counts 0 empty ones until setData has run.
void AnimalDataMgr::reset() {
    pen_ = PenRecord{};
    _maxCd = PlantDataMgr::kMaxCd;
}

void AnimalDataMgr::setData(const Json& saved, double elapsed) {
    pen_ = PenRecord{};
    for (int idx = 1; idx <= kMaxAnimalNum; ++idx) pen_.aniData.push_back(emptyPlace(idx));
    // A locked pen holds no animals; its lock comes back with refreshLock.
    if (!saved.is_object() || eng::json::getBool(saved, "lock", false)) return;
    auto places = saved.find("aniData");
    if (places == saved.end() || !places->is_array()) return;
    // Places match by position and a saved idx is ignored. The shorter list sets the end: with two
    // saved places, 3 and 4 stay empty, and a fifth saved one is dropped.
    for (std::size_t i = 0; i < pen_.aniData.size() && i < places->size(); ++i) {
        PenPlace& p = pen_.aniData[i];
        takeSaved(p, (*places)[i]);
        // Growth goes on while the game is closed: 100 seconds left and 130 elapsed give 0, not
        // -30. Empty places keep their countdown.
        if (p.holdsAnimal()) p.cd = std::max(0.0, p.cd - elapsed);
    }
}

const PenPlace* AnimalDataMgr::place(int idx) const {
    if (idx < 1 || idx > static_cast<int>(pen_.aniData.size())) return nullptr;
    return &pen_.aniData[static_cast<std::size_t>(idx - 1)];
}

PenPlace* AnimalDataMgr::place(int idx) {
    return const_cast<PenPlace*>(std::as_const(*this).place(idx));
}

void AnimalDataMgr::plantData(int idx, int plantId) {
    PenPlace* p = place(idx);
    if (!p) return;
    p->isEmpty = false;
    p->plantId = plantId;
    p->cd = farmGrowthTime(EC_plantType::animal, plantId);
}

// Replaces the whole place, so the kind and the countdown go with the animal; whether it is grown
// is left to the caller.
void AnimalDataMgr::harvestData(int idx) {
    if (PenPlace* p = place(idx)) *p = emptyPlace(idx);
}

double AnimalDataMgr::getPlantCD(int idx) const {
    const PenPlace* p = place(idx);
    return p ? p->cd : PlantDataMgr::kMaxCd;
}

void AnimalDataMgr::setPlantCD(int idx, double cd) {
    if (PenPlace* p = place(idx)) p->cd = cd;
}

bool AnimalDataMgr::subPlantCD(int idx, double seconds, bool speedUp) {
    PenPlace* p = place(idx);
    if (!p || !p->holdsAnimal()) return false;
    return lowerCountdown(p->cd, seconds, speedUp);
}

bool AnimalDataMgr::getIsWY() const {
    return std::any_of(pen_.aniData.begin(), pen_.aniData.end(),
                       [](const PenPlace& p) { return p.holdsAnimal(); });
}

bool AnimalDataMgr::getIsAllSpeed() const {
    return getNeedSpeedNum() > 0;
}

// The first growing animal in place order: with place 1 at 0 and place 2 at 40 seconds the answer
// is 2.
std::optional<int> AnimalDataMgr::getNeedTipSpeed() const {
    for (const PenPlace& p : pen_.aniData) {
        if (p.holdsAnimal() && p.cd > 0) return p.idx;
    }
    return std::nullopt;
}

int AnimalDataMgr::getNeedSpeedNum() const {
    return static_cast<int>(
        std::count_if(pen_.aniData.begin(), pen_.aniData.end(),
                      [](const PenPlace& p) { return p.holdsAnimal() && p.cd > 0; }));
}

// Counts the isEmpty flag alone. A place whose kind was removed by clearPlant keeps its flag, so
// it counts neither as empty nor as holding an animal.
std::pair<bool, int> AnimalDataMgr::getIsPlant() const {
    const int empty = static_cast<int>(std::count_if(pen_.aniData.begin(), pen_.aniData.end(),
                                                     [](const PenPlace& p) { return p.isEmpty; }));
    return {empty > 0, empty};
}

bool AnimalDataMgr::getEmpty(int idx) const {
    const PenPlace* p = place(idx);
    return !p || p->isEmpty;
}

// Changes only the flag; kind and countdown stay, unlike with harvestData.
void AnimalDataMgr::setEmpty(int idx, bool empty) {
    if (PenPlace* p = place(idx)) p->isEmpty = empty;
}

std::optional<int> AnimalDataMgr::getPlantId(int idx) const {
    const PenPlace* p = place(idx);
    return p ? p->plantId : std::nullopt;
}

void AnimalDataMgr::setPlantId(int idx, std::optional<int> plantId) {
    if (PenPlace* p = place(idx)) p->plantId = plantId;
}

void AnimalDataMgr::refreshLock() {
    pen_.lock = farmFinishLevel() < EC_plantUnLockLevel::animal;
}

std::optional<std::string> AnimalDataMgr::getImage(std::optional<int> plantId) const {
    if (!plantId || !farmGameReady()) return std::nullopt;
    const auto& plants = G::MainGame().get<PlantDataMgr>();
    // The order decides when an id exists in several types: the animal's picture wins over the
    // plant's, and that over the fish's.
    for (int type : {EC_plantType::animal, EC_plantType::plants, EC_plantType::fish}) {
        if (const PlantRow* row = plants.getConfigById(type, *plantId)) return row->imagePath;
    }
    return std::nullopt;
}

namespace {
// Null before the game is ready or for an id that is no animal; the getters below turn that into
// nothing or 0.
const PlantRow* animalKind(int plantId) {
    if (!farmGameReady()) return nullptr;
    return G::MainGame().get<PlantDataMgr>().getConfigById(EC_plantType::animal, plantId);
}
}  // namespace

std::optional<std::string> AnimalDataMgr::getIconByStage(int plantId, int /*stage*/) const {
    const PlantRow* row = animalKind(plantId);
    return row ? std::optional<std::string>(row->imagePath) : std::nullopt;
}

int AnimalDataMgr::getHarvestMaxRedById(int plantId) const {
    const PlantRow* row = animalKind(plantId);
    return row ? row->redbag : 0;
}

double AnimalDataMgr::getTotalTime(int plantId) const {
    if (!animalKind(plantId)) return 0;
    return G::MainGame().get<PlantDataMgr>().getTime(EC_plantType::animal, plantId);
}

}  // namespace fw
