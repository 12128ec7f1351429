// The crop, animal and fish catalogue, and the foods and dishes it feeds.
#include "FarmFixture.h"
#include "app/manager/DataEvents.h"

namespace {

using eng::Json;

class CatalogueTest : public fwtest::FarmFixture {};

TEST_F(CatalogueTest, TheGivenKindsAreInTheTableAsConfigured) {
    struct Row {
        int type, id;
        const char* name;
        double time;
        int sid, profit, redbag, isUnlock;
    };
    // Each row is checked on its own members, so a wrong value is reported with the id of its
    // kind.
    for (const Row& r :
         {Row{2, 101, "小麦", 120, 1001, 60, 30, 1}, Row{2, 102, "辣椒", 420, 1006, 160, 80, 1},
          Row{2, 103, "青菜", 480, 1007, 200, 100, 1},
          Row{3, 203, "花猪", 720, 1011, 360, 180, 0}}) {
        SCOPED_TRACE(r.id);
        const fw::PlantRow* row = plants().getConfigById(r.type, r.id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->name, r.name);
        EXPECT_EQ(row->time, r.time);
        EXPECT_EQ(row->sid, r.sid);
        EXPECT_EQ(row->profit, r.profit);
        EXPECT_EQ(row->redbag, r.redbag);
        EXPECT_EQ(row->isUnlock, r.isUnlock);
    }
    EXPECT_EQ(plants().getConfigById(3, 203)->need_gold, 15000);
    EXPECT_EQ(plants().getConfigById(3, 203)->anis.size(), 3u);
    EXPECT_EQ(plants().getConfigById(2, 101)->csbPath1, "game/plants/wheat/Node_14.csb");
    // A kind belongs to its own type's list only.
    EXPECT_EQ(plants().getConfigById(2, 203), nullptr);
}

// The order and stove screens send the player to the kind that grows a missing ingredient,
// and recipes name ingredients by id: every one must be there.
TEST_F(CatalogueTest, EveryIngredientHasAKindAndEveryRecipeItsIngredients) {
    // Walks from the ingredient to its type, then to the kind that grows it, and back to the
    // ingredient. A break at any step would leave a player without a way to get it.
    for (int id = 1001; id <= 1031; ++id) {
        SCOPED_TRACE(id);
        auto food = foods().getConfigById(id);
        ASSERT_TRUE(food);
        const int type = food->plantType;
        auto kind = plants().getIdBySid(type, id);
        ASSERT_TRUE(kind);
        EXPECT_EQ(plants().getConfigById(type, *kind)->sid, id);
    }
    // Finding nothing and finding 0 are both accepted here.
    EXPECT_EQ(plants().getIdBySid(1, 301).value_or(0), 0);  // 301 is a kind, not an ingredient
    EXPECT_EQ(*plants().getIdBySid(1, 1018), 301);
    for (const fw::GreensRow& dish : greens().getGreensList()) {
        for (const fw::FoodNeed& need : dish.foods) {
            EXPECT_TRUE(foods().getConfigById(need.id)) << dish.id << " needs " << need.id;
        }
    }
    EXPECT_FALSE(foods().getConfigById(1032));
    // An unknown food has type 0, which is not the type of any kind.
    EXPECT_EQ(foods().getPlantTypeById(1032), 0);
    EXPECT_EQ(foods().getPlantTypeById(1015), 3);
}

TEST_F(CatalogueTest, GrowthTimeTakesTheLandBonusRoundedDown) {
    struct Case {
        std::vector<double> bonuses;  // by facility; none: the park is not known yet
        int id;
        double time;
    };
    // The bonus itself is rounded down before it is taken off: 3% of 420 is 12.6, so 12 goes and
    // 408 stays. With 5%, 420 loses 21 and 120 loses 6. An unknown kind gives kMaxCd, whatever the
    // bonus.
    for (const Case& c : {Case{{}, 102, 420}, Case{{0, 5}, 102, 399}, Case{{0, 3}, 102, 408},
                          Case{{0, 5}, 101, 114}, Case{{0, 5}, 999, fw::PlantDataMgr::kMaxCd}}) {
        SCOPED_TRACE(c.time);
        // The cases share one manager, so the park is cleared each time; otherwise a case without
        // bonuses would see those of the case before.
        base().parkLevleData.reset();
        base().ParkManageData = Json::array();
        // The second entry belongs to the land, the facility whose bonus shortens growth.
        if (!c.bonuses.empty()) park(c.bonuses);
        EXPECT_EQ(plants().getTime(2, c.id), c.time);
    }
}

TEST_F(CatalogueTest, TheStageCountsQuartersOfTheGrowthTimeRoundedUp) {
    struct Case {
        int id;
        double t;
        int stage;
    };
    // Wheat takes 120 seconds, so a quarter is 30: second 1 already counts as stage 1, 30 still
    // does, 31 starts stage 2 and 120 is stage 4. The unknown kind's time is so long that a whole
    // day stays within its first quarter.
    for (const Case& c : {Case{101, 0, 0}, Case{101, 1, 1}, Case{101, 30, 1}, Case{101, 31, 2},
                          Case{101, 120, 4}, Case{999, 0, 0}, Case{999, 86400, 1}}) {
        SCOPED_TRACE(std::to_string(c.id) + " at " + std::to_string(c.t));
        EXPECT_EQ(plants().getStageByCD(2, c.id, c.t), c.stage);
    }
    // A kind that grows in no time is grown.
    park({0, 100});
    EXPECT_EQ(plants().getStageByCD(2, 101, 0), 4);
}

TEST_F(CatalogueTest, LookupsShareTheTablesRowsAndRandomPicksStayInTheType) {
    // The lookup returns a pointer to the table's own row, so what one caller writes the next one
    // sees.
    plants().getConfigById(3, 203)->num = 7;
    EXPECT_EQ(plants().getConfigById(3, 203)->num, 7);
    // The pick is random, so it is repeated to make a kind of another type likely to show up.
    for (int i = 0; i < 20; ++i) {
        const fw::PlantRow* row = plants().getRandConfig(3);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->type, 3);
    }
    // A type without kinds gives a null row or an empty list, so callers have to check before
    // using the result.
    EXPECT_EQ(plants().getRandConfig(0), nullptr);
    EXPECT_TRUE(plants().getConfigByType(4).empty());
    EXPECT_FALSE(plants().getIdBySid(2, 1011));  // an animal's ingredient, asked of the crops
    // The new player's unlock list mirrors the flags.
    const Json entries = plants().getUnlockEntries(2);
    ASSERT_EQ(entries.size(), plants().getConfigByType(2).size());
    EXPECT_EQ(entries[0], Json({{"isUnlock", 1}, {"id", 101}}));
}

