// What the stand-in web service pays out, by kind: the red-envelope tiers (cbType 1),
// the cash tiers (2), the manor's options (3), the dividend (4) and the cash-coin options
// (5), and the one payment of any of them ("wxpayment"): the option's conditions are
// checked, its cost (its amount in fen, at 100 balance units a fen) is charged and the
// withdrawal stored, in one transaction.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "standin/web/WebRouter.h"
#include "standin/world/Tx.h"
#include "standin/world/Wallet.h"
#include "standin/world/Withdrawals.h"

namespace standin::web {

struct Tier {
    std::int64_t cfgId = 0;
    std::int64_t fen = 0;
    std::int64_t maxNum = 0;      // withdrawals for all time; 0 unlimited
    std::int64_t dayNum = 0;      // withdrawals a day; 0 unlimited
    int level = 0;                // the player's level needed
    std::int64_t orderLevel = 0;  // orders paid needed (cash tiers)
    std::int64_t videos = 0;      // videos in all needed (cash-coin options)
    std::int64_t clockDays = 0;   // days clocked in needed (cash-coin options)

    // What it costs in balance units.
    std::int64_t cost() const { return fen * 100; }
};

std::span<const Tier> tiersOf(world::WithdrawKind kind);
// The balance a kind pays from.
world::Currency currencyOf(world::WithdrawKind kind);
// The tier's record as the lists show it, with the player's counts (`cash_num`,
// `now_day_num`).
Json tierRecord(world::Tx& tx, std::uint64_t uid, world::WithdrawKind kind, const Tier& tier);
// The next cash tier the player may withdraw (`order_cash_id`), or 0 when all are paid.
std::int64_t nextCashTier(world::Tx& tx, std::uint64_t uid);
// The dividend: fen a day, what is due now, days left, the level.
Json shareInfo(world::Tx& tx, std::uint64_t uid);

// Pays option `cid` of payment kind `cbType` to the player: a WebReply with
// data {RedScore: fen} on success, a refusal with the reason otherwise.
WebAnswer pay(world::Tx& tx, std::uint64_t uid, std::int64_t cbType, std::int64_t cid);

// A server time as the logs show it, "2024-01-31 08:00:00" (UTC+8).
std::string timeText(std::int64_t seconds);

}  // namespace standin::web
