// Withdrawals to the players' WeChat wallets. The stand-in pays at once: a withdrawal is
// stored as paid (status 0) in the transaction that charges its cost.
#pragma once

#include <cstdint>
#include <vector>

#include "standin/world/Tx.h"

namespace standin::world {

// The kinds of withdrawal: the web's `cbType` values, then the socket's own.
enum class WithdrawKind : int {
    RedEnvelope = 1,
    CashTier = 2,
    Manor = 3,
    Dividend = 4,
    CashCoin = 5,
    Activity = 11,  // the withdrawal activity of person.withdraw
    Newcomer = 12,  // newcomer stages and the seven-day task
    Ultimate = 13,
    LimitedPrize = 14,  // the limited-time prize of sign.limit_receive
    Crystal = 15,       // crystals exchanged for money (the cost is the crystals)
    FruitBook = 16,     // the fruits book's balance
};

struct Withdrawal {
    std::int64_t id = 0;
    std::int64_t time = 0;
    int kind = 0;
    std::int64_t cfgId = 0;
    std::int64_t fen = 0;
    std::int64_t cost = 0;
    int status = 0;  // 0 paid, 1 in process, 2 failed, 3 refused
};

namespace withdrawals {

std::int64_t add(Tx& tx, std::uint64_t uid, WithdrawKind kind, std::int64_t cfgId, std::int64_t fen,
                 std::int64_t cost);
// Newest first.
std::vector<Withdrawal> list(Tx& tx, std::uint64_t uid, WithdrawKind kind);
// Withdrawals of one option, all-time and today.
std::int64_t countOf(Tx& tx, std::uint64_t uid, WithdrawKind kind, std::int64_t cfgId);
std::int64_t countToday(Tx& tx, std::uint64_t uid, WithdrawKind kind, std::int64_t cfgId);
// Today's withdrawals of a kind, every option.
std::int64_t countTodayOfKind(Tx& tx, std::uint64_t uid, WithdrawKind kind);

}  // namespace withdrawals
}  // namespace standin::world
