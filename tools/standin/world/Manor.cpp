/*
 * Keeps the books of invitations in two tables: apprentices holds what each invited player has
 * ready (tec) and has had collected (all_tec), and contributions holds the collected amounts by
 * day. bind() creates the rows, contribute() raises tec on them, and collect() moves tec into
 * all_tec, the day's row and the wallet. drawRebate() looks at all_tec, so a contribution counts
 * towards a rebate only once it is collected. The steps of a call share one Tx, so a throw halfway
 * undoes them together.
 */
#include "standin/world/Manor.h"

#include "standin/world/Accounts.h"
#include "standin/world/MadeUp.h"
#include "standin/world/Wallet.h"

namespace standin::world::manor {

// Binding the same pair again changes nothing in apprentices: the key (master, child) makes INSERT
// OR IGNORE skip the row, so tec, all_tec and rebate_drawn survive.
void bind(Tx& tx, std::uint64_t child, std::uint64_t master) {
    if (child == master || master == 0) return;
    accounts::setSuperior(tx, child, master);
    tx.exec("INSERT OR IGNORE INTO apprentices (master, child, lev) VALUES (?, ?, 1)", master,
            child);
    const auto top = accounts::find(tx, master);
    // The test against child stops a player from becoming their own apprentice. If 5 invited 8 and
    // 5 is then bound under 8, the superior of 8 is 5, the child itself, and no lev 2 row is
    // written.
    if (top && top->superior != 0 && top->superior != child) {
        tx.exec("INSERT OR IGNORE INTO apprentices (master, child, lev) VALUES (?, ?, 2)",
                top->superior, child);
    }
}

std::vector<std::uint64_t> invitePlayers(Tx& tx, std::uint64_t master, int count,
                                         std::int64_t value) {
    std::vector<std::uint64_t> made;
    for (int i = 0; i < count; ++i) {
        LoginInfo info;
        // The count is read anew on each pass, after the pass before has created its player. For
        // master 7 and a count of 12 the openid is "invited-7-13".
        info.openid =
            "invited-" + std::to_string(master) + "-" + std::to_string(accounts::count(tx) + 1);
        info.name = madeup::name(tx.random());
        const std::uint64_t child = accounts::create(tx, info);
        // The binding must come before contribute(), which only updates existing rows. With a
        // value of 500, contribute() gets 5000, so the master is credited 500 and the master's own
        // inviter, if there is one, 250.
        bind(tx, child, master);
        // What an apprentice's activity earns its inviter: a tenth of its value.
        contribute(tx, child, value * 10);
        made.push_back(child);
    }
    return made;
}

// One UPDATE reaches the rows of both inviters, and a child without rows credits nobody. The
// divisions drop the remainder: a value of 15 gives 1 at lev 1 and 0 at lev 2.
void contribute(Tx& tx, std::uint64_t child, std::int64_t value) {
    // A direct inviter earns a tenth of the activity's value, the one above a twentieth.
    tx.exec("UPDATE apprentices SET tec = tec + CASE lev WHEN 1 THEN ? ELSE ? END WHERE child = ?",
            value / 10, value / 20, child);
}

// Reads the ready amounts first and sets them to 0 afterwards; the other way round there would be
// nothing left to sum or to enter under the day.
std::int64_t collect(Tx& tx, std::uint64_t master, std::uint64_t child) {
    std::int64_t total = 0;
    tx.rows(
        "SELECT child, tec FROM apprentices WHERE master = ? AND tec > 0 AND (? = 0 OR child = ?)",
        [&](const Row& r) {
            const std::int64_t who = r.num(0), amount = r.num(1);
            total += amount;
            // A second collection on the same server day adds to that day's row: 300 and later 200
            // leave one row of 500.
            tx.exec(
                "INSERT INTO contributions (master, child, day, amount) VALUES (?, ?, ?, ?) "
                "ON CONFLICT (master, child, day) DO UPDATE SET amount = amount + excluded.amount",
                master, who, tx.day(), amount);
        },
        master, child, child);
    // With nothing ready the wallet is not called, so no payment of 0 is made.
    if (total == 0) return 0;
    // SQL evaluates both assignments on the old row, so all_tec receives tec before it becomes 0.
    // The filter on master and child must match the one of the query above, or the amount paid and
    // the amount cleared would differ.
    tx.exec(
        "UPDATE apprentices SET all_tec = all_tec + tec, tec = 0 WHERE master = ? AND "
        "(? = 0 OR child = ?)",
        master, child, child);
    wallet::pay(tx, master, Currency::ManorCash, total, source::kManor);
    return total;
}

// Pages by uid rather than by offset: a caller passes the last uid it got as afterUid to fetch the
// next page, which relies on the order by child.
eng::Json apprentices(Tx& tx, std::uint64_t master, int lev, std::uint64_t afterUid,
                      std::int64_t limit) {
    eng::Json out = eng::Json::array();
    const std::int64_t today = tx.day();
    // The values are bound in the order of the question marks, so the two days of the subqueries
    // come before master. Those amounts are what was collected on the day, not what was earned on
    // it.
    tx.rows(
        "SELECT a.child, a.lev, a.tec, a.all_tec, a.rebate_drawn, p.name, p.head, p.level, "
        "(SELECT amount FROM contributions c WHERE c.master = a.master AND c.child = a.child "
        "AND c.day = ?), "
        "(SELECT amount FROM contributions c WHERE c.master = a.master AND c.child = a.child "
        "AND c.day = ?) "
        "FROM apprentices a LEFT JOIN players p ON p.uid = a.child "
        "WHERE a.master = ? AND (? = 0 OR a.lev = ?) AND a.child > ? ORDER BY a.child LIMIT ?",
        [&](const Row& r) {
            // The LEFT JOIN keeps an apprentice without a players row, and a day without a
            // collection gives NULL, hence the defaults. The fruit follows from the last digit of
            // the uid: 1234 gets 4.
            out.push_back({{"uid", r.num(0)},
                           {"lev", r.num(1)},
                           {"tec", r.num(2)},
                           {"all_tec", r.num(3)},
                           {"friend_draw_flag", r.num(4)},
                           {"nick_name", r.isNull(5) ? "" : r.str(5)},
                           {"head", r.isNull(6) ? "" : r.str(6)},
                           {"player_lev", r.isNull(7) ? 1 : r.num(7)},
                           {"fruit_id", r.num(0) % 10},
                           {"today_tec", r.isNull(8) ? 0 : r.num(8)},
                           {"last_tec", r.isNull(9) ? 0 : r.num(9)}});
        },
        today, today - 1, master, lev, lev, afterUid, limit);
    return out;
}

std::int64_t apprenticeCount(Tx& tx, std::uint64_t master) {
    return tx.number("SELECT COUNT(*) FROM apprentices WHERE master = ? AND lev = 1", master)
        .value_or(0);
}

// Counts rows of both levels, unlike apprenticeCount(), which takes lev 1 alone.
std::int64_t rebatesDrawn(Tx& tx, std::uint64_t master) {
    return tx
        .number("SELECT COUNT(*) FROM apprentices WHERE master = ? AND rebate_drawn = 1", master)
        .value_or(0);
}

bool drawRebate(Tx& tx, std::uint64_t master, std::uint64_t child) {
    if (rebatesDrawn(tx, master) >= kRebateLimit) return false;
    // Test and mark are one statement: a row that is absent, already drawn or below
    // kRebateCondition changes nothing, and the payment below happens only for a row marked just
    // now.
    const int changed = tx.exec(
        "UPDATE apprentices SET rebate_drawn = 1 WHERE master = ? AND child = ? AND "
        "rebate_drawn = 0 AND all_tec >= ?",
        master, child, kRebateCondition);
    if (changed == 0) return false;
    wallet::pay(tx, master, Currency::ManorCash, kRebateValue, source::kManor);
    return true;
}

// The limit counts days that have a collection, not calendar days: with rows on days 20, 18 and
// 15, asking for 2 gives 20 and 18.
std::vector<DayTotal> byDay(Tx& tx, std::uint64_t master, int days) {
    std::vector<DayTotal> out;
    tx.rows(
        "SELECT day, SUM(amount) FROM contributions WHERE master = ? GROUP BY day "
        "ORDER BY day DESC LIMIT ?",
        [&](const Row& r) {
            out.push_back({r.num(0), r.num(1)});
        },
        master, days);
    return out;
}

}  // namespace standin::world::manor
