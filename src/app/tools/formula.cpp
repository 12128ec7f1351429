/*
 * Works out pet prices, speeds and awards as powers of the level and the buy count; buyPrice holds
 * the unrounded price that buying and selling share.
 */
#include "app/tools/formula.h"

#include <algorithm>
#include <cmath>

namespace fw::formula {

namespace {

constexpr double kBasePrice = 300.0;
constexpr double kLevelStep = 2.8;
constexpr double kBuyStep = 1.175;

double roundHalfUp(double x) {
    return std::floor(x + 0.5);
}

bool validLevel(int level) {
    return level >= kMinLevel && level <= kMaxLevel;
}

// Level 1 reaches 300 at nine buys and is cheaper before; level 2 costs 840 unbought and 987 after
// one buy.
double buyPrice(int level, double buys) {
    if (level == 1) return kBasePrice * std::pow(kBuyStep, buys - 9);
    return kBasePrice * std::pow(kLevelStep, level - 1) * std::pow(kBuyStep, buys);
}

}  // namespace

double calculateBuyPetPrice(const PetTable& table, int level) {
    if (!validLevel(level)) return -1;
    return roundHalfUp(buyPrice(level, table.getBuyTimes(level)));
}

double calculateSoldPetPrice(int level) {
    if (!validLevel(level)) return -1;
    // Counts one buy whatever the table holds: level 2 gives 98.7, so 99.
    return roundHalfUp(buyPrice(level, 1) / 10);
}

double calculatePetSpeed(int level) {
    return roundHalfUp(std::pow(2.0, level - 1));
}

double calculateAward(const PetTable& table, double ratio) {
    // Levels below 8 count as 8: ratio 1 then gives 192 * 2.8^3 = 4214.78, so 4215.
    const int m = std::max(table.getMaxLevel(), 8);
    return roundHalfUp(64 * kBasePrice * ratio / 100 * std::pow(kLevelStep, m - 5));
}

double calculateOnlineAward(const PetTable& table) {
    return calculateAward(table, AwardRatio::online);
}

double calculateClockAward(const PetTable& table) {
    return calculateAward(table, AwardRatio::clock);
}

double calculateFreeScore(const PetTable& table) {
    const int m = table.getMaxLevel();
    const double price = calculateBuyPetPrice(table, std::max(m - 4, 1));
    return roundHalfUp(std::min(price, 100 * std::pow(2.5, m)));
}

}  // namespace fw::formula
