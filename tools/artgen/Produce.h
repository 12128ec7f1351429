// What the farm yields, drawn in a unit square centred on the origin: the ripe crop of each
// shape (grain, round fruit, long root, bunch, ...) and the animals. Shared by the crops'
// growth stages, the items' icons and the pen.
#pragma once

#include <string>

#include "Canvas.h"

namespace artgen {

struct ProduceLook {
    std::string shape;  // grain, round, long, bulb, bunch, flower, mushroom, leafy, pod, ...
    Rgba color;         // the fruit
    Rgba leaf;          // the leaves
};

ProduceLook produceLook(const Canvas& c);
// False for an unknown shape.
bool drawProduce(const Canvas& c, const ProduceLook& look);
// chicken, duck, cow, goat, pig, fish; `step` moves the legs (0 or 1). False when unknown.
bool drawAnimal(const Canvas& c, const std::string& kind, int step);

}  // namespace artgen
