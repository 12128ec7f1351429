// The watched-video report (video.finish): the server's count of rewarded videos, and
// what a video pays.
//
// A rewarded video (adc_type 1) with a show id not seen before is counted for the player
// and for the device, up to the daily allowance of each (then 0xab / 0xaa); it pays red
// envelopes and piggy-bank savings in proportion to the advert's value (adv_location, the
// price of one show in 1/10000 yuan), experience, lucky-draw progress and points, and a
// share of its value to the player's inviters (the manor). The first video of a day on a
// device asks for a fresh device-risk token. A lucky-egg play (the report's `extension` is the
// eggs' reward source) takes one of the day's plays and pays the eggs' prize, pool share
// (`count`) and red envelopes (`count1`), in place of the red envelopes and savings.
#include <algorithm>

#include "standin/game/LuckyEggs.h"
#include "standin/game/PlayerRecord.h"
#include "standin/world/Accounts.h"
#include "standin/world/Manor.h"
#include "standin/world/Piggy.h"

namespace standin::game {

namespace {

constexpr std::int64_t kRewarded = 1;
// The value of one show is taken as at most 10 yuan.
constexpr std::int64_t kMaxValue = 100000;
// Shares of the value: red envelopes 30%, savings 10%.
constexpr std::int64_t kRedpackPercent = 30;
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

Money ordinaryMoney(PlayerCall& c, std::int64_t value) {
    const std::int64_t redpack = value * kRedpackPercent / 100;
    const std::int64_t savings = value * kSavingsPercent / 100;
    world::wallet::pay(c.tx, c.uid, world::Currency::RedPack, redpack, world::source::kVideo);
    world::piggy::save(c.tx, c.uid, savings);
    return {{{"redpack", redpack}, {"savecoin", savings}, {"count", 0}, {"count1", 0}},
            {progress::today(c.tx, c.player(), counter::kVideos), 100}};
}

Money eggPrize(PlayerCall& c) {
    progress::addToday(c.tx, c.player(), eggs::kPlaysCounter);
    const eggs::Prize prize = eggs::draw(c.tx.random(), eggs::pool(c.tx));
    world::wallet::pay(c.tx, c.uid, world::Currency::RedPack, prize.poolShare + prize.redpack,
                       world::source::kVideo);
    return {
        {{"redpack", 0}, {"savecoin", 0}, {"count", prize.poolShare}, {"count1", prize.redpack}},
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

    const std::int64_t value =
        std::clamp<std::int64_t>(eng::json::getInt(info, "adv_location"), 0, kMaxValue);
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
    money.award["cashcoin"] = 0;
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
