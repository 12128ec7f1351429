/*
 * Stores unclaimed fruits in one table and paid claims in another, both through the caller's
 * transaction. A fruit enters by give, is read by of or find, and leaves by claim, which moves its
 * values into the claim history.
 */
#include "standin/world/LimitFruits.h"

#include <algorithm>

#include "standin/world/Checked.h"

namespace standin::world::limitfruits {

// A fruit given at 1000 that takes 600 seconds is ripe at 1600.
std::int64_t ripeAt(const Fruit& f) {
    return checkedAdd(f.getTime, f.limitTime);
}

namespace {

// fruitFrom reads these columns by position, so the two must change together.
constexpr const char* kColumns = "id, type, limit_time, get_time, fen";

Fruit fruitFrom(const Row& r) {
    return {r.num(0), static_cast<int>(r.num(1)), r.num(2), r.num(3), r.num(4)};
}

}  // namespace

std::vector<Fruit> of(Tx& tx, std::uint64_t uid) {
    std::vector<Fruit> out;
    tx.rows(
        std::string("SELECT ") + kColumns + " FROM limit_fruits WHERE uid = ? ORDER BY id",
        [&](const Row& r) { out.push_back(fruitFrom(r)); }, uid);
    return out;
}

std::optional<Fruit> find(Tx& tx, std::uint64_t uid, std::int64_t id) {
    std::optional<Fruit> out;
    tx.rows(
        std::string("SELECT ") + kColumns + " FROM limit_fruits WHERE uid = ? AND id = ?",
        [&](const Row& r) { out = fruitFrom(r); }, uid, id);
    return out;
}

void give(Tx& tx, std::uint64_t uid, const Fruit& f) {
    tx.exec(
        "INSERT INTO limit_fruits (uid, id, type, limit_time, get_time, fen) "
        "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (uid, id) DO UPDATE SET type = excluded.type, "
        "limit_time = excluded.limit_time, get_time = excluded.get_time, fen = excluded.fen",
        uid, f.id, f.type, f.limitTime, f.getTime, f.fen);
}

// Neither ripeness nor the row's presence is checked, and the booked fen is the argument's. The
// caller passes a fruit just read by find, after comparing ripeAt with the current time.
void claim(Tx& tx, std::uint64_t uid, const Fruit& f) {
    tx.exec("DELETE FROM limit_fruits WHERE uid = ? AND id = ?", uid, f.id);
    tx.exec(
        "INSERT INTO limit_fruit_claims (uid, fruit_type, limit_time, tm, fen) "
        "VALUES (?, ?, ?, ?, ?)",
        uid, f.type, f.limitTime, tx.now(), f.fen);
}

std::vector<Claim> claims(Tx& tx, std::uint64_t uid, std::int64_t offset, std::int64_t limit) {
    std::vector<Claim> out;
    // Sorted by id, so claims booked in the same second keep their order.
    tx.rows(
        "SELECT fruit_type, limit_time, tm, fen FROM limit_fruit_claims WHERE uid = ? "
        "ORDER BY id DESC LIMIT ? OFFSET ?",
        [&](const Row& r) {
            out.push_back({static_cast<int>(r.num(0)), r.num(1), r.num(2), r.num(3)});
        },
        uid, std::max<std::int64_t>(0, limit), std::max<std::int64_t>(0, offset));
    return out;
}

}  // namespace standin::world::limitfruits
