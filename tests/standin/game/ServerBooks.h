// What the stand-in's world books for a player, as one comparable record: balances and
// their ledger, withdrawals, savings, the bag and mail, the dividend fruits and their
// claims, counters and one-time claims.
#pragma once

#include <cstdint>
#include <utility>

#include "engine/base/Json.h"
#include "standin/world/World.h"

namespace standintest {

// Runs a fixed set of queries for one player inside a single transaction, so all the books show
// the same moment, and returns an object with an array of row texts under each name. Two results
// are equal only if every row and its place agree, so a caller can compare the books before and
// after an action.
inline eng::Json booksOf(standin::world::World& world, std::uint64_t uid) {
    // Each query yields one text column, its fields joined by ':', since only column 0 is read.
    // Queries that may give several rows need a fixed order. Counters are kept under an owner
    // text: uid 7 is looked up as "u7".
    const std::pair<const char*, const char*> tables[] = {
        {"balances", "SELECT currency || ':' || amount FROM balances WHERE uid = ?1 ORDER BY 1"},
        {"ledger",
         "SELECT tm || ':' || currency || ':' || amount || ':' || source || ':' || balance "
         "FROM ledger WHERE uid = ?1 ORDER BY id"},
        {"withdrawals",
         "SELECT tm || ':' || kind || ':' || cfg_id || ':' || fen || ':' || cost || ':' || status "
         "FROM withdrawals WHERE uid = ?1 ORDER BY id"},
        {"piggy",
         "SELECT day || ':' || save_cash || ':' || last_save_cash FROM piggy WHERE uid = ?1"},
        {"bag", "SELECT item || ':' || count FROM bag WHERE uid = ?1 ORDER BY item"},
        {"mail", "SELECT gid || ':' || status FROM mail WHERE uid = ?1 ORDER BY gid"},
        {"fruits",
         "SELECT id || ':' || type || ':' || limit_time || ':' || get_time || ':' || fen "
         "FROM limit_fruits WHERE uid = ?1 ORDER BY id"},
        {"fruit claims",
         "SELECT fruit_type || ':' || limit_time || ':' || tm || ':' || fen "
         "FROM limit_fruit_claims WHERE uid = ?1 ORDER BY id"},
        {"counters",
         "SELECT name || ':' || daily || ':' || day || ':' || value FROM counters "
         "WHERE owner = 'u' || ?1 ORDER BY 1"},
        {"claims", "SELECT name FROM claims WHERE uid = ?1 ORDER BY 1"},
    };
    return world.transact([&](standin::world::Tx& tx) {
        eng::Json books = eng::Json::object();
        for (const auto& [name, sql] : tables) {
            eng::Json rows = eng::Json::array();
            tx.rows(
                sql, [&](const standin::world::Row& r) { rows.push_back(r.str(0)); }, uid);
            // Set even when no row was found, so an empty table shows as an empty array and not as
            // a missing name.
            books[name] = rows;
        }
        return books;
    });
}

}  // namespace standintest
