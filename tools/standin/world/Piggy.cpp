/*
 * Keeps one row per player, stamped with the server day of its last write. The day change is
 * worked out in read(), which save() and collect() both start from before they write the pot back;
 * writing a pot that did not come from read() would stamp old savings as today's.
 */
#include "standin/world/Piggy.h"

#include "standin/world/Checked.h"

namespace standin::world::piggy {

namespace {

void write(Tx& tx, std::uint64_t uid, const Pot& pot) {
    tx.exec(
        "INSERT INTO piggy (uid, day, save_cash, last_save_cash) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (uid) DO UPDATE SET day = excluded.day, save_cash = excluded.save_cash, "
        "last_save_cash = excluded.last_save_cash",
        uid, tx.day(), pot.saveCash, pot.lastSaveCash);
}

}  // namespace

Pot read(Tx& tx, std::uint64_t uid) {
    Pot pot;
    std::int64_t day = tx.day();
    tx.rows(
        "SELECT day, save_cash, last_save_cash FROM piggy WHERE uid = ?",
        [&](const Row& r) {
            day = r.num(0);
            pot = {r.num(1), r.num(2)};
        },
        uid);
    // Savings of 300 on day 10 with 200 left from before read as 0 and 500 on day 11. Without a
    // row, day is still today and the pot stays at zero.
    if (day != tx.day()) pot = {0, checkedAdd(pot.lastSaveCash, pot.saveCash)};
    return pot;
}

void save(Tx& tx, std::uint64_t uid, std::int64_t amount) {
    Pot pot = read(tx, uid);
    pot.saveCash = checkedAdd(pot.saveCash, amount);
    write(tx, uid, pot);
}

// What was saved today stays in the pot.
std::int64_t collect(Tx& tx, std::uint64_t uid) {
    Pot pot = read(tx, uid);
    const std::int64_t out = pot.lastSaveCash;
    pot.lastSaveCash = 0;
    write(tx, uid, pot);
    return out;
}

}  // namespace standin::world::piggy
