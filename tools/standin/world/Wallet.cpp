/*
 * Keeps one stored balance per player and currency, beside a ledger of the changes made to it.
 * Both ways of changing a balance clamp the amount, give it a sign and pass it to one helper,
 * which writes the two tables through the caller's Tx, so they commit or roll back together.
 */
#include "standin/world/Wallet.h"

#include <algorithm>

#include "standin/world/Checked.h"

namespace standin::world {

// These strings are the currency keys in both tables; renaming one would cut off the rows already
// stored under it.
const char* nameOf(Currency c) {
    switch (c) {
        case Currency::RedPack:
            return "redpack";
        case Currency::CashCoin:
            return "cash_coin";
        case Currency::ManorCash:
            return "manor_cash";
        case Currency::Crystal:
            return "crystal";
        case Currency::PhoneCoin:
            return "phone_coin";
    }
    return "";
}

namespace wallet {

namespace {

std::int64_t change(Tx& tx, std::uint64_t uid, Currency c, std::int64_t amount,
                    std::int64_t source) {
    // Worked out before either write, so an overflow throws with both tables untouched.
    const std::int64_t after = checkedAdd(balance(tx, uid, c), amount);
    tx.exec(
        "INSERT INTO balances (uid, currency, amount) VALUES (?, ?, ?) "
        "ON CONFLICT (uid, currency) DO UPDATE SET amount = excluded.amount",
        uid, nameOf(c), after);
    tx.exec(
        "INSERT INTO ledger (uid, tm, currency, amount, source, balance) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        uid, tx.now(), nameOf(c), amount, source, after);
    return after;
}

}  // namespace

// A player without a row reads as 0, so no account is set up first: the first change inserts the
// row.
std::int64_t balance(Tx& tx, std::uint64_t uid, Currency c) {
    return tx.number("SELECT amount FROM balances WHERE uid = ? AND currency = ?", uid, nameOf(c))
        .value_or(0);
}

std::int64_t pay(Tx& tx, std::uint64_t uid, Currency c, std::int64_t amount, std::int64_t source) {
    // A negative amount counts as 0, which still adds a ledger line with the balance unchanged.
    return change(tx, uid, c, std::max<std::int64_t>(0, amount), source);
}

std::optional<std::int64_t> charge(Tx& tx, std::uint64_t uid, Currency c, std::int64_t amount,
                                   std::int64_t source) {
    amount = std::max<std::int64_t>(0, amount);
    // With a balance of 50, a charge of 60 stops here, while 50 passes and leaves 0; a charge
    // never makes a balance negative.
    if (balance(tx, uid, c) < amount) return std::nullopt;
    return change(tx, uid, c, -amount, source);
}

std::vector<Entry> history(Tx& tx, std::uint64_t uid, Currency c, std::int64_t offset,
                           std::int64_t limit, bool gainsOnly) {
    std::vector<Entry> out;
    // SQLite takes a negative LIMIT as no limit, so it is clamped to 0 and gives an empty list.
    tx.rows(
        gainsOnly ? "SELECT tm, amount, source, balance FROM ledger WHERE uid = ? AND currency = ? "
                    "AND amount > 0 ORDER BY id DESC LIMIT ? OFFSET ?"
                  : "SELECT tm, amount, source, balance FROM ledger WHERE uid = ? AND currency = ? "
                    "ORDER BY id DESC LIMIT ? OFFSET ?",
        [&](const Row& r) {
            out.push_back({r.num(0), r.num(1), r.num(2), r.num(3)});
        },
        uid, nameOf(c), std::max<std::int64_t>(0, limit), std::max<std::int64_t>(0, offset));
    return out;
}

}  // namespace wallet
}  // namespace standin::world
