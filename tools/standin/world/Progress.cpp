/*
 * Stores daily and all-time counters in one table and paid rewards in another. Both kinds of
 * counter go through onDay() and write(), where the day passed in selects the kind. Adding is a
 * read followed by a write of the sum, inside the caller's transaction.
 */
#include "standin/world/Progress.h"

#include "standin/world/Checked.h"

namespace standin::world::progress {

namespace {

// Stands in place of a day and makes the row an all-time one (daily 0); any other value means a
// daily row.
constexpr std::int64_t kAllTime = -1;

void write(Tx& tx, const Owner& owner, const std::string& name, std::int64_t day,
           std::int64_t value) {
    tx.exec(
        "INSERT INTO counters (owner, name, daily, day, value) VALUES (?, ?, ?, ?, ?) "
        "ON CONFLICT (owner, name, daily) DO UPDATE SET day = excluded.day, value = excluded.value",
        owner.key, name, day == kAllTime ? 0 : 1, day, value);
}

}  // namespace

std::int64_t onDay(Tx& tx, const Owner& owner, const std::string& name, std::int64_t day) {
    return tx
        .number("SELECT value FROM counters WHERE owner = ? AND name = ? AND daily = ? AND day = ?",
                owner.key, name, day == kAllTime ? 0 : 1, day)
        .value_or(0);
}

std::int64_t today(Tx& tx, const Owner& owner, const std::string& name) {
    return onDay(tx, owner, name, tx.day());
}

// A new day needs no reset: with 4 stored for yesterday, today() gives 0, and adding 1 overwrites
// the row with today's day and the value 1.
std::int64_t addToday(Tx& tx, const Owner& owner, const std::string& name, std::int64_t by) {
    const std::int64_t value = checkedAdd(today(tx, owner, name), by);
    write(tx, owner, name, tx.day(), value);
    return value;
}

std::int64_t total(Tx& tx, const Owner& owner, const std::string& name) {
    return onDay(tx, owner, name, kAllTime);
}

std::int64_t addTotal(Tx& tx, const Owner& owner, const std::string& name, std::int64_t by) {
    const std::int64_t value = checkedAdd(total(tx, owner, name), by);
    write(tx, owner, name, kAllTime, value);
    return value;
}

void setTotal(Tx& tx, const Owner& owner, const std::string& name, std::int64_t value) {
    write(tx, owner, name, kAllTime, value);
}

// The key (uid, name) makes a repeated insert change 0 rows, so test and mark are one step and the
// first time stays recorded.
bool claim(Tx& tx, std::uint64_t uid, const std::string& name) {
    return tx.exec("INSERT OR IGNORE INTO claims (uid, name, tm) VALUES (?, ?, ?)", uid, name,
                   tx.now()) == 1;
}

bool claimed(Tx& tx, std::uint64_t uid, const std::string& name) {
    return tx.number("SELECT 1 FROM claims WHERE uid = ? AND name = ?", uid, name).has_value();
}

}  // namespace standin::world::progress
