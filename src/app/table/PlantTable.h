// The plant table: every kind the farm raises, crops on the plots, animals in the pen and
// the fish of the pond. Each kind yields one ingredient of the foods table (`sid`), so
// every ingredient has a kind that grows it.
#pragma once

#include <string>
#include <vector>

namespace fw {

struct PlantRow {
    int id = 0;
    std::string name;
    std::string desc;
    int type = 0;        // EC_plantType: 2 crop, 3 animal, 1 fish
    std::string sound;   // played when an animal of the kind is placed in the pen
    int disHeight = -1;  // offset of an animal's countdown badge above it
    std::string imageSmallPath;
    std::string imageBigPath;
    std::string imagePath;  // the kind's icon
    std::string csbPath1;   // a crop grown; an animal while more than half its time remains
    std::string csbPath2;   // an animal for the rest of its time
    std::vector<std::string> anis;
    std::string moveAni;
    double time = 0;  // growth time in seconds before any bonus
    int num = 1;      // copies of the animation the farm shows
    double need_gold = 0;
    int redbag = 0;
    int profit = 0;
    int isUnlock = 0;  // 1 when available from the start
    int sid = 0;       // the ingredient a harvest yields
    int num_min = 1;
    int num_max = 1;
};

// The rows of the table, built afresh.
std::vector<PlantRow> makePlantTable();

}  // namespace fw
