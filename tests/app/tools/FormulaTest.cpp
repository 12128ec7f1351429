/*
 * Checks the pet price, award and score formulas against a Table whose purchases and top level the
 * test sets. The table is passed to each call that needs it, so changing maxLevel between calls is
 * enough to move to the next case.
 */
#include <gtest/gtest.h>

#include <map>

#include "app/tools/formula.h"

namespace {

namespace f = fw::formula;

struct Table : f::PetTable {
    std::map<int, double> buys;
    int maxLevel = 1;
    double getBuyTimes(int level) const override {
        // A level without an entry counts as never bought.
        auto it = buys.find(level);
        return it == buys.end() ? 0 : it->second;
    }
    int getMaxLevel() const override { return maxLevel; }
};

TEST(Formula, PricesAwardsAndScoresRoundHalvesUp) {
    Table t;
    t.buys = {{1, 9}, {2, 0}, {4, 0}};
    EXPECT_EQ(f::calculateBuyPetPrice(t, 1), 300);
    EXPECT_EQ(f::calculateBuyPetPrice(t, 2), 840);
    EXPECT_EQ(f::calculateBuyPetPrice(t, 0), -1);
    EXPECT_EQ(f::calculateBuyPetPrice(t, 59), -1);
    EXPECT_EQ(f::calculateSoldPetPrice(2), 99);  // 98.7
    EXPECT_EQ(f::calculateSoldPetPrice(59), -1);
    EXPECT_EQ(f::calculatePetSpeed(3), 4);

    t.maxLevel = 5;                               // counted as 8
    EXPECT_EQ(f::calculateOnlineAward(t), 4215);  // 4214.784
    // Halving comes before rounding: 4214.784 / 2 = 2107.392 gives 2107, while half of the rounded
    // 4215 would round up to 2108.
    EXPECT_EQ(f::calculateClockAward(t), 2107);   // 2107.392
    t.maxLevel = 8;
    EXPECT_EQ(f::calculateFreeScore(t), 6586);  // the level-4 price, below 100 x 2.5^8
    t.maxLevel = 1;
    EXPECT_EQ(f::calculateFreeScore(t), 250);  // 100 x 2.5, below the level-1 price
}

}  // namespace
