/*
 * Maps each award balance to the wallet currency or the piggy bank that stores it, passing the
 * ledger source on to the wallet only.
 */
#include "standin/world/Awards.h"

#include "standin/world/Piggy.h"
#include "standin/world/Wallet.h"

namespace standin::world::awards {

std::int64_t pay(Tx& tx, std::uint64_t uid, Balance balance, std::int64_t amount,
                 std::int64_t source) {
    const auto into = [&](Currency c) { return wallet::pay(tx, uid, c, amount, source); };
    switch (balance) {
        case Balance::RedEnvelopes:
            return into(Currency::RedPack);
        case Balance::CashRed:
            return into(Currency::CashCoin);
        case Balance::PhoneCoin:
            return into(Currency::PhoneCoin);
        case Balance::ManorCash:
            return into(Currency::ManorCash);
        case Balance::Crystal:
            return into(Currency::Crystal);
        case Balance::PiggyBank:
            piggy::save(tx, uid, amount);
            // The savings are read back after the deposit, so the result includes it.
            return piggy::read(tx, uid).saveCash;
        // Named instead of left to a default, so a compiler can warn when a new balance has no
        // case.
        case Balance::GoldCoin:
        case Balance::Bag:
            break;
    }
    return 0;
}

}  // namespace standin::world::awards