TEST_F(CatalogueTest, DishesAreCopiesWithImagesByPositionAndTheirLockState) {
    // Unlike the kinds, a dish is returned by value, so changes to it do not reach the table.
    auto first = greens().getConfigById(2001);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name, "馒头");
    EXPECT_EQ(first->makTime, 1200);
    ASSERT_EQ(first->foods.size(), 1u);
    EXPECT_EQ(first->foods[0].id, 1001);
    EXPECT_EQ(first->foods[0].num, 10);
    // The image number is the dish's position counted from 1, so 2001 has image 1 and 2031 has
    // image 31.
    EXPECT_EQ(first->image, "greens/1.png");
    EXPECT_EQ(greens().getConfigById(2031)->image, "greens/31.png");
    EXPECT_FALSE(greens().getConfigById(2000));
    EXPECT_FALSE(greens().getConfigById(2032));

    first->name = "changed";
    EXPECT_EQ(greens().getConfigById(2001)->name, "馒头");
    auto list = greens().getGreensList();
    // The list is a copy as well, down to the ingredients of its dishes.
    list[0].foods.clear();
    EXPECT_EQ(greens().getConfigById(2001)->foods.size(), 1u);
}

TEST_F(CatalogueTest, UnlockingRaisesTheLevelAndAlwaysAnnouncesWithinTheTable) {
    listen(fw::kUnlockGreens);
    // The highest level to draw from is at least 1, even while the first dish is still locked.
    EXPECT_EQ(greens().getRandMaxLevel(), 1);
    EXPECT_FALSE(greens().getConfigById(2001)->lockState);
    // Level 3 unlocks the dishes up to the third, 2003, and leaves 2004 locked.
    greens().unlockByLevel(3);
    EXPECT_TRUE(greens().getConfigById(2003)->lockState);
    EXPECT_FALSE(greens().getConfigById(2004)->lockState);
    // A lower level neither locks anything again nor changes the level, but it is still announced,
    // which makes the second event.
    greens().unlockByLevel(2);
    EXPECT_EQ(greens().getUnlockLevel(), 3);
    EXPECT_EQ(events.size(), 2u);
    // The table holds 31 dishes, so level 32 is ignored and not announced.
    greens().unlockByLevel(32);
    EXPECT_EQ(events.size(), 2u);
    greens().unlockById(2031);
    EXPECT_EQ(greens().getRandMaxLevel(), 31);
}

TEST_F(CatalogueTest, TheServerResourceMergesDishesByPositionWithCheckedMembers) {
    // There are two rows more than the 31 dishes of the table. Empty rows within it change
    // nothing, while those past its end add dishes 2032 and 2033.
    Json rows = Json::array();
    for (int i = 0; i < 33; ++i) rows.push_back(Json::object());
    rows[0] = {{"name", "新馒头"}, {"makNum", 2}, {"coin", "many"}};
    // Of the three ingredients only the first is usable: one has a negative count and one is no
    // record. The given list replaces the dish's old one.
    rows[1] = {{"foods", {{{"id", 1001}, {"num", 3}}, {{"id", 1002}, {"num", -4}}, "x"}}};
    rows[31] = {{"name", "加菜"}, {"makTime", 60}};
    greens().mergeRows(rows);

    auto first = greens().getConfigById(2001);
    EXPECT_EQ(first->name, "新馒头");
    EXPECT_EQ(first->makNum, 2);
    EXPECT_EQ(first->coin, 50);  // a text is no number of coins
    // A recipe takes only what it names with a positive count: it never gives.
    auto second = greens().getConfigById(2002);
    ASSERT_EQ(second->foods.size(), 1u);
    EXPECT_EQ(second->foods[0].num, 3);

    auto added = greens().getConfigById(2032);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->name, "加菜");
    EXPECT_EQ(added->image, "greens/32.png");
    EXPECT_TRUE(added->foods.empty());
    EXPECT_EQ(greens().getConfigById(2033)->image, "greens/33.png");
    EXPECT_FALSE(greens().getConfigById(2034));
}

}  // namespace
