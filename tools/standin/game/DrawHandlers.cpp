// Draws and mini-games: the cash lucky draw (lucky_draw.info, lucky_draw.draw), the lucky
// eggs' pool and winners (laba.info, laba.log), golden eggs and the wishing well
// (minigame.smash_eggs, minigame.scratch_card), whack-a-mole (minigame.mouse_game_award)
// and the marquee's lines (roll_caption.do_work).
//
// The lucky draw fills by one step per rewarded video; a draw takes a full gauge and pays
// red envelopes of one of the ring's cells or the grand prize. The mini-games allow a number of
// plays per server day and pay from their award tables by the world's seeded random source. The
// lucky eggs' winners and the marquee's players are made up (the displays show other players by
// design); the pool grows with every player's videos. A lucky-egg play is a rewarded video whose
// report names the eggs' reward source; its prize is paid by the video report (LuckyEggs.h).
#include <algorithm>
#include <iterator>

#include "standin/game/LuckyEggs.h"
#include "standin/game/PlayerRecord.h"
#include "standin/world/MadeUp.h"

namespace standin::game {

namespace {

// The mini-games' prizes: red envelopes and coins, shown in the reward popup's category of
// the balance the award book names for them.
constexpr book::Balance kRed = book::balanceOf("minigame.red");
constexpr book::Balance kCoin = book::balanceOf("minigame.coin");

int shownAs(book::Balance b) {
    return book::categoryOf(b).value_or(0);
}

// ---- the cash lucky draw

constexpr std::int64_t kLuckyDrawSteps = 10;

Json luckyDrawRecord(PlayerCall& c, std::int64_t got) {
    return {{"cur_progress",
             std::min(progress::total(c.tx, c.player(), counter::kLuckyDraw), kLuckyDrawSteps)},
            {"max_progress", kLuckyDrawSteps},
            {"get_redpack", got}};
}

Answer luckyDrawInfo(PlayerCall& c) {
    return Answer::record(luckyDrawRecord(c, 0));
}

// The prizes of a draw by per-mille odds, in 1/10000 yuan: the seven cells of the ring,
// and the grand prize of 81.5 to 127.8 yuan (in tenths) on the seven-reel slot.
struct DrawPrize {
    int odds;
    std::int64_t amount;
};
constexpr DrawPrize kDrawPrizes[] = {{280, 80000}, {200, 150000}, {150, 200000}, {120, 280000},
                                     {90, 380000}, {60, 500000},  {30, 650000}};
constexpr std::int64_t kGrandLow = 815, kGrandHigh = 1278;  // tenths of a yuan

std::int64_t drawPrize(world::Random& random) {
    std::int64_t roll = random.between(1, 1000);
    for (const DrawPrize& p : kDrawPrizes) {
        if (roll <= p.odds) return p.amount;
        roll -= p.odds;
    }
    return random.between(kGrandLow, kGrandHigh) * 1000;
}

Answer luckyDraw(PlayerCall& c) {
    if (progress::total(c.tx, c.player(), counter::kLuckyDraw) < kLuckyDrawSteps) {
        return Answer::error(err::kConditions);
    }
    progress::addTotal(c.tx, c.player(), counter::kLuckyDraw, -kLuckyDrawSteps);
    progress::addTotal(c.tx, c.player(), counter::kLuckyDraws);
    const std::int64_t got = drawPrize(c.tx.random());
    payAward(c, book::balanceOf("lucky_draw.draw"), got, world::source::kDraw);
    return Answer::record(luckyDrawRecord(c, got));
}

// ---- the lucky eggs

constexpr int kEggRecords = 8;

Json madeUpWinner(world::Tx& tx, std::int64_t ago) {
    return {{"name", world::madeup::name(tx.random())},
            {"head_url", ""},
            {"value", tx.random().between(100, 50000)},
            {"tm", tx.now() - ago}};
}

Answer labaInfo(PlayerCall& c) {
    const std::int64_t left = eggs::kPlays - progress::today(c.tx, c.player(), eggs::kPlaysCounter);
    return Answer::record(
        {{"today_surplus", fraction(std::max<std::int64_t>(0, left), eggs::kPlays)},
         {"last_player", madeUpWinner(c.tx, c.tx.random().between(10, 600))},
         {"pool", eggs::pool(c.tx)}});
}

Answer labaLog(PlayerCall& c) {
    Json items = Json::array();
    std::int64_t ago = 0;
    for (int i = 0; i < kEggRecords; ++i) {
        ago += c.tx.random().between(30, 900);
        Json row = madeUpWinner(c.tx, ago);
        row["pro"] = c.tx.random().between(1, 5) * 10;
        items.push_back(std::move(row));
    }
    return Answer::record({{"item_count", items.size()}, {"item", items}});
}

// ---- golden eggs, the wishing well and whack-a-mole

struct Prize {
    book::Balance balance;
    std::int64_t lo, hi;
};
constexpr Prize kPrizes[] = {{kRed, 100, 1000}, {kCoin, 500, 3000}};
constexpr int kAreas = 4;

// A play of a game with `plays` a day: its awards, paid.
Answer play(PlayerCall& c, const std::string& game, std::int64_t plays) {
    const std::int64_t count = progress::addToday(c.tx, c.player(), game);
    if (count > plays) return Answer::error(err::kNoneLeft);
    Json award = Json::array();
    const auto n = c.tx.random().between(1, 2);
    for (std::int64_t i = 0; i < n; ++i) {
        const Prize& p = kPrizes[static_cast<std::size_t>(c.tx.random().between(0, 1))];
        const std::int64_t value = c.tx.random().between(p.lo, p.hi);
        payAward(c, p.balance, value, world::source::kDraw);
        award.push_back({{"category", shownAs(p.balance)}, {"value", value}});
    }
    return Answer::record({{"count", count},
                           {"award_num", award.size()},
                           {"award", award},
                           {"area", c.tx.random().between(0, kAreas - 1)}});
}

// Three free smashes a day and one for each of the day's three video slots. The egg shows
// the prize of the first award: coins (area 2) or a red envelope (area 7).
Answer smashEggs(PlayerCall& c) {
    Answer a = play(c, "minigame.smash_eggs", 6);
    if (a.isError()) return a;
    Json body = a.body();
    body["area"] = body["award"][0].value("category", 0) == shownAs(kRed) ? 7 : 2;
    return Answer::record(std::move(body));
}

// The wishing well: nine shakes a day, each a red envelope and one of its five prize
// pictures. The request's count is the client's; the day's count is the server's own. Every
// third shake of a day needs a rewarded video first. The server does not see which game a
// video was for, so such a shake is due once a video was reported since the day's previous
// shake; a shake that is not due is refused and pays nothing.
constexpr std::int64_t kWellShakes = 9;
constexpr std::int64_t kWellVideoEvery = 3;
constexpr int kWellAreas = 5;
// The day's videos as they stood at the day's last shake.
constexpr const char* kWellVideos = "minigame.scratch_card.videos";

Answer scratchCard(PlayerCall& c) {
    const std::int64_t count = progress::addToday(c.tx, c.player(), counter::kWellShakes);
    if (count > kWellShakes) return Answer::error(err::kNoneLeft);
    const std::int64_t videos = progress::today(c.tx, c.player(), counter::kVideos);
    const std::int64_t before = progress::today(c.tx, c.player(), kWellVideos);
    if (count % kWellVideoEvery == 0 && videos <= before) return Answer::error(err::kConditions);
    progress::addToday(c.tx, c.player(), kWellVideos, videos - before);
    const std::int64_t value = c.tx.random().between(100, 1000);
    payAward(c, kRed, value, world::source::kDraw);
    return Answer::record(
        {{"count", count},
         {"award_num", 1},
         {"award", Json::array({{{"category", shownAs(kRed)}, {"value", value}}})},
         {"area", c.tx.random().between(0, kWellAreas - 1)}});
}

Answer mouseGame(PlayerCall& c) {
    constexpr std::int64_t kRounds = 3;
    const std::int64_t count = progress::addToday(c.tx, c.player(), "minigame.mouse");
    if (count > kRounds) return Answer::error(err::kNoneLeft);
    const std::int64_t value = c.tx.random().between(200, 2000);
    payAward(c, kRed, value, world::source::kDraw);
    return Answer::record(
        {{"get_award_count", count}, {"award", {{"category", shownAs(kRed)}, {"count", value}}}});
}

// ---- the marquee: a made-up player's win, as the line's record.

Answer rollCaption(PlayerCall& c) {
    const Prize& p = kPrizes[static_cast<std::size_t>(c.tx.random().between(0, 1))];
    return Answer::record({{"info",
                            {{"uid", world::madeup::uid(c.tx.random())},
                             {"name", world::madeup::name(c.tx.random())},
                             {"headurl", ""},
                             {"time", c.tx.now()},
                             {"category", shownAs(p.balance)},
                             {"count", c.tx.random().between(p.lo, p.hi)}}},
                           {"time", c.tx.now()}});
}

}  // namespace

void installDrawHandlers(GameServer& server) {
    server.handlePlayer("lucky_draw", "info", luckyDrawInfo);
    server.handlePlayer("lucky_draw", "draw", luckyDraw);
    server.handlePlayer("laba", "info", labaInfo);
    server.handlePlayer("laba", "log", labaLog);
    server.handlePlayer("minigame", "smash_eggs", smashEggs);
    server.handlePlayer("minigame", "scratch_card", scratchCard);
    server.handlePlayer("minigame", "mouse_game_award", mouseGame);
    server.handlePlayer("roll_caption", "do_work", rollCaption);
}

}  // namespace standin::game
