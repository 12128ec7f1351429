// The golden eggs' day (minigame.egg_info), the wishing well's (minigame.scratch_info), the
// whack-a-mole's settings (minigame.mouse_game_info) and the limited-time dividend fruits
// (limit_fruit.*).
//
// A day of golden eggs has three free smashes and three video slots; the server does not
// see which game a rewarded video was for, so a slot counts as watched once a smash beyond
// the free ones used it. A player's dividend fruits are the server's own (LimitFruits.h); a
// new player is given a ripe one and two still maturing. A claim pays the fruit's value
// into the estate wallet (fen on the fruit, 1/10000 yuan in the wallet) and is kept for the
// claim record.
#include <vector>

#include "standin/game/PlayerRecord.h"
#include "standin/world/Checked.h"
#include "standin/world/LimitFruits.h"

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

namespace fruits = world::limitfruits;

constexpr std::int64_t kRecordPage = 30;
// The claim's award is cash (the client's EC_DataType XianJin, shown in yuan); the wallet
// counts 1/10000 yuan.
constexpr int kCash = 400;
constexpr std::int64_t kWalletPerFen = 100;

// The player's fruits; a player's first look gives the starting three: a ripe one and two
// still maturing.
std::vector<fruits::Fruit> fruitsOf(PlayerCall& c) {
    if (progress::claim(c.tx, c.uid, fruits::kGiven)) {
        const std::int64_t now = c.tx.now();
        for (const fruits::Fruit& f :
             {fruits::Fruit{1, 0, 3600, now - 7200, 100}, fruits::Fruit{2, 1, 600, now - 300, 200},
              fruits::Fruit{3, 2, 86400, now - 3600, 500}}) {
            fruits::give(c.tx, c.uid, f);
        }
    }
    return fruits::of(c.tx, c.uid);
}

Answer fruitInfo(PlayerCall& c) {
    Json items = Json::array();
    for (const fruits::Fruit& f : fruitsOf(c)) {
        items.push_back({{"info",
                          {{"id", f.id},
                           {"type", f.type},
                           {"limit_time", f.limitTime},
                           {"get_time", f.getTime},
                           {"redbag_count", f.fen}}}});
    }
    return Answer::record({{"item_count", items.size()}, {"item", items}});
}

Answer fruitRedbag(PlayerCall& c) {
    fruitsOf(c);
    const std::int64_t id = c.num("id");
    const auto fruit = id > 0 ? fruits::find(c.tx, c.uid, id) : std::nullopt;
    if (!fruit) return Answer::error(err::kRefused);
    if (fruits::ripeAt(*fruit) > c.tx.now()) return Answer::error(err::kConditions);
    const std::int64_t amount = world::checkedMul(fruit->fen, kWalletPerFen);
    payAward(c, book::balanceOf("limit_fruit.redbag"), amount, world::source::kDraw);
    fruits::claim(c.tx, c.uid, *fruit);
    return Answer::record({{"id", id}, {"info", {{"category", kCash}, {"count", amount}}}});
}

// A page of claims, newest first, from the number of claims the client holds.
Answer fruitRecord(PlayerCall& c) {
    fruitsOf(c);
    Json items = Json::array();
    for (const fruits::Claim& k : fruits::claims(c.tx, c.uid, c.num("start"), kRecordPage)) {
        items.push_back({{"info",
                          {{"fruit_type", k.fruitType},
                           {"limit_time", k.limitTime},
                           {"date", k.time},
                           {"count", k.fen}}}});
    }
    return Answer::record({{"item_count", items.size()}, {"item", items}});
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
