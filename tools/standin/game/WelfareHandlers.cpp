// Free red packets (welfare.free_red, welfare.adv_red, welfare.rcvfree_red) and the
// dividend activation (bonus.active).
//
// Each free red packet feature (`id`) may be claimed a number of times per server day;
// free_red and adv_red answer what is left. A claim's amount is the server's draw from the
// range of the served "little_redpack.json" (looked up by the feature's id, then by its
// source), paid as red envelopes and told back: the amount the client drew and sent is not
// taken. bonus.active marks the
// player's dividend as active, which the web service's "getmyshareinfo" then reports.
#include <algorithm>
#include <optional>
#include <string>

#include "engine/base/FileUtils.h"
#include "standin/game/PlayerRecord.h"

namespace standin::game {

namespace {

constexpr std::int64_t kDailyClaims = 5;

std::string claims(std::int64_t id) {
    return "welfare.free_red." + std::to_string(id);
}

// A feature of the served "little_redpack.json": its key (the request's id, else its
// source) and its {min, max} range.
struct Feature {
    std::int64_t key = 0;
    Json range;
};

std::optional<Feature> featureOf(std::int64_t id, std::int64_t source) {
    static const Json table = [] {
        auto text = eng::FileUtils::getInstance().getStringFromFile(
            std::string(FW_PACKAGE_ROOT) + "/res/server/little_redpack.json");
        auto parsed = eng::json::parse(text.value_or(""));
        return parsed && parsed->is_object() ? *parsed : Json::object();
    }();
    for (std::int64_t key : {id, source}) {
        auto it = table.find(std::to_string(key));
        if (it != table.end() && it->is_object()) return Feature{key, *it};
    }
    return std::nullopt;
}

Answer surplus(PlayerCall& c) {
    const std::int64_t used = progress::today(c.tx, c.player(), claims(c.num("id")));
    return Answer::record({{"today_surplus",
                            {{"molecule", std::max<std::int64_t>(0, kDailyClaims - used)},
                             {"denominator", kDailyClaims}}}});
}

// The day's claims are counted by the feature found, whatever id came with its source.
Answer receive(PlayerCall& c) {
    const auto feature = featureOf(c.num("id"), c.num("source"));
    if (!feature) return Answer::error(err::kNoConfig);
    if (progress::addToday(c.tx, c.player(), claims(feature->key)) > kDailyClaims) {
        return Answer::error(err::kPlayerNoneLeft);
    }
    const std::int64_t lo = eng::json::getInt(feature->range, "min");
    const std::int64_t hi = std::max(lo, eng::json::getInt(feature->range, "max"));
    const std::int64_t amount = c.tx.random().between(lo, hi);
    payAward(c, book::balanceOf("welfare.rcvfree_red"), amount, world::source::kWelfare);
    return Answer::record({{"get_redpack", amount}});
}

Answer activateBonus(PlayerCall& c) {
    progress::claim(c.tx, c.uid, counter::kBonusActive);
    return Answer::record();
}

}  // namespace

void installWelfareHandlers(GameServer& server) {
    server.handlePlayer("welfare", "free_red", surplus);
    server.handlePlayer("welfare", "adv_red", surplus);
    server.handlePlayer("welfare", "rcvfree_red", receive);
    server.handlePlayer("bonus", "active", activateBonus);
}

}  // namespace standin::game
