// The terms of one cash-coin withdrawal option as the web service lists it
// ("getmynccashcoin"): its id, its cost in balance units, the withdrawals it allows and has
// had, and the videos, sign-in days and level it asks for. The screens that offer the
// options read the entries into these terms and keep what else they show beside them.
#pragma once

#include <cstdint>

#include "engine/base/Json.h"

namespace fw {

struct CashCoinTerms {
    std::int64_t cfgId = 0, cost = 0, maxNum = 0, cashNum = 0;
    std::int64_t advNum = 0, signedCard = 0, lev = 0;
    // The terms of an entry (0 for what it lacks).
    static CashCoinTerms of(const eng::Json& record);
};

}  // namespace fw
