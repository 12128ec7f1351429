// The dishes table ("greens"): what each dish needs, how long it cooks and what the stove
// screen shows beside it. A dish's level is its id minus 2000, also its position.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace fw {

// An ingredient and how many of it.
struct FoodNeed {
    int id = 0;
    int num = 0;
};

struct GreensRow {
    int id = 0;
    std::string name;
    int coin = 0;
    int redpack = 0;
    double makTime = 0;  // seconds before the stove bonus
    std::vector<FoodNeed> foods;
    std::string image;             // set when the table is loaded
    std::optional<double> makNum;  // dishes one cooking makes; one when absent
    bool lockState = false;        // set on the copies handed out
};

// The rows of the table in id order, without images, built afresh.
std::vector<GreensRow> makeGreensTable();

}  // namespace fw
