// The watched-video report (video.finish): the server's count of rewarded videos, and
// what a video pays.
//
// A rewarded video (adc_type 1) with a show id not seen before is counted for the player
// and for the device, up to the daily allowance of each (then 0xab / 0xaa); it pays cash
// coins (the main award, within the range the daily tasks' video rows show), piggy-bank
// savings in proportion to the value of a show, experience, lucky-draw progress and points,
// and a share of that value to the player's inviters (the manor). The value is the
// server's own: the report's adv_location (the price the client says the advert fetched)
// is not taken, since the client may write any number there. The first video of a day on a
// device asks for a fresh device-risk token. A lucky-egg play (the report's `extension` is the
// eggs' reward source) takes one of the day's plays and pays the eggs' prize, pool share
// (`count`) and red envelopes (`count1`), in place of the red envelopes and savings.
#include <algorithm>
#include <string>
#include <utility>

#include "app/manager/TaskTables.h"
#include "app/tools/Formatting.h"
#include "standin/game/LuckyEggs.h"
#include "standin/game/PlayerRecord.h"
#include "standin/world/Accounts.h"
#include "standin/world/Manor.h"
#include "standin/world/Piggy.h"

namespace standin::game {

namespace {

constexpr std::int64_t kRewarded = 1;
// The value of one rewarded show in 1/10000 yuan: the price the desktop build reports for
// every show (its test eCPM of 100 yuan a thousand shows).
constexpr std::int64_t kShowValue = 1000;
// The share of the value saved in the piggy bank.
constexpr std::int64_t kSavingsPercent = 10;
constexpr std::int64_t kExperience = 100;
constexpr std::int64_t kScore = 10;
constexpr std::int64_t kWorkPoints = 1;
constexpr std::int64_t kLuckyStep = 1;

// What a video pays in money, and the reply's `award` without its role.
struct Money {
    Json award;
    Json extension;
};

// The main award's range, "least-most", as the daily tasks' first video row shows it.
std::pair<std::int64_t, std::int64_t> mainAwardRange() {
    static const auto range = [] {
        const std::string shown = fw::taskTables::dailyTasks().front().reward;
        const auto dash = shown.find('-');
        const auto least = fw::tools::toNumber(shown.substr(0, dash)).value_or(0);
        const auto most = dash == std::string::npos
                              ? least
                              : fw::tools::toNumber(shown.substr(dash + 1)).value_or(least);
        return std::pair{static_cast<std::int64_t>(least), static_cast<std::int64_t>(most)};
    }();
    return range;
}

Money ordinaryMoney(PlayerCall& c, std::int64_t value) {
    const auto [least, most] = mainAwardRange();
    const std::int64_t cash = c.tx.random().between(least, std::max(least, most));
    const std::int64_t savings = value * kSavingsPercent / 100;
    payAward(c, book::balanceOf("video.finish.cashcoin"), cash, world::source::kVideo);
    payAward(c, book::balanceOf("video.finish.savecoin"), savings, world::source::kVideo);
    return {
        {{"redpack", 0}, {"cashcoin", cash}, {"savecoin", savings}, {"count", 0}, {"count1", 0}},
        {progress::today(c.tx, c.player(), counter::kVideos), 100}};
}

Money eggPrize(PlayerCall& c) {
    progress::addToday(c.tx, c.player(), eggs::kPlaysCounter);
    const eggs::Prize prize = eggs::draw(c.tx.random(), eggs::pool(c.tx));
    payAward(c, book::balanceOf("video.finish.count"), prize.poolShare, world::source::kVideo);
    payAward(c, book::balanceOf("video.finish.count1"), prize.redpack, world::source::kVideo);
    return {{{"redpack", 0},
             {"cashcoin", 0},
             {"savecoin", 0},
             {"count", prize.poolShare},
             {"count1", prize.redpack}},
            {prize.thresholdCount, prize.multiplier}};
}

Answer finish(PlayerCall& c) {
    const Json info = c.req.data.value("info", Json::object());
    const std::string show = eng::json::getString(info, "adv_show_id");
    if (eng::json::getInt(info, "adc_type") != kRewarded) return Answer::error(err::kVideoKind);
    if (show.empty()) return Answer::error(err::kVideoNoShow);
    if (progress::today(c.tx, c.player(), counter::kVideos) >= kDailyVideos) {
        return Answer::error(err::kPlayerNoneLeft);
    }
    if (progress::today(c.tx, c.device(), counter::kVideos) >= kDailyVideos) {
        return Answer::error(err::kDeviceNoneLeft);
    }
    const bool egg = eng::json::getInt(info, "extension") == eggs::kSource;
    if (egg && progress::today(c.tx, c.player(), eggs::kPlaysCounter) >= eggs::kPlays) {
        return Answer::error(err::kNoneLeft);
    }
    if (!progress::claim(c.tx, c.uid, "video.show." + show)) return Answer::error(err::kVideoTwice);

    const std::int64_t value = kShowValue;
    const bool firstOnDevice = progress::today(c.tx, c.device(), counter::kVideos) == 0;
    for (const world::Owner& who : {c.player(), c.device()}) {
        progress::addToday(c.tx, who, counter::kVideos);
        progress::addTotal(c.tx, who, counter::kVideos);
    }
    progress::addTotal(c.tx, c.player(), counter::kVideoValue, value);
    progress::addToday(c.tx, c.player(), counter::kPassScore, kScore);
    const std::int64_t lucky =
        progress::addTotal(c.tx, c.player(), counter::kLuckyDraw, kLuckyStep);
    Money money = egg ? eggPrize(c) : ordinaryMoney(c, value);
    world::manor::contribute(c.tx, c.uid, value);
    const Json role = world::accounts::addExperience(c.tx, c.uid, kExperience);

    Json reply = videoAllowance(c.tx, c.player(), c.device());
    money.award["phonecoin"] = 0;
    money.award["role"] = role;
    reply["award"] = std::move(money.award);
    reply["risk"] = firstOnDevice;
    reply["extension"] = std::move(money.extension);
    reply["grow_lucky_progress"] = kLuckyStep;
    reply["get_score"] = kScore;
    reply["cur_lucky_progress"] = lucky;
    reply["newhardwork"] = kWorkPoints;
    return Answer::record(reply);
}

}  // namespace

void installVideoHandlers(GameServer& server) {
    server.handlePlayer("video", "finish", finish);
}

}  // namespace standin::game
