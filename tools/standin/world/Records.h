// The client's key-value store on the server: texts stored under a record name for one
// player. The game server binds every key to the logged-in player before it gets here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "standin/world/Tx.h"

namespace standin::world::records {

std::optional<std::string> get(Tx& tx, std::uint64_t uid, const std::string& name);
void put(Tx& tx, std::uint64_t uid, const std::string& name, const std::string& body);

}  // namespace standin::world::records
