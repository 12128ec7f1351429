// The foods table: the ingredients that harvests put into the warehouse and that orders
// and recipes ask for, with the plant type that yields each and its sale price.
#pragma once

#include <string>
#include <vector>

namespace fw {

struct FoodRow {
    int id = 0;
    std::string name;
    int plantType = 0;  // EC_plantType of the kinds that yield it
    int soldCoin = 0;   // coins for one unit sold
    std::string image;
};

// The rows of the table, built afresh.
std::vector<FoodRow> makeFoodTable();

}  // namespace fw
