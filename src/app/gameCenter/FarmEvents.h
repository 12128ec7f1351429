// The farm view's own events: what the order screens, the stove hint, the task screens and
// the kind shop ask of the farm, and what the farm clock tells the plots, the pen and the
// pond. What the farm asks of the lobby: app/lobby/LobbyEvents.h,
// app/lobby/popui/OfferEvents.h and app/manager/PopupRequestEvents.h. (How to raise and
// hear: mvc/Event.h.)
#pragma once

#include "mvc/Event.h"

namespace fw {

// "goPlant"(plant type, plant id, isGet, num): grow that many of the kind (isGet), or
// open the kind shop at it.
inline const Event<int, int, bool, int> kGoPlant{"goPlant"};
// "plant"(plant id): the targeted plot or the pen sows it.
inline const Event<int> kPlant{"plant"};
// "plantsSpeed"(plant type): the speed-up of the field, the pen or the pond.
inline const Event<int> kPlantsSpeed{"plantsSpeed"};
// "playNodeEffect"(plant type, plot index): a plot's crop has grown.
inline const Event<int, int> kPlayNodeEffect{"playNodeEffect"};
inline const Event<> kPlayAnimalNodeEffect{"playAnimalNodeEffect"};
inline const Event<> kPlayFishNodeEffect{"playFishNodeEffect"};
// A harvest in the pen: the pen plays it.
inline const Event<> kHarvestAni{"harvestAni"};

}  // namespace fw
