// The animal bag's events; nothing in the client hears them. (How to raise and hear:
// mvc/Event.h.)
#pragma once

#include "mvc/Event.h"

namespace fw {

// "showEffect"(land index) / "hideEffect"(land index): the selected land's highlight.
inline const Event<int> kBagShowEffect{"showEffect"};
inline const Event<int> kBagHideEffect{"hideEffect"};
// "breed"(land index, animal kind): an animal was put on the land during a guide.
inline const Event<int, int> kBagBreed{"breed"};
// "closeBagView": the bag is done with during a guide.
inline const Event<> kCloseBagView{"closeBagView"};
// "hideAllLandSelectEffect": the bag closed; no land stays highlighted.
inline const Event<> kHideAllLandSelectEffect{"hideAllLandSelectEffect"};
// "landUp": the player asked to raise the selected land.
inline const Event<> kLandUp{"landUp"};

}  // namespace fw
