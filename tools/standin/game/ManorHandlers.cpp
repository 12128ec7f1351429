// The manor on the socket: collecting apprentices' contributions into the manor wallet
// (manor.get_contribute), the wallet into red envelopes (manor.exchange_redbag), the
// player's inviter (manor.query_superior), the contributions of the last 31 days
// (manor.tec_info) and the count of apprentices (primary.get_son_count). The manor's web
// actions are in web/ManorActions.cpp; the model in world/Manor.h.
#include <algorithm>

#include "standin/game/PlayerRecord.h"
#include "standin/world/Accounts.h"
#include "standin/world/Manor.h"

namespace standin::game {

namespace {

namespace manor = world::manor;

constexpr int kResearchDays = 31;

Answer collect(PlayerCall& c) {
    const auto child = static_cast<std::uint64_t>(std::max<std::int64_t>(0, c.num("draw_id")));
    return Answer::record({{"value", manor::collect(c.tx, c.uid, child)}});
}

Answer exchange(PlayerCall& c) {
    const std::int64_t cash = world::wallet::balance(c.tx, c.uid, world::Currency::ManorCash);
    world::wallet::charge(c.tx, c.uid, world::Currency::ManorCash, cash, world::source::kExchange);
    payAward(c, book::balanceOf("manor.exchange_redbag"), cash, world::source::kExchange);
    return Answer::record({{"value", cash}});
}

// A player without an inviter gets the empty record (uid 0).
Answer superior(PlayerCall& c) {
    const auto me = world::accounts::find(c.tx, c.uid);
    const auto top = me && me->superior ? world::accounts::find(c.tx, me->superior) : std::nullopt;
    if (!top) return Answer::record({{"uid", 0}, {"name", ""}, {"head", ""}, {"level", 0}});
    return Answer::record(
        {{"uid", top->uid}, {"name", top->name}, {"head", top->head}, {"level", top->level}});
}

Answer research(PlayerCall& c) {
    const auto days = manor::byDay(c.tx, c.uid, kResearchDays);
    Json items = Json::array();
    for (const auto& d : days) {
        items.push_back(
            {{"day", d.day * 86400 - 8 * 3600}, {"f1", 0}, {"f2", d.amount}, {"f3", 0}});
    }
    while (items.size() < kResearchDays)
        items.push_back({{"day", 0}, {"f1", 0}, {"f2", 0}, {"f3", 0}});
    return Answer::record({{"item", items}, {"count", days.size()}});
}

// The direct apprentices that meet a condition: `type` 1 a total contribution of at least
// `value`, 2 a game level of at least `value`.
Answer sonCount(PlayerCall& c) {
    const std::int64_t type = c.num("type"), value = c.num("value");
    const std::int64_t count =
        c.tx.number(
                "SELECT COUNT(*) FROM apprentices a LEFT JOIN players p ON p.uid = a.child "
                "WHERE a.master = ? AND a.lev = 1 AND "
                "(CASE WHEN ? = 2 THEN COALESCE(p.level, 1) ELSE a.all_tec END) >= ?",
                c.uid, type, value)
            .value_or(0);
    return Answer::record({{"type", type}, {"count", count}});
}

}  // namespace

void installManorHandlers(GameServer& server) {
    server.handlePlayer("manor", "get_contribute", collect);
    server.handlePlayer("manor", "exchange_redbag", exchange);
    server.handlePlayer("manor", "query_superior", superior);
    server.handlePlayer("manor", "tec_info", research);
    server.handlePlayer("primary", "get_son_count", sonCount);
}

}  // namespace standin::game
