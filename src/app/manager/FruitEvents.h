// The events of the fruit market and the fruits book, between their data (held by the base
// record's manager) and their screens. (How to raise and hear: mvc/Event.h.)
#pragma once

#include "engine/base/Json.h"
#include "mvc/Event.h"

namespace fw {

// ---- the fruit market
// The market record has arrived.
inline const Event<> kReqFruitMarkInfo{"reqFruitMarkInfo"};
// "FruitMarkSaleBack"(reply data of a submit).
inline const Event<eng::Json> kFruitMarkSaleBack{"FruitMarkSaleBack"};
// "FruitMarkGetBack"(reply data of a claim).
inline const Event<eng::Json> kFruitMarkGetBack{"FruitMarkGetBack"};

// ---- the fruits book
// "fruitBookInfo"(refresh flag): the book record has arrived.
inline const Event<bool> kFruitBookInfo{"fruitBookInfo"};
// "fruitBookRedBag"(type, page index, new balance in fen): a page's reward was claimed.
inline const Event<int, int, double> kFruitBookRedBag{"fruitBookRedBag"};
// The book's balance was withdrawn.
inline const Event<> kFruitBookWithdrawal{"fruitBookWithdrawal"};

}  // namespace fw
