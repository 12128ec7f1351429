/*
 * Reads and writes one text per player and name, where a later put() replaces the whole body.
 * isServerOwned() is a separate test that get() and put() do not make themselves.
 */
#include "standin/world/Records.h"

#include <algorithm>

namespace standin::world::records {

bool isServerOwned(std::string_view name) {
    return std::find(kServerOwned.begin(), kServerOwned.end(), name) != kServerOwned.end();
}

std::optional<std::string> get(Tx& tx, std::uint64_t uid, const std::string& name) {
    return tx.text("SELECT body FROM records WHERE uid = ? AND name = ?", uid, name);
}

void put(Tx& tx, std::uint64_t uid, const std::string& name, const std::string& body) {
    tx.exec(
        "INSERT INTO records (uid, name, body) VALUES (?, ?, ?) "
        "ON CONFLICT (uid, name) DO UPDATE SET body = excluded.body",
        uid, name, body);
}

}  // namespace standin::world::records
