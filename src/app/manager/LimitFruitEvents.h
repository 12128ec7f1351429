// The answers of the base data's limited-time dividend operations. (How to raise and hear:
// mvc/Event.h.)
#pragma once

#include "engine/base/Json.h"
#include "mvc/Event.h"

namespace fw {

// "OnLimitFruitInfoReq"(items): the player's dividend fruits, each {info: {id, type,
// limit_time, get_time, redbag_count}}.
inline const Event<eng::Json> kOnLimitFruitInfoReq{"OnLimitFruitInfoReq"};
// "OnLimitFruitRedbagReq"({id, info: {category, count}}): a fruit claimed.
inline const Event<eng::Json> kOnLimitFruitRedbagReq{"OnLimitFruitRedbagReq"};
// "OnLimitFruitRedbagFaild"(id): the claim of that fruit got no award (the toast is shown).
inline const Event<int> kOnLimitFruitRedbagFaild{"OnLimitFruitRedbagFaild"};
// "OnLimitFruitRedbagRecord"(items): a page of claims, each {info: {fruit_type, limit_time,
// date, count}}.
inline const Event<eng::Json> kOnLimitFruitRedbagRecord{"OnLimitFruitRedbagRecord"};
// "OnLimitFruitRedbagRecordFaild": the page asked for did not come (the toast is shown).
inline const Event<> kOnLimitFruitRedbagRecordFaild{"OnLimitFruitRedbagRecordFaild"};

}  // namespace fw
