// The events of the personal centre's own data: the avatar frame in use. (How to raise and
// hear: mvc/Event.h.)
#pragma once

#include "mvc/Event.h"

namespace fw {

// The player chose another avatar frame and the server kept it (PersonalCenterDataMgr::
// getHeadIdx gives it).
inline const Event<> kUpdateHeadIdx{"updateHeadIdx"};

}  // namespace fw
