// The farm's claims and the fruit market.
//
// harvest_get_red pays the red-envelope award (`redbag`) of the kind that yields the
// harvested ingredient, from the plant table the client shares, up to a daily number of
// harvests, and unlocks the kind's page of the fruits book. order_get_red pays the award of the
// order of that level from the served "orders.json", once per level and only for the level after
// the last one paid. canzhuo_get_red, caitan_get_red and levelup.query/receive carry no records and
// no caller sends them: they are acknowledged without a change.
//
// The fruit market holds four fruit tasks of 300 kg per player and server day, chosen by
// the day, and the player's collection-task level (2 to 9) and stock of each fruit (every
// player starts with 500 kg of each). bazaar.info tells the day's tasks; a submit
// (exp_bazaar.buy below level 9, bazaar.buy at 9) hands kilograms over from the stock, and
// below level 9 pays the fruit's price into the player's "goldCoin" record (a balance that
// the sum would take out of range refuses the submit); a complete task's claim
// (bazaar.receive, the client's at level 9) pays its awards once; below level 9
// exp_bazaar.settle settles a day whose tasks are all complete, once, and raises the level.
#include <algorithm>
#include <string>

#include "app/table/FruitTable.h"
#include "app/table/PlantTable.h"
#include "engine/base/FileUtils.h"
#include "standin/game/BookHandlers.h"
#include "standin/game/PlayerRecord.h"
#include "standin/world/Checked.h"
#include "standin/world/Records.h"

