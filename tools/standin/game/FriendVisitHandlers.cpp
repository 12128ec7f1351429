// Visits to another player's farm (friends.orchard_info, steal_fruit, steal_all, thumbsup,
// change_orchard). Every player's farm holds six plots laid out from the player's id: most
// carry a ripe animal whose produce a visitor may take once a server day. A steal pays the
// visitor gold coins and red-envelope coins (these in the request's transaction), within
// three day allowances: the visitor's steals, the visitor's
// steals on this farm, and the farm's steals by anyone. The coins go into the client's own
// coin record, which the client uploads; the claim of the plot is what pays them once. A
// like counts once a day per visitor.
//
// The farm's owner sees who came and what they did: the first look at a farm notes a visit
// (the looks that follow on the same day, with no other farm between, are the same visit),
// and each steal and like is noted on it.
#include <algorithm>
#include <string>

#include "standin/game/PlayerRecord.h"
#include "standin/world/Accounts.h"
#include "standin/world/Friends.h"

namespace standin::game {

namespace {

constexpr int kPlots = 6;
constexpr std::int64_t kVisitorSteals = 10;  // a visitor's steals a day
constexpr std::int64_t kStealsForMe = 3;     // a visitor's steals on one farm a day
constexpr std::int64_t kStealsForAll = 20;   // one farm's steals by anyone a day
constexpr std::int64_t kCoinsPerLevel = 500;
constexpr std::int64_t kRedPerSteal = 100;  // 0.01 yuan
constexpr int kDogs = 3;
// The deeds a visit notes (the owner's activity details).
constexpr int kStoleCoins = 1, kStoleAll = 6, kLiked = 7;

struct Plot {
    int id = 0;  // animal kind, 0 empty
    int level = 1;
    int phase = 0;
};

Plot plotOf(std::uint64_t owner, int idx) {
    const std::uint64_t s = owner * 7 + static_cast<std::uint64_t>(idx) * 13;
    Plot p;
    p.level = static_cast<int>(1 + s % 3);
    if (s % 5 == 0) return p;
    p.id = static_cast<int>(1 + s % 6);
    p.phase = 3;
    return p;
}

std::string stealName(const PlayerCall& c, std::uint64_t owner, int idx) {
    return "steal:" + std::to_string(c.tx.day()) + ":" + std::to_string(owner) + ":" +
           std::to_string(idx);
}
std::string onFarm(std::uint64_t owner) {
    return "stealOn" + std::to_string(owner);
}
world::Owner farm(std::uint64_t owner) {
    return world::Owner::player(owner);
}

std::int64_t left(std::int64_t allowed, std::int64_t used) {
    return std::max<std::int64_t>(0, allowed - used);
}

std::int64_t stealCoins(const Plot& p) {
    return kCoinsPerLevel * p.level;
}

bool stolen(PlayerCall& c, std::uint64_t owner, int idx) {
    return progress::claimed(c.tx, c.uid, stealName(c, owner, idx));
}

Json lands(PlayerCall& c, std::uint64_t owner) {
    Json info = Json::array();
    for (int i = 1; i <= kPlots; ++i) {
        const Plot p = plotOf(owner, i);
        const bool ripe = p.id != 0 && !stolen(c, owner, i);
        info.push_back({{"idx", i},
                        {"id", p.id},
                        {"level", p.level},
                        {"phase", p.phase},
                        {"steal", ripe ? stealCoins(p) : 0}});
    }
    return info;
}

Json allowances(PlayerCall& c, std::uint64_t owner) {
    return {
        {"new_steal_less", left(kVisitorSteals, progress::today(c.tx, c.player(), "stealsMade"))},
        {"friend_stolen_less_for_me",
         left(kStealsForMe, progress::today(c.tx, c.player(), onFarm(owner)))},
        {"friend_stolen_less_for_all",
         left(kStealsForAll, progress::today(c.tx, farm(owner), "stealsSuffered"))}};
}

// The farm owner of a request: another existing player.
std::optional<world::Account> ownerOf(PlayerCall& c) {
    const auto fid = static_cast<std::uint64_t>(std::max<std::int64_t>(0, c.num("fid")));
    if (fid == c.uid) return std::nullopt;
    return world::accounts::find(c.tx, fid);
}

Answer orchardInfo(PlayerCall& c) {
    const auto owner = ownerOf(c);
    if (!owner) return Answer::error(err::kRefused);
    world::friends::visit(c.tx, owner->uid, c.uid);
    Json r = allowances(c, owner->uid);
    r["fid"] = owner->uid;
    r["level"] = owner->level;
    r["name"] = owner->name;
    r["headurl"] = owner->head;
    r["friend_thumbsup"] = progress::total(c.tx, farm(owner->uid), "thumbsup");
    r["dogid"] = 1 + owner->uid % kDogs;
    // The dog guards the farm at night (server hours 22 to 6).
    const std::int64_t hour = (c.tx.now() / 3600 + 8) % 24;
    r["patrol"] = (hour >= 22 || hour < 6) ? 1 : 0;
    r["info"] = lands(c, owner->uid);
    r["land_num"] = kPlots;
    return Answer::record(r);
}

// Takes the plots' produce within the allowances, each plot once a day; a taking is noted on
// the visit as the deed `deed`.
Answer steal(PlayerCall& c, const std::vector<int>& places, int deed) {
    const auto owner = ownerOf(c);
    if (!owner) return Answer::error(err::kRefused);
    Json list = Json::array();
    for (int idx : places) {
        const Json a = allowances(c, owner->uid);
        if (a["new_steal_less"] == 0 || a["friend_stolen_less_for_me"] == 0 ||
            a["friend_stolen_less_for_all"] == 0)
            break;
        const Plot p = plotOf(owner->uid, idx);
        if (p.id == 0 || !progress::claim(c.tx, c.uid, stealName(c, owner->uid, idx))) continue;
        progress::addToday(c.tx, c.player(), "stealsMade");
        progress::addToday(c.tx, c.player(), onFarm(owner->uid));
        progress::addToday(c.tx, farm(owner->uid), "stealsSuffered");
        list.push_back({{"idx", idx}, {"coins", stealCoins(p)}});
    }
    if (!list.empty()) {
        std::int64_t coins = 0;
        for (const Json& s : list) coins += s["coins"].get<std::int64_t>();
        world::friends::noteVisitAction(c.tx, world::friends::visit(c.tx, owner->uid, c.uid), deed,
                                        coins);
    }
    const std::int64_t red = kRedPerSteal * static_cast<std::int64_t>(list.size());
    Json r = allowances(c, owner->uid);
    r["num"] = list.size();
    r["list"] = list;
    r["redbag"] = red;
    r["cur_red"] =
        payAward(c, book::balanceOf("friends.steal_fruit"), red, world::source::kFriendSteal);
    r["info"] = lands(c, owner->uid);
    r["land_num"] = kPlots;
    return Answer::record(r);
}

Answer stealOne(PlayerCall& c) {
    const auto idx = c.num("idx");
    if (idx < 1 || idx > kPlots) return Answer::error(err::kOutOfRange);
    return steal(c, {static_cast<int>(idx)}, kStoleCoins);
}

Answer stealAll(PlayerCall& c) {
    std::vector<int> places;
    for (int i = 1; i <= kPlots; ++i) places.push_back(i);
    return steal(c, places, kStoleAll);
}

Answer thumbsup(PlayerCall& c) {
    const auto owner = ownerOf(c);
    if (!owner) return Answer::error(err::kRefused);
    const std::string name =
        "thumbsup:" + std::to_string(c.tx.day()) + ":" + std::to_string(owner->uid);
    if (!progress::claim(c.tx, c.uid, name)) return Answer::error(err::kTwice);
    world::friends::noteVisitAction(c.tx, world::friends::visit(c.tx, owner->uid, c.uid), kLiked,
                                    0);
    return Answer::record(
        {{"friend_thumbsup", progress::addTotal(c.tx, farm(owner->uid), "thumbsup")}});
}

// The next player after the one visited, in id order (wrapping), never the visitor.
Answer changeOrchard(PlayerCall& c) {
    const auto from = static_cast<std::uint64_t>(std::max<std::int64_t>(0, c.num("fid")));
    const auto next = c.tx.number(
        "SELECT uid FROM players WHERE uid <> ? AND uid <> ? ORDER BY (uid <= ?), uid LIMIT 1",
        c.uid, from, from);
    if (!next) return Answer::error(err::kRefused);
    return Answer::record({{"fid", *next}});
}

}  // namespace

void installFriendVisitHandlers(GameServer& server) {
    server.handlePlayer("friends", "orchard_info", orchardInfo);
    server.handlePlayer("friends", "steal_fruit", stealOne);
    server.handlePlayer("friends", "steal_all", stealAll);
    server.handlePlayer("friends", "thumbsup", thumbsup);
    server.handlePlayer("friends", "change_orchard", changeOrchard);
}

}  // namespace standin::game
