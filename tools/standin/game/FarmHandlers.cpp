// The farm's claims and the fruit market.
//
// harvest_get_red pays the red-envelope award (`redbag`) of the kind that yields the
// harvested ingredient, from the plant table the client shares, up to a daily number of
// harvests. order_get_red pays the award of the order of that level from the served
// "orders.json", once per level and only for the level after the last one paid.
// canzhuo_get_red, caitan_get_red and levelup.query/receive carry no records and no caller
// sends them: they are acknowledged without a change.
//
// The fruit market (bazaar.buy below or at collection level 9 as exp_bazaar.buy or
// bazaar.buy, bazaar.receive) holds four fruit tasks per player and server day, chosen by
// the day; a submit adds kilograms to the fruit's task, a complete task's claim pays
// coins into the player's "goldCoin" record and red envelopes.
#include <algorithm>
#include <string>

#include "app/table/PlantTable.h"
#include "engine/base/FileUtils.h"
#include "standin/game/PlayerRecord.h"

namespace standin::game {

namespace {

constexpr int kDailyHarvests = 500;

// The red-envelope award of the kind yielding ingredient `sid`, or nothing.
std::optional<std::int64_t> harvestAward(std::int64_t sid) {
    static const auto table = fw::makePlantTable();
    for (const fw::PlantRow& row : table) {
        if (row.sid == sid) return row.redbag;
    }
    return std::nullopt;
}

Answer claimHarvest(PlayerCall& c) {
    const auto award = harvestAward(c.num("id", -1));
    if (!award) return Answer::error(err::kRefused);
    if (progress::addToday(c.tx, c.player(), counter::kHarvests) > kDailyHarvests) {
        return Answer::error(err::kPlayerNoneLeft);
    }
    progress::addTotal(c.tx, c.player(), counter::kHarvests);
    wallet::pay(c.tx, c.uid, Currency::CashCoin, *award, world::source::kHarvest);
    return Answer::record({{"award", *award}});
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
    wallet::pay(c.tx, c.uid, Currency::CashCoin, award, world::source::kOrder);
    return Answer::record({{"award", award}});
}

// ---- the fruit market

constexpr int kMarketTasks = 4;
constexpr int kMarketFruits = 10;
constexpr std::int64_t kMarketKilograms = 300;
constexpr std::int64_t kMarketCoins = 2000;
constexpr std::int64_t kMarketRedpack = 500;

// The fruit ids of today's tasks: four of the ten fruits (101 to 110), by the day.
bool isTodaysFruit(const PlayerCall& c, std::int64_t fruit) {
    for (int i = 0; i < kMarketTasks; ++i) {
        if (fruit == 101 + (c.tx.day() + i * 3) % kMarketFruits) return true;
    }
    return false;
}

std::string submitted(std::int64_t fruit) {
    return "bazaar.submitted." + std::to_string(fruit);
}

Answer submitFruit(PlayerCall& c) {
    const std::int64_t fruit = c.num("fruit_id"), kilograms = c.num("count");
    if (!isTodaysFruit(c, fruit) || kilograms <= 0) return Answer::error(err::kOutOfRange);
    const std::int64_t before = progress::today(c.tx, c.player(), submitted(fruit));
    if (before >= kMarketKilograms) return Answer::error(err::kCollected);
    const std::int64_t now = std::min(kMarketKilograms, before + kilograms);
    progress::addToday(c.tx, c.player(), submitted(fruit), now - before);
    return Answer::record(
        {{"fruit_id", fruit}, {"now_count", now}, {"prop_count", 0}, {"cur_gold", 0}});
}

Answer claimFruit(PlayerCall& c) {
    const std::int64_t fruit = c.num("fruit_id");
    if (!isTodaysFruit(c, fruit)) return Answer::error(err::kOutOfRange);
    if (progress::today(c.tx, c.player(), submitted(fruit)) < kMarketKilograms) {
        return Answer::error(err::kNotDone);
    }
    const std::string claim =
        "bazaar.claim." + std::to_string(c.tx.day()) + "." + std::to_string(fruit);
    if (!progress::claim(c.tx, c.uid, claim)) return Answer::error(err::kCollected);
    // Coins are the client's own record: it credits them itself and stores the total.
    wallet::pay(c.tx, c.uid, Currency::RedPack, kMarketRedpack, world::source::kMarket);
    return Answer::record({{"fruit_id", fruit},
                           {"Award1", {{"count", kMarketCoins}, {"count1", 0}}},
                           {"Award2", {{"count", kMarketRedpack}, {"count1", 0}}}});
}

}  // namespace

void installFarmHandlers(GameServer& server) {
    server.handlePlayer("eTask_msg", "harvest_get_red", claimHarvest);
    server.handlePlayer("eTask_msg", "order_get_red", claimOrder);
    server.handlePlayer("eTask_msg", "canzhuo_get_red", acknowledge);
    server.handlePlayer("eTask_msg", "caitan_get_red", acknowledge);
    server.handlePlayer("levelup", "query", acknowledge);
    server.handlePlayer("levelup", "receive", acknowledge);
    server.handlePlayer("bazaar", "buy", submitFruit);
    server.handlePlayer("exp_bazaar", "buy", submitFruit);
    server.handlePlayer("bazaar", "receive", claimFruit);
}

}  // namespace standin::game
