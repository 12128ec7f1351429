// The events of the luck value tip. (How to raise and hear: mvc/Event.h.)
#pragma once

#include "engine/base/Json.h"
#include "mvc/Event.h"

namespace fw {

// "bankLuckyRank"(decoded luck-board reply or null, state): the state 1 marks a board asked
// for the tip, whose reply holds data.RankList rows of {uid, val}.
inline const Event<eng::Json, int> kBankLuckyRank{"bankLuckyRank"};

}  // namespace fw
