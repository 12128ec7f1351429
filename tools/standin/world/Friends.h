// Friendships between players, the friend requests a player has received, and the visits
// paid to a player's farm with what each visitor did there. A friendship is mutual: it is
// kept as one row each way, so that both players' lists read it alike.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "standin/world/Tx.h"

namespace standin::world {

struct Visit {
    std::int64_t key = 0;
    std::uint64_t visitor = 0;
    std::int64_t time = 0;
};

struct VisitAction {
    int action = 0;
    std::int64_t time = 0;
    std::int64_t num = 0;
};

namespace friends {

inline constexpr std::int64_t kMaxFriends = 100;
inline constexpr std::int64_t kMaxRequests = 50;
inline constexpr std::int64_t kMaxVisits = 50;

bool areFriends(Tx& tx, std::uint64_t a, std::uint64_t b);
// The player's friends, longest-standing first, from `from`, at most `count`.
std::vector<std::uint64_t> friendsOf(Tx& tx, std::uint64_t uid, std::int64_t from,
                                     std::int64_t count);
std::int64_t countOf(Tx& tx, std::uint64_t uid);
// Makes the two players friends (and drops any request between them).
void befriend(Tx& tx, std::uint64_t a, std::uint64_t b);
// Ends the friendship both ways; false when there was none.
bool unfriend(Tx& tx, std::uint64_t a, std::uint64_t b);

bool hasAsked(Tx& tx, std::uint64_t from, std::uint64_t to);
// Notes `from`'s request to `to`; false when `to`'s requests are full.
bool ask(Tx& tx, std::uint64_t from, std::uint64_t to);
// The players asking `uid`, newest first, from `from`, at most `count`.
std::vector<std::uint64_t> requestsTo(Tx& tx, std::uint64_t uid, std::int64_t from,
                                      std::int64_t count);
void dropRequest(Tx& tx, std::uint64_t to, std::uint64_t from);

// Players who are neither `uid` nor a friend of `uid`, drawn from the seeded random
// source, at most `count`.
std::vector<std::uint64_t> strangersOf(Tx& tx, std::uint64_t uid, std::int64_t count);

// Notes a visit of `visitor` to `owner`'s farm; its key. The oldest visits beyond the kept
// number go.
std::int64_t noteVisit(Tx& tx, std::uint64_t owner, std::uint64_t visitor);
void noteVisitAction(Tx& tx, std::int64_t key, int action, std::int64_t num);
// The visit going on of `visitor` to `owner`'s farm: the visitor's latest visit, when it is
// to this farm and of today; else a new one is noted. Its key.
std::int64_t visit(Tx& tx, std::uint64_t owner, std::uint64_t visitor);
// The visits to the player's farm, newest first.
std::vector<Visit> visitsTo(Tx& tx, std::uint64_t owner, std::int64_t from, std::int64_t count);
// What was done on the visit `key` to `owner`'s farm, in order; nothing for another's visit.
std::vector<VisitAction> actionsOf(Tx& tx, std::uint64_t owner, std::int64_t key);

}  // namespace friends
}  // namespace standin::world
