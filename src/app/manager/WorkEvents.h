// The events of work for crystals and the crystal exchange. (How to raise and hear:
// mvc/Event.h.)
#pragma once

#include "engine/base/Json.h"
#include "mvc/Event.h"

namespace fw {

// "updateCrystal": the crystals held (BaseDataMgr::getCrystal) have been stored anew.
inline const Event<> kUpdateCrystal{"updateCrystal"};
// "WorkSuccess"(the step reply {id, count, finish, crystal}): a work step was booked.
inline const Event<eng::Json> kWorkSuccess{"WorkSuccess"};
// "WorkFaild": a work step got no reply.
inline const Event<> kWorkFaild{"WorkFaild"};
// "DuiHuanFinish"({resp: {err, err_dec}}): the answer to an exchange; `err` 0 for success,
// a server error code, or -1 when no answer came (`err_dec` then says why).
inline const Event<eng::Json> kDuiHuanFinish{"DuiHuanFinish"};

}  // namespace fw
