// The golden eggs' day (minigame.egg_info), the wishing well's (minigame.scratch_info), the
// whack-a-mole's settings (minigame.mouse_game_info) and the limited-time dividend fruits
// (limit_fruit.*).
//
// A day of golden eggs has three free smashes and three video slots; the server does not
// see which game a rewarded video was for, so a slot counts as watched once a smash beyond
// the free ones used it. A player's dividend fruits are kept as one record; a new player is
// given a ripe one and two still maturing. A claim pays the fruit's value into the estate
// wallet (fen on the fruit, 1/10000 yuan in the wallet) and is kept for the claim record.
#include <algorithm>

#include "standin/game/PlayerRecord.h"
#include "standin/world/Records.h"

namespace standin::game {

namespace {

constexpr std::int64_t kFreeSmashes = 3, kEggSlots = 3;
constexpr const char* kSmashes = "minigame.smash_eggs";

Answer eggInfo(PlayerCall& c) {
    const std::int64_t count = progress::today(c.tx, c.player(), kSmashes);
    // The client's slot list: the free smashes' places (never marked), then the videos'.
    Json adv = Json::array();
    for (std::int64_t i = 0; i < kFreeSmashes; ++i) adv.push_back(0);
    for (std::int64_t i = 0; i < kEggSlots; ++i) adv.push_back(i < count - kFreeSmashes ? 1 : 0);
    return Answer::record({{"count", count}, {"adv_num", adv.size()}, {"adv", adv}});
}

// The wishing well's shakes of the day, the count a client starts from at its login.
Answer wellInfo(PlayerCall& c) {
    return Answer::record({{"count", progress::today(c.tx, c.player(), counter::kWellShakes)}});
}

Answer mouseGameInfo(PlayerCall& c) {
    return Answer::record(
        {{"mouse_hp_min", 80},
         {"mouse_hp_max", 120},
         {"add_hp_second", 2},
         {"seckill_protect", 5},
         {"seckill_pro", 10},
         {"attack_min", 8},
         {"attack_max", 15},
         {"get_award_count", progress::today(c.tx, c.player(), "minigame.mouse")}});
}

// ---- limited-time dividend fruits

constexpr const char* kFruits = "limit_fruit";
constexpr std::size_t kRecordPage = 30;
// The claim's award is cash (the client's EC_DataType XianJin, shown in yuan); the wallet
// counts 1/10000 yuan.
constexpr int kCash = 400;
constexpr std::int64_t kWalletPerFen = 100;

Json seedFruits(world::Tx& tx) {
    const std::int64_t now = tx.now();
    auto fruit = [](int id, int type, std::int64_t limit, std::int64_t got, std::int64_t fen) {
        return Json{{"id", id},
                    {"type", type},
                    {"limit_time", limit},
                    {"get_time", got},
                    {"redbag_count", fen}};
    };
    return {{"next", 4},
            {"fruits",
             Json::array({fruit(1, 0, 3600, now - 7200, 100), fruit(2, 1, 600, now - 300, 200),
                          fruit(3, 2, 86400, now - 3600, 500)})},
            {"claims", Json::array()}};
}

Json loadFruits(PlayerCall& c) {
    if (auto body = world::records::get(c.tx, c.uid, kFruits)) {
        Json j = Json::parse(*body, nullptr, false);
        if (j.is_object()) return j;
    }
    Json seeded = seedFruits(c.tx);
    world::records::put(c.tx, c.uid, kFruits, seeded.dump());
    return seeded;
}

Json items(const Json& list) {
    Json out = Json::array();
    for (const Json& e : list) out.push_back({{"info", e}});
    return out;
}

Answer fruitInfo(PlayerCall& c) {
    const Json fruits = loadFruits(c).value("fruits", Json::array());
    return Answer::record({{"item_count", fruits.size()}, {"item", items(fruits)}});
}

Answer fruitRedbag(PlayerCall& c) {
    Json state = loadFruits(c);
    Json& fruits = state["fruits"];
    const std::int64_t id = c.num("id");
    auto it = std::find_if(fruits.begin(), fruits.end(),
                           [id](const Json& f) { return f.value("id", 0) == id; });
    if (id <= 0 || it == fruits.end()) return Answer::error(err::kRefused);
    const std::int64_t ripe = it->value("get_time", 0) + it->value("limit_time", 0);
    if (ripe > c.tx.now()) return Answer::error(err::kConditions);
    const std::int64_t fen = it->value("redbag_count", 0);
    const std::int64_t amount = fen * kWalletPerFen;
    payAward(c, book::balanceOf("limit_fruit.redbag"), amount, world::source::kDraw);
    state["claims"].push_back({{"fruit_type", it->value("type", 0)},
                               {"limit_time", it->value("limit_time", 0)},
                               {"date", c.tx.now()},
                               {"count", fen}});
    fruits.erase(it);
    world::records::put(c.tx, c.uid, kFruits, state.dump());
    return Answer::record({{"id", id}, {"info", {{"category", kCash}, {"count", amount}}}});
}

// A page of claims, newest first, from the number of claims the client holds.
Answer fruitRecord(PlayerCall& c) {
    const Json claims = loadFruits(c).value("claims", Json::array());
    const auto start = static_cast<std::size_t>(std::max<std::int64_t>(0, c.num("start")));
    Json page = Json::array();
    for (std::size_t i = start; i < claims.size() && page.size() < kRecordPage; ++i)
        page.push_back(claims[claims.size() - 1 - i]);
    return Answer::record({{"item_count", page.size()}, {"item", items(page)}});
}

}  // namespace

void installMiniGameHandlers(GameServer& server) {
    server.handlePlayer("minigame", "egg_info", eggInfo);
    server.handlePlayer("minigame", "scratch_info", wellInfo);
    server.handlePlayer("minigame", "mouse_game_info", mouseGameInfo);
    server.handlePlayer("limit_fruit", "info", fruitInfo);
    server.handlePlayer("limit_fruit", "redbag", fruitRedbag);
    server.handlePlayer("limit_fruit", "record", fruitRecord);
}

}  // namespace standin::game
