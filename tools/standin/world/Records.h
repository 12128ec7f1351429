// The client's key-value store on the server: texts stored under a record name for one
// player. The game server binds every key to the logged-in player before it gets here.
//
// What the client stores is the client's: the server pays nothing for what a record says.
// The one record a handler reads is the coin balance, "goldCoin", which the client credits
// and spends itself; the market's submit tells it back with the coins it pays (from its
// own table) added. Names the server keeps for itself are refused as records.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "standin/world/Tx.h"

namespace standin::world::records {

// The client's coin balance: {"goldCoin": coins}.
inline constexpr const char* kCoins = "goldCoin";
// Names no client may store: the limited-time fruits were once kept under "limit_fruit"
// and are the server's own now (LimitFruits.h).
inline constexpr std::array<std::string_view, 1> kServerOwned = {"limit_fruit"};

bool isServerOwned(std::string_view name);

std::optional<std::string> get(Tx& tx, std::uint64_t uid, const std::string& name);
void put(Tx& tx, std::uint64_t uid, const std::string& name, const std::string& body);

}  // namespace standin::world::records
