/*
 * Runs the SQL behind friendships, friend requests and visits inside the caller's transaction, and
 * keeps no state of its own. A request noted by ask stays until dropRequest removes it, which
 * befriend also does for both directions. A visit's key comes from visit, which reuses the current
 * one or lets noteVisit insert a row and trim old ones; noteVisitAction files actions under that
 * key and actionsOf reads them back.
 */
#include "standin/world/Friends.h"

#include <algorithm>

namespace standin::world::friends {

namespace {

// The statement must take its placeholders in the order uid, LIMIT, OFFSET and give a uid in its
// first column. SQLite reads a negative LIMIT as no limit, so a negative count is raised to 0 and
// gives an empty list.
std::vector<std::uint64_t> uids(Tx& tx, const std::string& sql, std::uint64_t uid,
                                std::int64_t from, std::int64_t count) {
    std::vector<std::uint64_t> out;
    tx.rows(
        sql, [&](const Row& r) { out.push_back(static_cast<std::uint64_t>(r.num(0))); }, uid,
        std::max<std::int64_t>(0, count), std::max<std::int64_t>(0, from));
    return out;
}

}  // namespace

bool areFriends(Tx& tx, std::uint64_t a, std::uint64_t b) {
    return tx.number("SELECT 1 FROM friendships WHERE uid = ? AND friend = ?", a, b).has_value();
}

std::vector<std::uint64_t> friendsOf(Tx& tx, std::uint64_t uid, std::int64_t from,
                                     std::int64_t count) {
    return uids(tx,
                "SELECT friend FROM friendships WHERE uid = ? ORDER BY since, friend "
                "LIMIT ? OFFSET ?",
                uid, from, count);
}

std::int64_t countOf(Tx& tx, std::uint64_t uid) {
    return tx.number("SELECT COUNT(*) FROM friendships WHERE uid = ?", uid).value_or(0);
}

// Each player may have asked the other, so requests are dropped both ways. kMaxFriends is not
// applied here; a caller keeping to it compares countOf first.
void befriend(Tx& tx, std::uint64_t a, std::uint64_t b) {
    const char* sql = "INSERT OR IGNORE INTO friendships (uid, friend, since) VALUES (?, ?, ?)";
    tx.exec(sql, a, b, tx.now());
    tx.exec(sql, b, a, tx.now());
    dropRequest(tx, a, b);
    dropRequest(tx, b, a);
}

bool unfriend(Tx& tx, std::uint64_t a, std::uint64_t b) {
    return tx.exec(
               "DELETE FROM friendships WHERE (uid = ? AND friend = ?) OR (uid = ? AND "
               "friend = ?)",
               a, b, b, a) > 0;
}

bool hasAsked(Tx& tx, std::uint64_t from, std::uint64_t to) {
    return tx.number("SELECT 1 FROM friend_requests WHERE to_uid = ? AND from_uid = ?", to, from)
        .has_value();
}

bool ask(Tx& tx, std::uint64_t from, std::uint64_t to) {
    // Checked before the limit, so a repeated request still succeeds when the list is full, and
    // keeps its first time. With 49 requests a new one goes in; with 50 it is refused.
    if (hasAsked(tx, from, to)) return true;
    if (tx.number("SELECT COUNT(*) FROM friend_requests WHERE to_uid = ?", to).value_or(0) >=
        kMaxRequests) {
        return false;
    }
    tx.exec("INSERT INTO friend_requests (to_uid, from_uid, tm) VALUES (?, ?, ?)", to, from,
            tx.now());
    return true;
}

std::vector<std::uint64_t> requestsTo(Tx& tx, std::uint64_t uid, std::int64_t from,
                                      std::int64_t count) {
    return uids(tx,
                "SELECT from_uid FROM friend_requests WHERE to_uid = ? ORDER BY tm DESC, "
                "from_uid LIMIT ? OFFSET ?",
                uid, from, count);
}

void dropRequest(Tx& tx, std::uint64_t to, std::uint64_t from) {
    tx.exec("DELETE FROM friend_requests WHERE to_uid = ? AND from_uid = ?", to, from);
}

std::vector<std::uint64_t> strangersOf(Tx& tx, std::uint64_t uid, std::int64_t count) {
    std::vector<std::uint64_t> all;
    tx.rows(
        "SELECT uid FROM players WHERE uid != ? AND uid NOT IN "
        "(SELECT friend FROM friendships WHERE uid = ?) ORDER BY uid",
        [&](const Row& r) { all.push_back(static_cast<std::uint64_t>(r.num(0))); }, uid, uid);
    std::vector<std::uint64_t> out;
    while (!all.empty() && static_cast<std::int64_t>(out.size()) < count) {
        // Drawn without replacement: the pick is erased, so nobody comes up twice, and the upper
        // bound shrinks with the list. A count above the number of candidates gives them all, in
        // drawn order.
        const auto i = static_cast<std::size_t>(
            tx.random().between(0, static_cast<std::int64_t>(all.size()) - 1));
        out.push_back(all[i]);
        all.erase(all.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return out;
}

std::int64_t noteVisit(Tx& tx, std::uint64_t owner, std::uint64_t visitor) {
    tx.exec("INSERT INTO visits (owner, visitor, tm) VALUES (?, ?, ?)", owner, visitor, tx.now());
    const std::int64_t key = tx.lastId();
    // Actions go before their visits, because both deletes find the old visits through the visits
    // table; the other way round, the actions would stay behind. OFFSET skips the newest 50 and
    // LIMIT -1 takes the rest, so a 51st visit removes one.
    tx.exec(
        "DELETE FROM visit_actions WHERE visit IN (SELECT id FROM visits WHERE owner = ? "
        "ORDER BY id DESC LIMIT -1 OFFSET ?)",
        owner, kMaxVisits);
    tx.exec(
        "DELETE FROM visits WHERE id IN (SELECT id FROM visits WHERE owner = ? ORDER BY id "
        "DESC LIMIT -1 OFFSET ?)",
        owner, kMaxVisits);
    return key;
}

// The latest visit to any farm is picked first and only then compared with this owner and today.
// Going to farm A, then B, then A again on one day therefore gives three visits, while two calls
// in a row for A share a key.
std::int64_t visit(Tx& tx, std::uint64_t owner, std::uint64_t visitor) {
    std::optional<std::int64_t> key;
    tx.rows(
        "SELECT id, owner, tm FROM visits WHERE visitor = ? ORDER BY id DESC LIMIT 1",
        [&](const Row& r) {
            if (static_cast<std::uint64_t>(r.num(1)) == owner && serverDay(r.num(2)) == tx.day())
                key = r.num(0);
        },
        visitor);
    return key ? *key : noteVisit(tx, owner, visitor);
}

void noteVisitAction(Tx& tx, std::int64_t key, int action, std::int64_t num) {
    tx.exec("INSERT INTO visit_actions (visit, action, tm, num) VALUES (?, ?, ?, ?)", key, action,
            tx.now(), num);
}

std::vector<Visit> visitsTo(Tx& tx, std::uint64_t owner, std::int64_t from, std::int64_t count) {
    std::vector<Visit> out;
    tx.rows(
        "SELECT id, visitor, tm FROM visits WHERE owner = ? ORDER BY id DESC LIMIT ? OFFSET ?",
        [&](const Row& r) {
            out.push_back({r.num(0), static_cast<std::uint64_t>(r.num(1)), r.num(2)});
        },
        owner, std::max<std::int64_t>(0, count), std::max<std::int64_t>(0, from));
    return out;
}

std::vector<VisitAction> actionsOf(Tx& tx, std::uint64_t owner, std::int64_t key) {
    std::vector<VisitAction> out;
    // Sorted by rowid, not by time, since actions noted at the same moment have equal times.
    tx.rows(
        "SELECT a.action, a.tm, a.num FROM visit_actions a JOIN visits v ON v.id = a.visit "
        "WHERE v.id = ? AND v.owner = ? ORDER BY a.rowid",
        [&](const Row& r) {
            out.push_back({static_cast<int>(r.num(0)), r.num(1), r.num(2)});
        },
        key, owner);
    return out;
}

}  // namespace standin::world::friends