namespace standin::game {

namespace {

constexpr int kDailyHarvests = 500;

// The kind yielding ingredient `sid`, or nothing.
std::optional<fw::PlantRow> harvestKind(std::int64_t sid) {
    static const auto table = fw::makePlantTable();
    for (const fw::PlantRow& row : table) {
        if (row.sid == sid) return row;
    }
    return std::nullopt;
}

Answer claimHarvest(PlayerCall& c) {
    const auto kind = harvestKind(c.num("id", -1));
    if (!kind) return Answer::error(err::kRefused);
    const std::int64_t award = kind->redbag;
    if (progress::addToday(c.tx, c.player(), counter::kHarvests) > kDailyHarvests) {
        return Answer::error(err::kPlayerNoneLeft);
    }
    progress::addTotal(c.tx, c.player(), counter::kHarvests);
    unlockBookPage(c, kind->id);
    payAward(c, book::balanceOf("eTask_msg.harvest_get_red"), award, world::source::kHarvest);
    return Answer::record({{"award", award}});
}

// The order row of a level in the served list, or null.
Json orderOf(std::int64_t level) {
    auto text = eng::FileUtils::getInstance().getStringFromFile(std::string(FW_PACKAGE_ROOT) +
                                                                "/res/server/orders.json");
    auto rows = eng::json::parse(text.value_or(""));
    if (!rows || !rows->is_array()) return nullptr;
    for (const Json& row : *rows) {
        if (row.is_object() && eng::json::getInt(row, "level", -1) == level) return row;
    }
    return nullptr;
}

Answer claimOrder(PlayerCall& c) {
    const std::int64_t level = c.num("level", -1);
    const std::int64_t paid = progress::total(c.tx, c.player(), counter::kOrderLevel);
    if (level >= 1 && level <= paid) return Answer::error(err::kOrderTwice);
    const Json order = orderOf(level);
    if (level != paid + 1 || order.is_null()) return Answer::error(err::kOrderLevel);
    const std::int64_t award = eng::json::getInt(order, "award");
    progress::setTotal(c.tx, c.player(), counter::kOrderLevel, level);
    payAward(c, book::balanceOf("eTask_msg.order_get_red"), award, world::source::kOrder);
    return Answer::record({{"award", award}});
}

// ---- the fruit market

constexpr int kMarketTasks = 4;
constexpr int kMarketFruits = 10;
constexpr int kFirstFruit = 101;
constexpr std::int64_t kMarketKilograms = 300;
constexpr std::int64_t kMarketCoins = 2000;
constexpr std::int64_t kMarketRedpack = 500;
constexpr std::int64_t kFirstLevel = 2;
constexpr std::int64_t kTopLevel = 9;
// Kilograms of every fruit a player's warehouse starts with: the farm grows no fruit.
constexpr std::int64_t kStartStock = 500;

// The fruit of today's task `i` (0 to 3): four of the ten fruits, by the day.
std::int64_t todaysFruit(const PlayerCall& c, int i) {
    return kFirstFruit + (c.tx.day() + i * 3) % kMarketFruits;
}

bool isTodaysFruit(const PlayerCall& c, std::int64_t fruit) {
    for (int i = 0; i < kMarketTasks; ++i) {
        if (fruit == todaysFruit(c, i)) return true;
    }
    return false;
}

std::string submitted(std::int64_t fruit) {
    return "bazaar.submitted." + std::to_string(fruit);
}
std::string claimName(const PlayerCall& c, std::int64_t fruit) {
    return "bazaar.claim." + std::to_string(c.tx.day()) + "." + std::to_string(fruit);
}
std::string settleName(const PlayerCall& c) {
    return "bazaar.settle." + std::to_string(c.tx.day());
}
std::string stockName(std::int64_t fruit) {
    return "bazaar.stock." + std::to_string(fruit);
}

// The collection-task level, 2 to 9 (stored as the levels gained).
std::int64_t marketLevel(PlayerCall& c) {
    return kFirstLevel + progress::total(c.tx, c.player(), "bazaar.level");
}

// Kilograms of a fruit in the player's warehouse.
std::int64_t stockOf(PlayerCall& c, std::int64_t fruit) {
    if (progress::claim(c.tx, c.uid, "bazaar.stock.start")) {
        for (int f = kFirstFruit; f < kFirstFruit + kMarketFruits; ++f) {
            progress::setTotal(c.tx, c.player(), stockName(f), kStartStock);
        }
    }
    return progress::total(c.tx, c.player(), stockName(fruit));
}

// The coins one kilogram of a fruit sells for.
std::int64_t soldCoin(std::int64_t fruit) {
    const auto row = fw::fruitConfigById(static_cast<int>(fruit));
    return row ? row->soldCoin : 0;
}

// The player's coins, the client's own record "goldCoin" (which the client credits and
// spends itself), with `by` added and stored back; nothing when the stored balance or the
// sum is out of range. As the client reads it, a record without a number holds no coins
// and a negative balance counts as none.
std::optional<std::int64_t> addCoins(PlayerCall& c, std::int64_t by) {
    const auto body = world::records::get(c.tx, c.uid, world::records::kCoins);
    const auto record = eng::json::parse(body.value_or(""));
    std::int64_t coins = 0;
    if (record && record->is_object() && record->contains("goldCoin") &&
        (*record)["goldCoin"].is_number()) {
        const auto held = world::wholeNumber(*record, "goldCoin");
        if (!held) return std::nullopt;
        coins = std::max<std::int64_t>(0, *held);
    }
    const auto after = world::sumWithin(coins, by);
    if (after) {
        world::records::put(c.tx, c.uid, world::records::kCoins, Json{{"goldCoin", *after}}.dump());
    }
    return after;
}

Answer marketInfo(PlayerCall& c) {
    const bool settledDay = progress::claimed(c.tx, c.uid, settleName(c));
    Json list = Json::array();
    for (int i = 0; i < kMarketTasks; ++i) {
        const std::int64_t fruit = todaysFruit(c, i);
        const bool finished = settledDay || progress::claimed(c.tx, c.uid, claimName(c, fruit));
        list.push_back({{"fruit_id", fruit},
                        {"all_count", kMarketKilograms},
                        {"submit_count", progress::today(c.tx, c.player(), submitted(fruit))},
                        {"finish_count", finished ? 1 : 0},
                        {"prop_count", stockOf(c, fruit)}});
    }
    return Answer::record({{"exp_bazaar", marketLevel(c)}, {"list", list}});
}

// The client sends bazaar.buy at level 9 and exp_bazaar.buy below it; the latter pays the
// fruit's price.
Answer submitFruit(PlayerCall& c, bool top) {
    const std::int64_t fruit = c.num("fruit_id"), kilograms = c.num("count");
    if (!isTodaysFruit(c, fruit) || kilograms <= 0) return Answer::error(err::kOutOfRange);
    const std::int64_t before = progress::today(c.tx, c.player(), submitted(fruit));
    if (before >= kMarketKilograms) return Answer::error(err::kCollected);
    const std::int64_t stock = stockOf(c, fruit);
    if (kilograms > stock || before + kilograms > kMarketKilograms) {
        return Answer::error(err::kOutOfRange);
    }
    progress::addToday(c.tx, c.player(), submitted(fruit), kilograms);
    progress::setTotal(c.tx, c.player(), stockName(fruit), stock - kilograms);
    // cur_gold 0 tells no balance: a submit at level 9 pays no coins. Coins that would take
    // the balance out of range refuse the submit.
    const auto coins = top ? std::optional<std::int64_t>(0)
                           : addCoins(c, world::checkedMul(soldCoin(fruit), kilograms));
    if (!coins) return Answer::error(err::kOutOfRange);
    return Answer::record({{"fruit_id", fruit},
                           {"now_count", before + kilograms},
                           {"prop_count", stock - kilograms},
                           {"cur_gold", *coins}});
}

Answer claimFruit(PlayerCall& c) {
    const std::int64_t fruit = c.num("fruit_id");
    if (!isTodaysFruit(c, fruit)) return Answer::error(err::kOutOfRange);
    if (progress::today(c.tx, c.player(), submitted(fruit)) < kMarketKilograms) {
        return Answer::error(err::kNotDone);
    }
    if (!progress::claim(c.tx, c.uid, claimName(c, fruit))) return Answer::error(err::kCollected);
    // Coins are the client's own record: it credits them itself and stores the total.
    payAward(c, book::balanceOf("bazaar.receive.Award1"), kMarketCoins, world::source::kMarket);
    payAward(c, book::balanceOf("bazaar.receive.Award2"), kMarketRedpack, world::source::kMarket);
    return Answer::record({{"fruit_id", fruit},
                           {"Award1", {{"count", kMarketCoins}, {"count1", 0}}},
                           {"Award2", {{"count", kMarketRedpack}, {"count1", 0}}}});
}

// Below level 9, once every task of the day is complete: the day is settled and the level
// goes up by one.
Answer settleMarket(PlayerCall& c) {
    if (marketLevel(c) >= kTopLevel) return Answer::error(err::kConditions);
    for (int i = 0; i < kMarketTasks; ++i) {
        if (progress::today(c.tx, c.player(), submitted(todaysFruit(c, i))) < kMarketKilograms) {
            return Answer::error(err::kNotDone);
        }
    }
    if (!progress::claim(c.tx, c.uid, settleName(c))) return Answer::error(err::kCollected);
    progress::addTotal(c.tx, c.player(), "bazaar.level");
    return Answer::record({{"exp_bazaar", marketLevel(c)}});
}

}  // namespace

void installFarmHandlers(GameServer& server) {
    server.handlePlayer("eTask_msg", "harvest_get_red", claimHarvest);
    server.handlePlayer("eTask_msg", "order_get_red", claimOrder);
    server.handlePlayer("eTask_msg", "canzhuo_get_red", acknowledge);
    server.handlePlayer("eTask_msg", "caitan_get_red", acknowledge);
    server.handlePlayer("levelup", "query", acknowledge);
    server.handlePlayer("levelup", "receive", acknowledge);
    server.handlePlayer("bazaar", "info", marketInfo);
    server.handlePlayer("bazaar", "buy", [](PlayerCall& c) { return submitFruit(c, true); });
    server.handlePlayer("exp_bazaar", "buy", [](PlayerCall& c) { return submitFruit(c, false); });
    server.handlePlayer("bazaar", "receive", claimFruit);
    server.handlePlayer("exp_bazaar", "settle", settleMarket);
}

}  // namespace standin::game
