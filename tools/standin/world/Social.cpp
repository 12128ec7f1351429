/*
 * Stores mail and farm messages as rows and reads them back newest first by id. A mail starts with
 * status 0, receiveMail() turns it to 1, and only then can deleteMail() remove it.
 */
#include "standin/world/Social.h"

namespace standin::world::social {

namespace {

// mailFrom() reads these columns by position, so the order here, the indexes there and the fields
// of Mail must change together.
constexpr const char* kMailColumns =
    "gid, uid, from_uid, tm, item_type, item_id, item_count, status, text";

Mail mailFrom(const Row& r) {
    return {r.num(0), static_cast<std::uint64_t>(r.num(1)), static_cast<std::uint64_t>(r.num(2)),
            r.num(3), static_cast<int>(r.num(4)),           r.num(5),
            r.num(6), static_cast<int>(r.num(7)),           r.str(8)};
}

}  // namespace

// The gid, time and status of the given mail are ignored: the database assigns the gid, the time
// is the transaction's and the status starts at 0.
std::int64_t sendMail(Tx& tx, const Mail& m) {
    tx.exec(
        "INSERT INTO mail (uid, from_uid, tm, item_type, item_id, item_count, status, text) "
        "VALUES (?, ?, ?, ?, ?, ?, 0, ?)",
        m.uid, m.from, tx.now(), m.itemType, m.itemId, m.itemCount, m.text);
    return tx.lastId();
}

std::vector<Mail> mailOf(Tx& tx, std::uint64_t uid) {
    std::vector<Mail> out;
    tx.rows(
        std::string("SELECT ") + kMailColumns + " FROM mail WHERE uid = ? ORDER BY gid DESC",
        [&](const Row& r) { out.push_back(mailFrom(r)); }, uid);
    return out;
}

std::optional<Mail> receiveMail(Tx& tx, std::uint64_t uid, std::int64_t gid) {
    // The update decides whether the mail is handed out: a second call finds status 1, changes no
    // row and gets nothing. It also checks the owner, so the query below can go by gid alone, and
    // the mail it returns already has status 1.
    if (tx.exec("UPDATE mail SET status = 1 WHERE gid = ? AND uid = ? AND status = 0", gid, uid) ==
        0) {
        return std::nullopt;
    }
    std::optional<Mail> out;
    tx.rows(
        std::string("SELECT ") + kMailColumns + " FROM mail WHERE gid = ?",
        [&](const Row& r) { out = mailFrom(r); }, gid);
    return out;
}

// Both ends of the range are included, and unreceived mail inside it stays, so an item not yet
// taken is not lost.
int deleteMail(Tx& tx, std::uint64_t uid, std::int64_t lo, std::int64_t hi) {
    return tx.exec("DELETE FROM mail WHERE uid = ? AND status = 1 AND gid BETWEEN ? AND ?", uid, lo,
                   hi);
}

void leaveMessage(Tx& tx, std::uint64_t owner, std::uint64_t from, const std::string& text) {
    tx.exec("INSERT INTO messages (owner, from_uid, tm, text) VALUES (?, ?, ?, ?)", owner, from,
            tx.now(), text);
}

std::vector<Message> messagesOf(Tx& tx, std::uint64_t owner, std::int64_t limit) {
    std::vector<Message> out;
    tx.rows(
        "SELECT id, from_uid, tm, text FROM messages WHERE owner = ? ORDER BY id DESC LIMIT ?",
        [&](const Row& r) {
            out.push_back({r.num(0), static_cast<std::uint64_t>(r.num(1)), r.num(2), r.str(3)});
        },
        owner, limit);
    return out;
}

}  // namespace standin::world::social
