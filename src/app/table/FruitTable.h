// The fruits of the fruit market and their trees: ten fruits, ids 101 to 110, each grown on
// the tree numbered its id less 100, with its name, description, picture and the coins one
// kilogram sells for.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace fw {

struct FruitRow {
    int id = 0;
    std::string name;
    std::string desc;
    std::string imagePath;
    int soldCoin = 0;  // coins for one kilogram
};

struct FruitTreeRow {
    int id = 0;
    std::string name;
};

// The fruits in id order.
const std::vector<FruitRow>& fruitTable();
std::optional<FruitRow> fruitConfigById(int id);
// The tree of a fruit is the tree numbered the fruit's id less 100.
std::optional<FruitTreeRow> fruitTreeConfigById(int id);

}  // namespace fw
