// The friends group but the message left on a farm (PersonHandlers.cpp): the friend list
// and count, the requests a player has received and the answer to them, recommended
// players, a request, the search by id, the end of a friendship, the visits paid to the
// player's farm with their details, the messages left there and a stranger to visit.
//
// Every change is made for the logged-in player only: the request names the other player,
// never the one who acts. A request to a player who already asked the requester makes them
// friends at once, as an agreement would; so does a request to a made-up player, who agrees
// to every request its list has room for. Made-up players are found, recommended and
// visited like any other.
#include <algorithm>

#include "standin/game/PlayerRecord.h"
#include "standin/world/Accounts.h"
#include "standin/world/Friends.h"
#include "standin/world/MadeUp.h"
#include "standin/world/Social.h"

namespace standin::game {

namespace {

namespace friends = world::friends;

using err::kAlreadyFriends, err::kFull, err::kNoSuchPlayer, err::kTheirsFull;
constexpr std::int64_t kMaxPage = 20;
constexpr std::int64_t kRecommended = 6;
constexpr std::int64_t kMessages = 100;
// What a found or recommended player's `action` says.
constexpr int kMayAsk = 0, kAsked = 1, kCannotAsk = 2;
constexpr int kAgree = 1, kRefuse = 2;

std::uint64_t uidField(PlayerCall& c, const char* key) {
    return static_cast<std::uint64_t>(std::max<std::int64_t>(0, c.num(key)));
}

// A player's record as the lists show it, or nothing for an unknown player.
std::optional<Json> playerRecord(world::Tx& tx, std::uint64_t uid) {
    const auto a = world::accounts::find(tx, uid);
    if (!a) return std::nullopt;
    return Json{{"uid", uid},
                {"name", a->name},
                {"head", a->head},
                {"level", a->level},
                {"headicon", progress::total(tx, world::Owner::player(uid), counter::kHeadFrame)}};
}

Json records(world::Tx& tx, const std::vector<std::uint64_t>& uids) {
    Json rows = Json::array();
    for (std::uint64_t uid : uids) {
        if (auto r = playerRecord(tx, uid)) rows.push_back(std::move(*r));
    }
    return rows;
}

std::int64_t pageSize(PlayerCall& c) {
    return std::clamp<std::int64_t>(c.num("count"), 0, kMaxPage);
}

// ---- friends

Answer friendList(PlayerCall& c) {
    return Answer::list(
        records(c.tx, friends::friendsOf(c.tx, c.uid, c.num("start_pos"), pageSize(c))));
}

Answer friendCount(PlayerCall& c) {
    return Answer::record({{"count", friends::countOf(c.tx, c.uid)}});
}

Answer deleteFriend(PlayerCall& c) {
    if (!friends::unfriend(c.tx, c.uid, uidField(c, "uid"))) {
        return Answer::error(kNoSuchPlayer);
    }
    return Answer::record({{"result", 0}});
}

// ---- requests

Answer applyList(PlayerCall& c) {
    return Answer::list(
        records(c.tx, friends::requestsTo(c.tx, c.uid, c.num("start_pos"), pageSize(c))));
}

// Agrees to (1) or refuses (2) one request, or every request with uid 0. An agreement
// that would take either list past its limit leaves that request standing.
Answer applyOperation(PlayerCall& c) {
    const auto op = c.num("op");
    if (op != kAgree && op != kRefuse) return Answer::error(err::kOutOfRange);
    const std::uint64_t one = uidField(c, "uid");
    std::vector<std::uint64_t> asking =
        one ? std::vector<std::uint64_t>{one}
            : friends::requestsTo(c.tx, c.uid, 0, friends::kMaxRequests);
    bool full = false;
    for (std::uint64_t from : asking) {
        if (!friends::hasAsked(c.tx, from, c.uid)) continue;
        if (op == kRefuse) {
            friends::dropRequest(c.tx, c.uid, from);
        } else if (friends::countOf(c.tx, c.uid) >= friends::kMaxFriends ||
                   friends::countOf(c.tx, from) >= friends::kMaxFriends) {
            full = true;
        } else {
            friends::befriend(c.tx, c.uid, from);
        }
    }
    if (full && one) return Answer::error(kFull);
    return Answer::record({{"result", 0}});
}

int actionFor(world::Tx& tx, std::uint64_t me, std::uint64_t other) {
    if (other == me || friends::areFriends(tx, me, other)) return kCannotAsk;
    return friends::hasAsked(tx, me, other) ? kAsked : kMayAsk;
}

Answer applyFriend(PlayerCall& c) {
    const std::uint64_t to = uidField(c, "uid");
    if (to == c.uid || !world::accounts::find(c.tx, to)) return Answer::error(kNoSuchPlayer);
    if (friends::areFriends(c.tx, c.uid, to)) return Answer::error(kAlreadyFriends);
    if (friends::countOf(c.tx, c.uid) >= friends::kMaxFriends) return Answer::error(kFull);
    if (friends::countOf(c.tx, to) >= friends::kMaxFriends) return Answer::error(kTheirsFull);
    if (friends::hasAsked(c.tx, to, c.uid) || world::madeup::isMadeUp(to)) {
        friends::befriend(c.tx, c.uid, to);
    } else if (!friends::ask(c.tx, c.uid, to)) {
        return Answer::error(kTheirsFull);
    }
    return Answer::record({{"result", 0}});
}

Answer recommendList(PlayerCall& c) {
    Json rows = Json::array();
    for (std::uint64_t uid : friends::strangersOf(c.tx, c.uid, kRecommended)) {
        auto r = playerRecord(c.tx, uid);
        if (!r) continue;
        (*r)["action"] = actionFor(c.tx, c.uid, uid);
        rows.push_back(std::move(*r));
    }
    return Answer::list(rows);
}

Answer search(PlayerCall& c) {
    const std::uint64_t uid = uidField(c, "uid");
    auto r = playerRecord(c.tx, uid);
    if (!r) return Answer::error(kNoSuchPlayer);
    (*r)["action"] = actionFor(c.tx, c.uid, uid);
    return Answer::record({{"info", *r}});
}

Answer recommendStranger(PlayerCall& c) {
    const auto picked = friends::strangersOf(c.tx, c.uid, 1);
    return Answer::record({{"uid", picked.empty() ? 0 : picked.front()}});
}

// ---- visits and messages

std::pair<std::string, std::string> nameAndHead(world::Tx& tx, std::uint64_t uid) {
    const auto a = world::accounts::find(tx, uid);
    return a ? std::pair{a->name, a->head} : std::pair{std::string(), std::string()};
}

Answer dynamicList(PlayerCall& c) {
    Json rows = Json::array();
    for (const world::Visit& v : friends::visitsTo(c.tx, c.uid, c.num("start_pos"), pageSize(c))) {
        const auto [name, head] = nameAndHead(c.tx, v.visitor);
        rows.push_back({{"uid", v.visitor},
                        {"key", v.key},
                        {"name", name},
                        {"head", head},
                        {"headicon", progress::total(c.tx, world::Owner::player(v.visitor),
                                                     counter::kHeadFrame)},
                        {"tm", v.time}});
    }
    return Answer::list(rows);
}

Answer dynamicDetails(PlayerCall& c) {
    Json rows = Json::array();
    for (const world::VisitAction& a : friends::actionsOf(c.tx, c.uid, c.num("key"))) {
        rows.push_back({{"action", a.action}, {"tm", a.time}, {"num", a.num}});
    }
    return Answer::list(rows);
}

Answer messageList(PlayerCall& c) {
    Json rows = Json::array();
    for (const world::Message& m : world::social::messagesOf(c.tx, c.uid, kMessages)) {
        const auto [name, head] = nameAndHead(c.tx, m.from);
        rows.push_back(
            {{"uid", m.from}, {"name", name}, {"head", head}, {"msg", m.text}, {"tm", m.time}});
    }
    return Answer::list(rows);
}

}  // namespace

void installFriendHandlers(GameServer& server) {
    server.handlePlayer("friends", "friend_list", friendList);
    server.handlePlayer("friends", "friend_count", friendCount);
    server.handlePlayer("friends", "apply_list", applyList);
    server.handlePlayer("friends", "apply_operation", applyOperation);
    server.handlePlayer("friends", "recommend_list", recommendList);
    server.handlePlayer("friends", "apply_friend", applyFriend);
    server.handlePlayer("friends", "search", search);
    server.handlePlayer("friends", "delete_friend", deleteFriend);
    server.handlePlayer("friends", "dynamic_list", dynamicList);
    server.handlePlayer("friends", "message_list", messageList);
    server.handlePlayer("friends", "dynamic_details", dynamicDetails);
    server.handlePlayer("friends", "recommend_stranger", recommendStranger);
}

}  // namespace standin::game
