// Paying an award of the client's award book (app/public/AwardBook.h): the book names the
// balance of every award the game server grants, and this is the one place that turns a
// balance into the store that holds it, so the server books what the client credits.
#pragma once

#include <cstdint>

#include "app/public/AwardBook.h"
#include "standin/world/Tx.h"

namespace standin::world::awards {

using Balance = fw::awards::Balance;

// Pays `amount` (0 or more) into the player's balance, from `source` (the ledger's). Coins
// are the client's own record, which the client credits and stores itself: nothing is
// booked for them here. Bag items are paid by item (bag::add). Returns the balance after
// the payment (a wallet's), today's savings (the piggy bank), or 0.
std::int64_t pay(Tx& tx, std::uint64_t uid, Balance balance, std::int64_t amount,
                 std::int64_t source);

}  // namespace standin::world::awards
