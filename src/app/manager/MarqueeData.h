// The marquee lines and the system notice store. (Least form until the marquee data is
// built: notices are dropped.)
#pragma once

#include "engine/base/Json.h"

namespace fw::MarqueeData {

// Keeps each notice {noticId, tm_strart, tm_end, msg} of the list by its id.
inline void addSystemMsg(const eng::Json& /*notices*/) {}

}  // namespace fw::MarqueeData
