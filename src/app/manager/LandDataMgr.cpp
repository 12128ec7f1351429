/*
 * Keeps the table of plots in memory between two farm saves: setLandData builds it from the saved
 * record, sowing and harvesting edit plots in place, and saveRecord turns it back into JSON.
 * Single plots are reached through the bounds-checked plot(), so a bad type or index gives a null
 * pointer and each getter its fallback. After reset the table has no rows at all, and lookups fail
 * this way until setLandData has run.
 */
#include "app/manager/LandDataMgr.h"

#include <algorithm>
#include <utility>

#include "G.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/FarmServices.h"
#include "app/manager/GDataMgr.h"
#include "app/manager/PlantDataMgr.h"
#include "app/models/MainGame.h"
#include "app/public/Enumerations.h"
#include "engine/base/Random.h"
#include "engine/ui/SpriteFrame.h"

namespace fw {

using eng::Json;

namespace {

// The farm's pictures, loaded with the manager and kept.
void loadFarmSheets() {
    auto& cache = eng::SpriteFrameCache::getInstance();
    for (const char* sheet : {"game/charactor/Plist1.plist", "game/charactor/Plist2.plist",
                              "game/charactor/Plist3.plist"}) {
        // A sheet already in the cache is skipped, so building the manager again does not load it
        // twice.
        if (!cache.isSpriteFramesWithFileLoaded(sheet)) cache.addSpriteFramesWithFile(sheet);
    }
}

bool isKnownKind(int plantType, const std::optional<int>& plantId) {
    // Before the farm game is ready no kind counts as known. setLandData must therefore run after
    // that point, or it empties each plot it takes from the save.
    if (!plantId || !farmGameReady()) return false;
    return G::MainGame().get<PlantDataMgr>().getConfigById(plantType, *plantId) != nullptr;
}

bool growing(const Plot& p, double above) {
    // The plant id has to be checked as well, since an empty plot also carries a countdown,
    // kMaxCd.
    return p.plantId && p.cd > above;
}

void makeEmpty(Plot& p) {
    // Clears what belongs to the plant; lock, disabled and the gift flag stay as they are.
    p.isEmpty = true;
    p.plantId.reset();
    // The empty countdown and not 0, because getPlantHarvestByType looks at cd alone and takes 0
    // for ripe.
    p.cd = PlantDataMgr::kMaxCd;
}

// A saved plot's fields over a new one; a field of another type keeps the new value.
void takeSaved(Plot& p, const Json& saved) {
    if (!saved.is_object()) return;
    p.lock = eng::json::getBool(saved, "lock", p.lock);
    p.disabled = eng::json::getBool(saved, "disabled", p.disabled);
    p.isEmpty = eng::json::getBool(saved, "isEmpty", p.isEmpty);
    p.cd = eng::json::getNumber(saved, "cd", p.cd);
    p.isLw = eng::json::getBool(saved, "isLw", p.isLw);
    auto id = saved.find("plantId");
    // An id that is not a whole number is left unset, and setLandData then empties the plot. The
    // saved idx is not read: the position in the row decides it.
    if (id != saved.end() && id->is_number_integer()) p.plantId = id->get<int>();
}

}  // namespace

Json Plot::toJson() const {
    Json j = {{"idx", idx},         {"lock", lock}, {"disabled", disabled},
              {"isEmpty", isEmpty}, {"cd", cd},     {"isLw", isLw}};
    if (plantId) j["plantId"] = *plantId;
    return j;
}

LandDataMgr::LandDataMgr() {
    loadFarmSheets();
    reset();
}

void LandDataMgr::reset() {
    table_.clear();
    selectLandIdx_ = 1;
    _maxCd = PlantDataMgr::kMaxCd;
    _probabilityConfig = Probability{};
}

void LandDataMgr::setLandData(const Json& saved, double elapsed) {
    // A complete new farm is laid out first, so a missing, short or malformed save still leaves
    // full rows behind it.
    table_.assign(kPlantTypes, Row{});
    for (int type = 1; type <= kPlantTypes; ++type) {
        Row& row = table_[static_cast<std::size_t>(type - 1)];
        for (int idx = 1; idx <= EC_LandAreasNum; ++idx) {
            Plot p;
            p.idx = idx;
            // With two plots open on a new farm, idx 1 and 2 start unlocked and the rest locked.
            p.lock = idx > kUnlockedPlots;
            p.cd = PlantDataMgr::kMaxCd;
            row.push_back(p);
        }
    }
    if (!saved.is_array()) return;
    for (int type = 1; type <= kPlantTypes && type <= static_cast<int>(saved.size()); ++type) {
        const Json& savedRow = saved[static_cast<std::size_t>(type - 1)];
        if (!savedRow.is_array()) continue;
        Row& row = table_[static_cast<std::size_t>(type - 1)];
        // Stops at the shorter of the two rows: a saved row of four plots leaves plots 5 and 6 as
        // new, and surplus saved plots are ignored.
        for (std::size_t i = 0; i < row.size() && i < savedRow.size(); ++i) {
            Plot& p = row[i];
            takeSaved(p, savedRow[i]);
            // A kind no longer in the catalogue never survives a login.
            if (!isKnownKind(type, p.plantId)) {
                // Also catches a plot saved as sown but without an id. Its saved lock state is
                // kept.
                makeEmpty(p);
            } else {
                // Growth goes on while the game is closed. With 100 seconds left and 130 elapsed
                // the result is 0, not -30; getPlantHarvestByType needs exactly 0 to see the plot
                // as ripe.
                p.cd = std::max(0.0, p.cd - elapsed);
            }
        }
    }
}

const LandDataMgr::Row* LandDataMgr::rowOf(int plantType) const {
    if (plantType < 1 || plantType > static_cast<int>(table_.size())) return nullptr;
    return &table_[static_cast<std::size_t>(plantType - 1)];
}

const Plot* LandDataMgr::plot(int plantType, int idx) const {
    const Row* row = rowOf(plantType);
    if (!row || idx < 1 || idx > static_cast<int>(row->size())) return nullptr;
    return &(*row)[static_cast<std::size_t>(idx - 1)];
}

Plot* LandDataMgr::plot(int plantType, int idx) {
    // as_const picks the const overload; without it this method would call itself forever. Casting
    // const away again is legal because the object itself is not const here.
    return const_cast<Plot*>(std::as_const(*this).plot(plantType, idx));
}

LandDataMgr::Row* LandDataMgr::getLandDataByType(int plantType) {
    return const_cast<Row*>(rowOf(plantType));
}

Json LandDataMgr::saveRecord() const {
    Json rows = Json::array();
    for (const Row& row : table_) {
        Json plots = Json::array();
        for (const Plot& p : row) plots.push_back(p.toJson());
        rows.push_back(std::move(plots));
    }
    return rows;
}

void LandDataMgr::plantLandData(int plantType, int idx, int plantId) {
    Plot* p = plot(plantType, idx);
    if (!p) return;
    p->isEmpty = false;
    p->plantId = plantId;
    const bool guide = farmGameReady() && G::MainGame().get<GDataMgr>()._isGuide;
    // During the guide the plant is ripe at once, so the player can harvest without waiting. The
    // gift flag is not touched; it is set through setLandIsLw.
    p->cd = guide ? 0 : farmGrowthTime(plantType, plantId);
}

void LandDataMgr::harvestLandData(int plantType, int idx) {
    if (Plot* p = plot(plantType, idx)) makeEmpty(*p);
}

bool LandDataMgr::getLandEmpty(int plantType, int idx) const {
    const Plot* p = plot(plantType, idx);
    // A plot that does not exist answers as empty here and as locked in getLandLock, so
    // getLandEmpty alone does not prove that a plot can be sown.
    return !p || p->isEmpty;
}
void LandDataMgr::setLandEmpty(int plantType, int idx, bool empty) {
    // Changes the flag and nothing else, as the other single-field setters do. plantLandData and
    // harvestLandData are the calls that keep isEmpty, plantId and cd in step.
    if (Plot* p = plot(plantType, idx)) p->isEmpty = empty;
}
std::optional<int> LandDataMgr::getLandToPlantId(int plantType, int idx) const {
    const Plot* p = plot(plantType, idx);
    return p ? p->plantId : std::nullopt;
}
void LandDataMgr::setLandToPlantId(int plantType, int idx, std::optional<int> plantId) {
    if (Plot* p = plot(plantType, idx)) p->plantId = plantId;
}
double LandDataMgr::getPlantCD(int plantType, int idx) const {
    const Plot* p = plot(plantType, idx);
    return p ? p->cd : PlantDataMgr::kMaxCd;
}
void LandDataMgr::setPlantCD(int plantType, int idx, double cd) {
    if (Plot* p = plot(plantType, idx)) p->cd = cd;
}
bool LandDataMgr::getLandLock(int plantType, int idx) const {
    const Plot* p = plot(plantType, idx);
    return !p || p->lock;
}
void LandDataMgr::setLandLock(int plantType, int idx, bool lock) {
    if (Plot* p = plot(plantType, idx)) p->lock = lock;
}
bool LandDataMgr::getLandIsLw(int plantType, int idx) const {
    const Plot* p = plot(plantType, idx);
    return p && p->isLw;
}
void LandDataMgr::setLandIsLw(int plantType, int idx, bool gift) {
    if (Plot* p = plot(plantType, idx)) p->isLw = gift;
}
bool LandDataMgr::getLandDisabled(int plantType, int idx) const {
    const Plot* p = plot(plantType, idx);
    return p && p->disabled;
}
void LandDataMgr::setLandDisabled(int plantType, int idx, bool disabled) {
    if (Plot* p = plot(plantType, idx)) p->disabled = disabled;
}

bool LandDataMgr::getAllLandEmpty() const {
    for (const Row& row : table_) {
        for (const Plot& p : row) {
            // Goes by the isEmpty flag, locked plots included. A table without rows counts as all
            // empty.
            if (!p.isEmpty) return false;
        }
    }
    return true;
}

EmptyPlots LandDataMgr::getLandEmptyByType(int plantType) const {
    EmptyPlots out;
    const Row* row = rowOf(plantType);
    if (!row) return out;
    for (const Plot& p : *row) {
        if (p.isEmpty && !p.lock) out.idxs.push_back(p.idx);
    }
    std::sort(out.idxs.begin(), out.idxs.end());
    out.any = !out.idxs.empty();
    return out;
}

bool LandDataMgr::getPlantCDByType(int plantType) const {
    const Row* row = rowOf(plantType);
    return row &&
           std::any_of(row->begin(), row->end(), [](const Plot& p) { return growing(p, 0); });
}

bool LandDataMgr::getPlantHarvestByType(int plantType) const {
    const Row* row = rowOf(plantType);
    return row && std::any_of(row->begin(), row->end(), [](const Plot& p) { return p.cd == 0; });
}

LandDataMgr::PlantCheck LandDataMgr::checkPlantByType(int plantType, int plantId) const {
    EmptyPlots empty = getLandEmptyByType(plantType);
    // The flag is copied and the list moved out of empty, which must not be used after this.
    // unlockState stays without a value until the farm game is ready.
    PlantCheck out{empty.any, std::nullopt, std::move(empty.idxs)};
    if (farmGameReady()) out.unlockState = G::BaseDataMgr().getUnlockState(plantType, plantId);
    return out;
}

std::optional<int> LandDataMgr::getWaterIdx(int /*plantType*/) const {
    // The argument is ignored: the crop row is the one searched.
    const Row* row = rowOf(EC_plantType::plants);
    if (!row) return std::nullopt;
    std::vector<int> idxs;
    for (const Plot& p : *row) {
        if (growing(p, 15)) idxs.push_back(p.idx);
    }
    if (idxs.empty()) return std::nullopt;
    // With three candidates last is 2, the index of the final one. The return above keeps it from
    // becoming -1.
    const auto last = static_cast<std::int64_t>(idxs.size()) - 1;
    return idxs[static_cast<std::size_t>(eng::random().range(0, last))];
}

bool LandDataMgr::getWaterByIdxOK(int idx) const {
    const Plot* p = plot(EC_plantType::plants, idx);
    // A lower bar than the 15 seconds of getWaterIdx, so a plot picked with 16 seconds left still
    // passes when 5 remain.
    return p && growing(*p, 1);
}

// ---- the lands of the animal bag

namespace {
// Animals are plant type 3, which makes the base 300: plot 4 of the row is land 304.
constexpr int kLandIdBase = EC_plantType::animal * 100;
}

int LandDataMgr::getLandByIdxToId(int idx) const {
    return plot(EC_plantType::animal, idx) ? kLandIdBase + idx : 0;
}

std::optional<LandDataMgr::LandRow> LandDataMgr::getLandById(int landId) const {
    // Undoes getLandByIdxToId: 304 gives plot 4, while 299 gives -1 and 307 gives 7, both refused
    // by plot().
    if (!plot(EC_plantType::animal, landId - kLandIdBase)) return std::nullopt;
    return LandRow{landId, kBagLandLevel};
}

int LandDataMgr::getLandLevel(int idx) const {
    return plot(EC_plantType::animal, idx) ? kBagLandLevel : 0;
}

std::vector<int> LandDataMgr::getFruitAnimalIds(int landId) const {
    std::vector<int> ids;
    if (!getLandById(landId) || !farmGameReady()) return ids;
    for (const PlantRow* row :
         G::MainGame().get<PlantDataMgr>().getConfigByType(EC_plantType::animal)) {
        ids.push_back(row->id);
    }
    return ids;
}

void LandDataMgr::setLandToAnimal(int idx, const AnimalRecord& animal) {
    Plot* p = plot(EC_plantType::animal, idx);
    if (!p) return;
    // Sows from the record and not through plantLandData, so the countdown is the record's
    // grow_time and the guide has no effect on it. The phase, state and grow_count of the record
    // are not stored.
    p->isEmpty = false;
    p->plantId = animal.id;
    p->cd = animal.grow_time;
}

}  // namespace fw
