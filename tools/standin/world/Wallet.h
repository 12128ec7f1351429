// The players' balances and the ledger of every change: red envelopes, cash coins (the
// client's cash red), the manor wallet (all in 1/10000 yuan), crystals and phone credit.
// A payment or a charge writes the balance and its ledger line in the caller's
// transaction; a charge that the balance cannot cover changes nothing, and a change that
// would take a balance out of 64 bits throws (Checked.h).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "standin/world/Tx.h"

namespace standin::world {

enum class Currency { RedPack, CashCoin, ManorCash, Crystal, PhoneCoin };

// The currency's name in the database.
const char* nameOf(Currency c);

// Where a change of a balance came from, as the ledger and the records of the client show
// it: the client's own reward sources first (EC_Source), then the stand-in's.
namespace source {
inline constexpr std::int64_t kTask = 1, kOrder = 2, kHarvest = 3, kClock = 4;
inline constexpr std::int64_t kVideo = 10, kWelfare = 11, kPiggy = 12, kManor = 13, kDraw = 14,
                              kMail = 15, kNewcomer = 16, kSignIn = 17, kWork = 18, kMarket = 19,
                              kUltimate = 20, kWithdrawal = 30, kExchange = 31;
// Crystals of work for crystals: a work video, a work web page.
inline constexpr std::int64_t kWorkVideo = 21, kWorkPage = 22;
// Produce taken on another player's farm.
inline constexpr std::int64_t kFriendSteal = 23;
}  // namespace source

namespace wallet {

std::int64_t balance(Tx& tx, std::uint64_t uid, Currency c);
// Adds `amount` (0 or more) from `source`; returns the new balance.
std::int64_t pay(Tx& tx, std::uint64_t uid, Currency c, std::int64_t amount, std::int64_t source);
// Takes `amount` (0 or more); the new balance, or nothing when it does not cover it.
std::optional<std::int64_t> charge(Tx& tx, std::uint64_t uid, Currency c, std::int64_t amount,
                                   std::int64_t source);

struct Entry {
    std::int64_t time = 0;
    std::int64_t amount = 0;  // negative for a charge
    std::int64_t source = 0;
    std::int64_t balance = 0;
};
// Ledger lines of a currency, newest first, from `offset`; with `gainsOnly`, only the lines
// that added to the balance.
std::vector<Entry> history(Tx& tx, std::uint64_t uid, Currency c, std::int64_t offset,
                           std::int64_t limit, bool gainsOnly = false);

}  // namespace wallet
}  // namespace standin::world
