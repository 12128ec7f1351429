// The four further styles of the reward flight (selected by the style numbers 1 to 4): each
// flies one amount of one kind from the start to the end point as a burst of icons, sends
// its final refresh events, shows the floating label with `isMove` and runs the callback.
// They take the arguments of onLimitedTimeBonusLayer; only style 1 takes a parent, and none
// a second amount. Styles 2 to 4 fly over a transparent backdrop that swallows every touch
// until the final events.
#pragma once

#include "app/tools/RewardFlight.h"

namespace fw::tools {

// Style 1: five icons straight to the end point; the first landing ends the flight.
void onLimitedTimeBonusLayer5(const BonusFlight& flight);
// Style 2: 7 to 10 icons jump out around the start, then fly to the end point.
void onLimitedTimeBonusLayer0(const BonusFlight& flight);
// Style 3: 5 to 8 spinning icons spread around the start, then fly to the end point.
void onLimitedTimeBonusLayer1(const BonusFlight& flight);
// Style 4: 7 to 10 icons burst out in a ring, then jump to the end point.
void onLimitedTimeBonusLayer4(const BonusFlight& flight);

}  // namespace fw::tools
