// The withdrawal activity (cash_activity.*): draws of four kinds that the player earns by
// playing, a wheel of eight prizes per kind, the activity balance in fen and its withdrawal.
//
// Draws granted: one each fifth player level (kind 1), one per three daily-task claims
// (kind 2), one per apprentice (kind 3) and one per collection level above 2 (kind 4, the
// level rising with every four fruit-market claims, up to 9). The first draw of a server
// day is free; each further one needs one more video watched that day. The server draws the
// cell (small prizes far more often), credits the prize to the balance and counts the
// draw, in one transaction; a withdrawal takes the whole balance once it is 30 fen or more.
#include <algorithm>
#include <array>

#include "standin/game/Paging.h"
#include "standin/game/PlayerRecord.h"
#include "standin/world/Accounts.h"
#include "standin/world/Manor.h"
#include "standin/world/Withdrawals.h"

namespace standin::game {

namespace {

using world::WithdrawKind;

constexpr int kKinds = 4, kCells = 8;
constexpr std::int64_t kPrizes[kKinds][kCells] = {
    {20, 30, 40, 50, 80, 150, 300, 500},
    {20, 30, 50, 80, 100, 150, 200, 1000},
    {100, 120, 150, 200, 500, 1000, 2000, 5000},
    {20, 30, 40, 50, 80, 150, 300, 500},
};
// The weight of each cell in 1000.
constexpr std::int64_t kWeights[kCells] = {400, 250, 150, 100, 50, 30, 15, 5};
constexpr int kLevelStep = 5, kNoLevel = 255;
constexpr std::int64_t kTasksPerDraw = 3, kClaimsPerLevel = 4;
constexpr std::int64_t kLeastCollect = 2, kTopCollect = 9;
constexpr std::int64_t kLeastWithdrawal = 30;
constexpr std::int64_t kMaxPage = 30;
const std::string kBalance = "activity.balance";
const std::string kDrawsToday = "activity.draws";

std::string usedOf(int kind) {
    return "activity.used." + std::to_string(kind);
}

std::int64_t collectLevel(PlayerCall& c) {
    const std::int64_t claims =
        c.tx.number("SELECT COUNT(*) FROM claims WHERE uid = ? AND name LIKE 'bazaar.claim.%'",
                    c.uid)
            .value_or(0);
    return std::min(kTopCollect, kLeastCollect + claims / kClaimsPerLevel);
}

int levelOf(PlayerCall& c) {
    return world::accounts::find(c.tx, c.uid).value_or(world::Account{}).level;
}

// Draws earned of a kind (1 to 4), all-time.
std::int64_t earned(PlayerCall& c, int kind) {
    switch (kind) {
        case 1:
            return levelOf(c) / kLevelStep;
        case 2:
            return progress::total(c.tx, c.player(), counter::kTaskClaims) / kTasksPerDraw;
        case 3:
            return world::manor::apprenticeCount(c.tx, c.uid);
        default:
            return collectLevel(c) - kLeastCollect;
    }
}

std::int64_t left(PlayerCall& c, int kind) {
    return std::max<std::int64_t>(
        0, earned(c, kind) - progress::total(c.tx, c.player(), usedOf(kind)));
}

std::int64_t videosNeeded(PlayerCall& c) {
    const std::int64_t draws = progress::today(c.tx, c.player(), kDrawsToday);
    const std::int64_t videos = progress::today(c.tx, c.player(), counter::kVideos);
    return std::max<std::int64_t>(0, draws - videos);
}

// The counts every answer carries.
Json counts(PlayerCall& c) {
    Json item = Json::array(), ads = Json::array();
    const std::int64_t need = videosNeeded(c);
    for (int kind = 1; kind <= kKinds; ++kind) {
        item.push_back(left(c, kind));
        ads.push_back(need);
    }
    const int level = levelOf(c);
    const int next = (level / kLevelStep + 1) * kLevelStep;
    return {{"item", item},
            {"next_level", next >= kNoLevel ? kNoLevel : next},
            {"advset_need", ads},
            {"exp_bazzar_lev", collectLevel(c)},
            {"balance", progress::total(c.tx, c.player(), kBalance)}};
}

Answer countsOf(PlayerCall& c) {
    Json record = counts(c);
    std::int64_t contribute = 0;
    for (const auto& d : world::manor::byDay(c.tx, c.uid, 3650)) contribute += d.amount;
    record["contribute"] = contribute / 100;
    return Answer::record(record);
}

int drawCell(PlayerCall& c) {
    std::int64_t roll = c.tx.random().between(1, 1000);
    for (int cell = 0; cell < kCells; ++cell) {
        roll -= kWeights[cell];
        if (roll <= 0) return cell;
    }
    return 0;
}

Answer lottery(PlayerCall& c) {
    const std::int64_t asked = c.num("kind");
    if (asked < 1 || asked > kKinds) return Answer::error(err::kOutOfRange);
    const auto kind = static_cast<int>(asked);
    if (left(c, kind) <= 0) return Answer::error(err::kNoneLeft);
    if (videosNeeded(c) > 0) return Answer::error(err::kConditions);
    const int cell = drawCell(c);
    const std::int64_t won = kPrizes[kind - 1][cell];
    progress::addTotal(c.tx, c.player(), usedOf(kind));
    progress::addToday(c.tx, c.player(), kDrawsToday);
    progress::addTotal(c.tx, c.player(), kBalance, won);
    Json record = counts(c);
    record["info"] = {{"count", won}, {"win_index", cell}};
    return Answer::record(record);
}

Answer withdraw(PlayerCall& c) {
    const std::int64_t balance = progress::total(c.tx, c.player(), kBalance);
    if (balance < kLeastWithdrawal) {
        return Answer::record({{"resp", {{"err", err::kConditions}, {"err_dec", "满0.3元可提现"}}},
                               {"balance", balance}});
    }
    world::withdrawals::add(c.tx, c.uid, WithdrawKind::Activity, 0, balance, 0);
    progress::setTotal(c.tx, c.player(), kBalance, 0);
    return Answer::record({{"resp", {{"err", 0}, {"err_dec", ""}}}, {"balance", 0}});
}

// A withdrawal's state as the records show it: 1 paid, 2 in process, 3 failed or refused.
int recordState(int status) {
    return status == 0 ? 1 : status == 1 ? 2 : 3;
}

Answer records(PlayerCall& c) {
    const auto all = world::withdrawals::list(c.tx, c.uid, WithdrawKind::Activity);
    Json rows = Json::array();
    for (const auto& w : requestedPage(c, all, kMaxPage)) {
        rows.push_back(
            {{"info", {{"date", w.time}, {"money", w.fen}, {"status", recordState(w.status)}}}});
    }
    return Answer::list(rows);
}

}  // namespace

void installActivityHandlers(GameServer& server) {
    server.handlePlayer("cash_activity", "count", countsOf);
    server.handlePlayer("cash_activity", "lottery", lottery);
    server.handlePlayer("cash_activity", "withdraw", withdraw);
    server.handlePlayer("cash_activity", "record", records);
}

}  // namespace standin::game
