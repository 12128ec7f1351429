/*
 * Holds the withdrawal options as fixed tables and uses them both for the lists shown to the
 * player and for the payment itself. A payment finds its option, checks the conditions (or works
 * out the dividend due), charges the balance and stores the withdrawal. The stored withdrawals are
 * the only record of use: limits, the next cash tier and the dividend still due are all counted
 * from them.
 */
#include "standin/web/CashTiers.h"

#include <algorithm>
#include <ctime>

#include "standin/world/Accounts.h"
#include "standin/world/Keys.h"
#include "standin/world/Progress.h"

namespace standin::web {

namespace {

using world::Currency;
using world::WithdrawKind;
namespace progress = world::progress;
namespace withdrawals = world::withdrawals;

// Values follow the field order of Tier. {2, 100, 0, 1, 3} is option 2: 100 fen for 10000 balance
// units, no limit in all, once a day, from level 3.
constexpr Tier kRedEnvelopeTiers[] = {
    {1, 30, 1, 1, 0}, {2, 100, 0, 1, 3}, {3, 500, 0, 1, 8}, {4, 2000, 0, 1, 15}};
// Each can be taken once, and in the order written here, since nextCashTier walks the table from
// the top.
constexpr Tier kCashTiers[] = {
    {1, 30, 1, 0, 0, 1}, {2, 50, 1, 0, 0, 3}, {3, 100, 1, 0, 0, 6}, {4, 200, 1, 0, 0, 10}};
constexpr Tier kManorTiers[] = {{1, 30, 1, 1}, {2, 100, 0, 1}, {3, 1000, 0, 1}};
constexpr Tier kDividend[] = {{1, 0, 0, 1}};
// The cash-coin options count every limit (the client reads a maximum of 0 as none left).
// In whole yuan, as the daily bonus shows them.
constexpr Tier kCashCoinTiers[] = {
    {1, 100, 1, 1, 1, 0, 0, 0},      {2, 500, 30, 1, 3, 0, 10, 1},
    {3, 1000, 30, 1, 5, 0, 30, 3},   {4, 2000, 30, 1, 8, 0, 60, 5},
    {5, 5000, 30, 1, 10, 0, 100, 7}, {6, 10000, 30, 1, 15, 0, 200, 10}};

// The dividend pays this many fen for every day since its activation, for 30 days.
constexpr std::int64_t kDividendFen = 10;
// Caps the whole dividend at 30 * 10 = 300 fen.
constexpr std::int64_t kDividendDays = 30;

// The pointer leads into a constant table, so it stays valid. A kind without options gives null,
// as an unknown id does.
const Tier* find(WithdrawKind kind, std::int64_t cid) {
    for (const Tier& t : tiersOf(kind)) {
        if (t.cfgId == cid) return &t;
    }
    return nullptr;
}

// Days of the dividend so far (0 when it is not active).
std::int64_t dividendDays(world::Tx& tx, std::uint64_t uid) {
    const auto since = tx.number("SELECT tm FROM claims WHERE uid = ? AND name = ?", uid,
                                 world::keys::kBonusActive);
    if (!since) return 0;
    // The day of activation counts as day 1: three days later gives 4, and from the 30th day on it
    // stays 30.
    return std::min(kDividendDays, tx.day() - world::serverDay(*since) + 1);
}

// Unclaimed days add up. On day 5 with 20 fen already paid, 5 * 10 - 20 = 30 is due.
std::int64_t dividendDue(world::Tx& tx, std::uint64_t uid) {
    std::int64_t paid = 0;
    for (const auto& w : withdrawals::list(tx, uid, WithdrawKind::Dividend)) paid += w.fen;
    return std::max<std::int64_t>(0, dividendDays(tx, uid) * kDividendFen - paid);
}

// Why the player may not take the tier now, or nothing.
std::optional<std::string> refusal(world::Tx& tx, std::uint64_t uid, WithdrawKind kind,
                                   const Tier& t) {
    // A player without an account is judged by the default account's level.
    const auto account = world::accounts::find(tx, uid).value_or(world::Account{});
    const world::Owner me = world::Owner::player(uid);
    if (account.level < t.level) return "等级不足";
    // The order of the tests decides which reason the player sees. A limit of 0 skips its test.
    if (t.maxNum > 0 && withdrawals::countOf(tx, uid, kind, t.cfgId) >= t.maxNum) {
        return "提现次数已用完";
    }
    if (t.dayNum > 0 && withdrawals::countToday(tx, uid, kind, t.cfgId) >= t.dayNum) {
        return "今日提现次数已用完";
    }
    // A tier already paid was refused by its limit above, so a mismatch here means an earlier tier
    // is still open.
    if (kind == WithdrawKind::CashTier && t.cfgId != nextCashTier(tx, uid))
        return "请先完成前面的提现";
    if (progress::total(tx, me, world::keys::kOrderLevel) < t.orderLevel) return "订单等级不足";
    if (progress::total(tx, me, world::keys::kVideos) < t.videos) return "观看视频次数不足";
    if (progress::total(tx, me, world::keys::kClockDays) < t.clockDays) return "打卡天数不足";
    return std::nullopt;
}

}  // namespace

std::span<const Tier> tiersOf(WithdrawKind kind) {
    switch (kind) {
        case WithdrawKind::RedEnvelope:
            return kRedEnvelopeTiers;
        case WithdrawKind::CashTier:
            return kCashTiers;
        case WithdrawKind::Manor:
            return kManorTiers;
        case WithdrawKind::Dividend:
            return kDividend;
        case WithdrawKind::CashCoin:
            return kCashCoinTiers;
        // Kinds without a table list nothing, and pay refuses them.
        default:
            return {};
    }
}

Currency currencyOf(WithdrawKind kind) {
    switch (kind) {
        case WithdrawKind::RedEnvelope:
            return Currency::RedPack;
        case WithdrawKind::Manor:
            return Currency::ManorCash;
        // Cash tiers and cash-coin options share this balance. The dividend lands here too, but is
        // charged 0.
        default:
            return Currency::CashCoin;
    }
}

// The counts come from the same queries as the limit checks in refusal, so the list and the
// payment agree on what is left.
Json tierRecord(world::Tx& tx, std::uint64_t uid, WithdrawKind kind, const Tier& t) {
    return {{"cfg_id", t.cfgId},
            {"cash_val", t.fen},
            {"red_coin", t.cost()},
            {"cost_currency", t.cost()},
            {"max_num", t.maxNum},
            {"day_num", t.dayNum},
            {"cash_num", withdrawals::countOf(tx, uid, kind, t.cfgId)},
            {"now_day_num", withdrawals::countToday(tx, uid, kind, t.cfgId)},
            {"lev", t.level},
            {"order_lev", t.orderLevel},
            {"adv_num", t.videos},
            {"signed_card", t.clockDays}};
}

std::int64_t nextCashTier(world::Tx& tx, std::uint64_t uid) {
    for (const Tier& t : kCashTiers) {
        if (withdrawals::countOf(tx, uid, WithdrawKind::CashTier, t.cfgId) == 0) return t.cfgId;
    }
    return 0;
}

Json shareInfo(world::Tx& tx, std::uint64_t uid) {
    // On day 4 there are 26 days left; on day 30 there are none, though the daily amount is still
    // shown.
    const std::int64_t days = dividendDays(tx, uid);
    const auto account = world::accounts::find(tx, uid).value_or(world::Account{});
    return {{"DayCash", days > 0 ? kDividendFen : 0},
            {"CashVal", dividendDue(tx, uid)},
            {"LeftDay", days > 0 ? kDividendDays - days : 0},
            {"CashLev", account.level}};
}

// All steps use the caller's transaction. A refusal returns before anything is charged or stored.
WebAnswer pay(world::Tx& tx, std::uint64_t uid, std::int64_t cbType, std::int64_t cid) {
    const auto kind = static_cast<WithdrawKind>(cbType);
    const Tier* t = find(kind, cid);
    if (!t) return refuse("没有这个提现选项");
    std::int64_t fen = t->fen;
    if (kind == WithdrawKind::Dividend) {
        // The table's amount for the dividend is 0, so the real one is worked out here. This
        // branch skips refusal, and its guard is that nothing due means no payment.
        fen = dividendDue(tx, uid);
        if (fen <= 0) return refuse("暂无可提现的分红");
    } else if (auto why = refusal(tx, uid, kind, *t)) {
        return refuse(*why);
    }
    const std::int64_t cost = kind == WithdrawKind::Dividend ? 0 : t->cost();
    // Charged before the withdrawal is added, so a balance that is too low leaves no entry that
    // would count against the limits.
    if (!world::wallet::charge(tx, uid, currencyOf(kind), cost, world::source::kWithdrawal)) {
        return refuse("余额不足");
    }
    // Stores the amount really paid, which dividendDue subtracts next time.
    withdrawals::add(tx, uid, kind, cid, fen, cost);
    return reply(0, "提现成功", {{"RedScore", fen}});
}

std::string timeText(std::int64_t seconds) {
    // Shifting by eight hours and formatting as UTC makes the text independent of the host's time
    // zone: 0 gives "1970-01-01 08:00:00".
    const std::time_t t = static_cast<std::time_t>(seconds + 8 * 3600);
    std::tm parts{};
    gmtime_r(&t, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

}  // namespace standin::web
