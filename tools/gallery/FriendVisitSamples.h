// Representative data for the screens of a visit to a friend's farm: the farm the visit
// manager holds while the visit screen is open, and a visit and a message of the player's
// own farm for the activity details.
#pragma once

#include "mvc/EventArgs.h"

namespace gallery {

// Puts a sample farm into the visit manager (as the stand-in would send it) and gives the
// visit screen's arguments (none).
fw::EventArgs sampleVisit();
// A message with faces, for the activity details.
fw::EventArgs sampleMessageDetails();

}  // namespace gallery
