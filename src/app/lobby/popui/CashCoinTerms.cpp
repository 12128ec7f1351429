/*
 * Copies one option's entry into plain integers, reading each key separately, so a missing one
 * leaves the other terms as they are.
 */
#include "app/lobby/popui/CashCoinTerms.h"

#include "app/cash/Money.h"

namespace fw {

CashCoinTerms CashCoinTerms::of(const eng::Json& r) {
    CashCoinTerms t;
    t.cfgId = money::field(r, "cfg_id");
    t.cost = money::field(r, "cost_currency");
    t.maxNum = money::field(r, "max_num");
    t.cashNum = money::field(r, "cash_num");
    t.advNum = money::field(r, "adv_num");
    t.signedCard = money::field(r, "signed_card");
    t.lev = money::field(r, "lev");
    return t;
}

}  // namespace fw
