/*
 * Keeps one player object per user id, taking the id from the record itself, so a record without a
 * numeric uid changes nothing.
 */
#include "app/manager/PlayerInfoManager.h"

namespace fw {

std::optional<std::int64_t> PlayerInfoManager::uidOf(const eng::Json& record) {
    if (!record.is_object()) return std::nullopt;
    auto it = record.find("uid");
    if (it == record.end() || !it->is_number()) return std::nullopt;
    return it->get<std::int64_t>();
}

bool PlayerInfoManager::addPlayerInfo(const eng::Json& record) {
    auto uid = uidOf(record);
    if (!uid) return false;
    players_.insert_or_assign(*uid, PlayerInfo(record));
    return true;
}

void PlayerInfoManager::initMyPlayerInfo(const eng::Json& record) {
    // The record was stored only if it has an id, so the dereference is valid here; a refused
    // record leaves the own id as it was.
    if (addPlayerInfo(record)) myUid_ = *uidOf(record);
}

std::optional<PlayerInfo> PlayerInfoManager::getPlayerInfo(std::int64_t uid) const {
    auto it = players_.find(uid);
    if (it == players_.end()) return std::nullopt;
    return it->second;
}

void PlayerInfoManager::updatePlayerInfo(std::int64_t /*uid*/, const eng::Json& record) {
    // The record names the player; the id argument is not consulted.
    auto uid = uidOf(record);
    if (!uid) return;
    auto it = players_.find(*uid);
    // A player not stored yet is ignored here, not added.
    if (it != players_.end()) it->second.updataData(record);
}

}  // namespace fw
