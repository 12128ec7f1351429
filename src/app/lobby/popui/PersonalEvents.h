// The events of the personal centre and the small notices. (How to raise and hear:
// mvc/Event.h.)
#pragma once

#include "mvc/Event.h"

namespace fw {

// The personal centre closed in store-review mode; nothing listens.
inline const Event<> kPaseStoreReviewGame{"paseStoreReviewGame"};
// The promotion's invite button: the lobby opens its invitation entry.
inline const Event<> kOpenZhuangyuan{"open_zhuangyuan"};

}  // namespace fw
