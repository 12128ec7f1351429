// The farm's plots: for each plant type a row of six, each locked or open, empty or sown
// with one kind, with the seconds left until it is ripe and the gift flag drawn at sowing.
// The farm play area runs the clock, the speed-ups, the unlocks and the harvests through
// these operations and stores the whole table in the farm save record. Only the crop row
// is played; the fish and animal rows are kept alike and stay empty.
//
// Plant types are 1 to 3 and plot indexes 1 to 6; an operation on anything else reads as
// an empty locked plot and changes nothing.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "engine/base/Json.h"

namespace fw {

struct Plot {
    int idx = 0;
    bool lock = true;
    bool disabled = false;
    bool isEmpty = true;
    double cd = 0;      // seconds until ripe; 0 or less is ripe; the empty countdown while empty
    bool isLw = false;  // a gift: the ripe plot is harvested after a rewarded video
    std::optional<int> plantId;

    // The plot as the farm save stores it (`plantId` left out while empty).
    eng::Json toJson() const;
};

// Whether some plot is empty and open, and which (ascending).
struct EmptyPlots {
    bool any = false;
    std::vector<int> idxs;
};

class LandDataMgr {
  public:
    static constexpr const char* kName = "LandDataMgr";
    static constexpr int kPlantTypes = 3;
    // Plots open on a new farm.
    static constexpr int kUnlockedPlots = 2;

    using Row = std::vector<Plot>;
    using Table = std::vector<Row>;

    // Weights of the gift draw at sowing.
    struct Probability {
        int lw = 5;
        int sh = 95;
    };

    LandDataMgr();

    // Empties the table (every login).
    void reset();
    // Builds a new farm; then, with a saved table (the farm save's `landData`), takes its
    // plots over, `elapsed` seconds after it was saved.
    void setLandData(const eng::Json& saved = nullptr, double elapsed = 0);
    void plantLandData(int plantType, int idx, int plantId);
    void harvestLandData(int plantType, int idx);

    Table& getLandData() { return table_; }
    Row* getLandDataByType(int plantType);
    // The table as the farm save stores it: three lists of six plots.
    eng::Json saveRecord() const;

    bool getLandEmpty(int plantType, int idx) const;
    void setLandEmpty(int plantType, int idx, bool empty);
    std::optional<int> getLandToPlantId(int plantType, int idx) const;
    void setLandToPlantId(int plantType, int idx, std::optional<int> plantId);
    void clearLandToPlant(int plantType, int idx) { setLandToPlantId(plantType, idx, {}); }
    double getPlantCD(int plantType, int idx) const;
    void setPlantCD(int plantType, int idx, double cd);
    bool getLandLock(int plantType, int idx) const;
    void setLandLock(int plantType, int idx, bool lock);
    bool getLandIsLw(int plantType, int idx) const;
    void setLandIsLw(int plantType, int idx, bool gift);
    bool getLandDisabled(int plantType, int idx) const;
    void setLandDisabled(int plantType, int idx, bool disabled);

    // True when nothing is sown on any plot of any row.
    bool getAllLandEmpty() const;
    EmptyPlots getLandEmptyByType(int plantType) const;
    // Something on the row is still growing.
    bool getPlantCDByType(int plantType) const;
    // Some plot of the row is exactly ripe (countdown 0).
    bool getPlantHarvestByType(int plantType) const;

    struct PlantCheck {
        bool any = false;
        std::optional<int> unlockState;  // 1 unlocked, 0 locked, nothing when not listed
        std::vector<int> idxs;
    };
    PlantCheck checkPlantByType(int plantType, int plantId) const;

    // A crop plot chosen at random among those growing with more than 15 seconds left.
    std::optional<int> getWaterIdx(int plantType = 0) const;
    // The crop plot grows with more than a second left (the cat may water it).
    bool getWaterByIdxOK(int idx) const;

    // ---- the lands of the animal bag: the plots of the animal row, one level each. Nothing
    // of the farm plays them; the bag (app/lobby/popui/BagView.h) raises animals on them.
    struct LandRow {
        int id = 0;
        int level = 1;
    };
    // An animal put on a land: its kind, growth seconds and stage.
    struct AnimalRecord {
        int id = 0;
        double grow_time = 0;
        int phase = 0;
        int state = 0;
        int grow_count = 0;
    };
    static constexpr int kBagLandLevel = 1;
    int getSelectLandIdx() const { return selectLandIdx_; }
    void setSelectLandIdx(int idx) { selectLandIdx_ = idx; }
    // The id of a land (300 + its index); 0 when there is no such plot.
    int getLandByIdxToId(int idx) const;
    std::optional<LandRow> getLandById(int landId) const;
    int getLandLevel(int idx) const;
    // The animal kinds a land raises: every animal kind of the catalogue, none for a land
    // that does not exist.
    std::vector<int> getFruitAnimalIds(int landId) const;
    void setLandToAnimal(int idx, const AnimalRecord& animal);
    // Whether the selected land has moved on to its next level: never, with one level.
    bool checkSelectLandNextByLevel() const { return false; }

    double _maxCd = 0;
    Probability _probabilityConfig;

  private:
    const Row* rowOf(int plantType) const;
    Plot* plot(int plantType, int idx);
    const Plot* plot(int plantType, int idx) const;

    Table table_;
    int selectLandIdx_ = 1;
};

}  // namespace fw
