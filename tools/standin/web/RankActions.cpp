// The ranking boards: points ("getscoreranklist" and the uncalled "getmyranklist"),
// invitations ("getinvitescorerank") and contributions ("getcontranklist"), of today
// (`type` 0) or yesterday (1). A board ranks the real players with a value that day among
// the world's made-up players (the boards show other players by design), whose values are
// drawn from the world's seed and the day, so that a board stays the same all day. The asking
// player's own value comes first, as an unranked row (rank_num 0). Rank rewards are whole yuan.
#include <algorithm>
#include <random>

#include "standin/web/WebActions.h"
#include "standin/web/WebService.h"
#include "standin/world/Accounts.h"
#include "standin/world/Keys.h"
#include "standin/world/MadeUp.h"
#include "standin/world/Manor.h"
#include "standin/world/Progress.h"

namespace standin::web {

namespace {

constexpr int kRows = 120;

struct Board {
    const char* action;
    const char* field;  // the value's field
    const char* extra;  // the second value's field, or nullptr
    std::int64_t madeUpTop;
};

constexpr Board kBoards[] = {{"getscoreranklist", "score", nullptr, 10000},
                             {"getmyranklist", "score", nullptr, 10000},
                             {"getinvitescorerank", "invite_score", nullptr, 200},
                             {"getcontranklist", "s_tec", "draw_val", 50000}};

std::int64_t awardOf(int place) {
    if (place == 1) return 50;
    if (place == 2) return 20;
    if (place == 3) return 10;
    return place <= 10 ? 5 : 0;
}

// A player's value on a board on `day`.
std::int64_t valueOf(world::Tx& tx, const Board& b, std::uint64_t uid, std::int64_t day) {
    const std::string field = b.field;
    if (field == "score") {
        return tx
            .number(
                "SELECT value FROM counters WHERE owner = ? AND name = ? AND daily = 1 "
                "AND day = ?",
                world::Owner::player(uid).key, world::keys::kPassScore, day)
            .value_or(0);
    }
    if (field == "invite_score") return world::manor::apprenticeCount(tx, uid);
    std::int64_t sum = 0;
    for (const auto& d : world::manor::byDay(tx, uid, 2)) {
        if (d.day == day) sum += d.amount;
    }
    return sum;
}

Json row(const Board& b, std::uint64_t uid, const std::string& name, const std::string& head,
         std::int64_t value, int place) {
    Json r = {
        {"uid", uid}, {"nick_name", name}, {"head", head}, {"rank_num", place}, {b.field, value}};
    // The contribution board's second value: what the contributions drew.
    if (b.extra) r[b.extra] = value / 10;
    r["award"] = awardOf(place);
    return r;
}

WebAnswer board(const Board& b, const WebCall& call, world::Tx& tx, std::uint64_t uid) {
    const std::int64_t day = tx.day() - (call.intParam("type").value_or(0) == 1 ? 1 : 0);
    struct Entry {
        std::uint64_t uid;
        std::string name, head;
        std::int64_t value;
    };
    std::vector<Entry> entries;
    world::Random madeUp(tx.random().seed() ^ static_cast<std::uint64_t>(day * 7919) ^
                         std::hash<std::string>{}(b.action));
    tx.rows("SELECT uid, name, head FROM players ORDER BY uid", [&](const world::Row& r) {
        const auto who = static_cast<std::uint64_t>(r.num(0));
        const std::int64_t v = world::madeup::isMadeUp(who) ? madeUp.between(1, b.madeUpTop)
                                                            : valueOf(tx, b, who, day);
        if (v > 0) entries.push_back({who, r.str(1), r.str(2), v});
    });
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& x, const Entry& y) { return x.value > y.value; });
    const auto me = world::accounts::find(tx, uid).value_or(world::Account{});
    Json rows = Json::array({row(b, uid, me.name, me.head, valueOf(tx, b, uid, day), 0)});
    for (int i = 0; i < kRows && i < static_cast<int>(entries.size()); ++i) {
        const Entry& e = entries[static_cast<std::size_t>(i)];
        rows.push_back(row(b, e.uid, e.name, e.head, e.value, i + 1));
    }
    return ok({{"RankList", rows}});
}

}  // namespace

void addRankActions(WebService& service) {
    for (const Board& b : kBoards) {
        service.addPlayerAction(b.action, Access::Open,
                                [&b](const WebCall& call, world::Tx& tx, std::uint64_t uid) {
                                    return board(b, call, tx, uid);
                                });
    }
}

}  // namespace standin::web
