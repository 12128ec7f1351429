// Price and award formulas of pets, from an older game on the same frame; nothing in the
// client uses them. They read a pet table through PetTable; results are rounded to whole
// numbers with halves upward.
#pragma once

namespace fw::formula {

// What the formulas read of the pet table.
class PetTable {
  public:
    virtual ~PetTable() = default;
    // How many times a pet of the level has been bought.
    virtual double getBuyTimes(int level) const = 0;
    // The highest level reached.
    virtual int getMaxLevel() const = 0;
};

constexpr int kMinLevel = 1;
constexpr int kMaxLevel = 58;

struct AwardRatio {
    static constexpr double online = 1.0;
    static constexpr double clock = 0.5;
};

// -1 outside levels 1 to 58.
double calculateBuyPetPrice(const PetTable& table, int level);
double calculateSoldPetPrice(int level);
// Coins per second.
double calculatePetSpeed(int level);
double calculateAward(const PetTable& table, double ratio);
double calculateOnlineAward(const PetTable& table);
double calculateClockAward(const PetTable& table);
double calculateFreeScore(const PetTable& table);

}  // namespace fw::formula
