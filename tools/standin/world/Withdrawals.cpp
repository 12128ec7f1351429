/*
 * Stores withdrawals as rows and counts them per player and kind, over all time or since the
 * server day began. Nothing here charges a balance or enforces a limit, so a caller must do both
 * in the same Tx as the insert for them to stand or fall together.
 */
#include "standin/world/Withdrawals.h"

namespace standin::world::withdrawals {

namespace {

// The first second of the server day of `now`.
std::int64_t dayStart(const Tx& tx) {
    // Undoes the shift in serverDay, whose days begin at midnight UTC+8: day 1 starts at 86400 -
    // 28800 = 57600, and serverDay(57600) is 1 again.
    return tx.day() * 86400 - 8 * 3600;
}

}  // namespace

std::int64_t add(Tx& tx, std::uint64_t uid, WithdrawKind kind, std::int64_t cfgId, std::int64_t fen,
                 std::int64_t cost) {
    tx.exec(
        "INSERT INTO withdrawals (uid, tm, kind, cfg_id, fen, cost, status) "
        "VALUES (?, ?, ?, ?, ?, ?, 0)",
        uid, tx.now(), static_cast<int>(kind), cfgId, fen, cost);
    // Must directly follow the insert, since a later one would replace the id.
    return tx.lastId();
}

std::vector<Withdrawal> list(Tx& tx, std::uint64_t uid, WithdrawKind kind) {
    std::vector<Withdrawal> out;
    tx.rows(
        "SELECT id, tm, kind, cfg_id, fen, cost, status FROM withdrawals "
        "WHERE uid = ? AND kind = ? ORDER BY id DESC",
        [&](const Row& r) {
            // Filled by position: the SELECT's columns must keep the order of Withdrawal's fields.
            out.push_back({r.num(0), r.num(1), static_cast<int>(r.num(2)), r.num(3), r.num(4),
                           r.num(5), static_cast<int>(r.num(6))});
        },
        uid, static_cast<int>(kind));
    return out;
}

// Status is not looked at, so a row counts whatever its outcome.
std::int64_t countOf(Tx& tx, std::uint64_t uid, WithdrawKind kind, std::int64_t cfgId) {
    return tx
        .number("SELECT COUNT(*) FROM withdrawals WHERE uid = ? AND kind = ? AND cfg_id = ?", uid,
                static_cast<int>(kind), cfgId)
        .value_or(0);
}

std::int64_t countToday(Tx& tx, std::uint64_t uid, WithdrawKind kind, std::int64_t cfgId) {
    return tx
        .number(
            "SELECT COUNT(*) FROM withdrawals WHERE uid = ? AND kind = ? AND cfg_id = ? "
            "AND tm >= ?",
            uid, static_cast<int>(kind), cfgId, dayStart(tx))
        .value_or(0);
}

std::int64_t countTodayOfKind(Tx& tx, std::uint64_t uid, WithdrawKind kind) {
    return tx
        .number("SELECT COUNT(*) FROM withdrawals WHERE uid = ? AND kind = ? AND tm >= ?", uid,
                static_cast<int>(kind), dayStart(tx))
        .value_or(0);
}

}  // namespace standin::world::withdrawals
