/*
 * Stores each player's items as one row per uid and item, with a missing row read as a count of 0.
 * Adding and taking both read the count, work out the new one and write it back, so they rely on
 * the caller's transaction.
 */
#include "standin/world/Bag.h"

#include <algorithm>

#include "standin/world/Checked.h"

namespace standin::world::bag {

namespace {

// Writes the total held, not a difference.
void put(Tx& tx, std::uint64_t uid, std::int64_t item, std::int64_t held) {
    tx.exec(
        "INSERT INTO bag (uid, item, count) VALUES (?, ?, ?) "
        "ON CONFLICT (uid, item) DO UPDATE SET count = excluded.count",
        uid, item, held);
}

}  // namespace

std::int64_t count(Tx& tx, std::uint64_t uid, std::int64_t item) {
    return tx.number("SELECT count FROM bag WHERE uid = ? AND item = ?", uid, item).value_or(0);
}

std::int64_t add(Tx& tx, std::uint64_t uid, std::int64_t item, std::int64_t amount) {
    const std::int64_t held = checkedAdd(count(tx, uid, item), std::max<std::int64_t>(0, amount));
    put(tx, uid, item, held);
    return held;
}

// All or nothing: taking 5 from 3 changes nothing and returns false. A negative amount becomes 0
// and succeeds.
bool take(Tx& tx, std::uint64_t uid, std::int64_t item, std::int64_t amount) {
    amount = std::max<std::int64_t>(0, amount);
    const std::int64_t held = count(tx, uid, item);
    if (held < amount) return false;
    put(tx, uid, item, held - amount);
    return true;
}

std::map<std::int64_t, std::int64_t> contents(Tx& tx, std::uint64_t uid) {
    std::map<std::int64_t, std::int64_t> out;
    tx.rows(
        "SELECT item, count FROM bag WHERE uid = ? AND count > 0 ORDER BY item",
        [&](const Row& r) { out[r.num(0)] = r.num(1); }, uid);
    return out;
}

}  // namespace standin::world::bag
