// Symbols drawn into a square of `size` centred on (cx, cy): currencies (coin, ingot, red
// packet, cash, crystal, points, phone credit), farm things and the small signs of the UI.
#pragma once

#include <string>
#include <vector>

#include "Canvas.h"

namespace artgen {

// False for an unknown name (nothing drawn).
bool drawIcon(const Canvas& c, const std::string& name, double cx, double cy, double size);
std::vector<std::string> iconNames();

}  // namespace artgen
