// Work for crystals (work.info, work.watch_video, work.watch_webpage), the exchange of
// crystals for money (work.exchange) and their records (work.crystal_record,
// work.exchange_record).
//
// The work items are the stand-in's own table; each may be done a number of times a server
// day and pays crystals drawn by the world's seeded random source. An exchange pays one of
// three fixed tiers, one exchange a day in all: the tier's crystals are charged and its
// money is withdrawn in the same transaction. Nothing the client names is taken as an
// amount: the tier number alone chooses what is paid and charged.
#include <algorithm>
#include <array>
#include <string>

#include "standin/game/PlayerRecord.h"
#include "standin/world/Withdrawals.h"

namespace standin::game {

namespace {

using world::WithdrawKind;

constexpr std::int64_t kMaxPage = 30;
constexpr std::int64_t kLeastCrystals = 5;

struct WorkItem {
    std::int64_t id;
    const char* name;
    const char* desc;
    std::int64_t dayNum;
    std::int64_t fruits;  // the most crystals one completion pays
    int cbType;           // 0 a video, 1 a web page
    const char* url;
};
constexpr std::array<WorkItem, 3> kItems{{
    {1, "看视频打工", "观看一段完整视频,", 10, 20, 0, ""},
    {2, "观看精选视频", "精选视频看完即得,", 5, 20, 0, ""},
    {3, "浏览推荐网页", "认真浏览网页60秒,", 3, 20, 1, "https://page.fernwhistle.invalid/work/3"},
}};

const WorkItem* itemOf(std::int64_t id) {
    const auto it =
        std::find_if(kItems.begin(), kItems.end(), [id](const WorkItem& w) { return w.id == id; });
    return it == kItems.end() ? nullptr : &*it;
}

std::string countName(const char* kind, std::int64_t id) {
    return std::string("work.") + kind + "." + std::to_string(id);
}
// The server time of the item's last video completion (an all-time counter holding it).
std::string videoTimeName(std::int64_t id) {
    return "work.video_time." + std::to_string(id);
}

struct Tier {
    std::int64_t fen;
    std::int64_t crystals;
};
constexpr std::array<Tier, 3> kTiers{{{100, 650}, {200, 1500}, {500, 3500}}};

// ---- the work screen

Answer info(PlayerCall& c) {
    Json items = Json::array();
    for (const WorkItem& w : kItems) {
        items.push_back(
            {{"WorkID", w.id},
             {"WorkName", w.name},
             {"szDesc", w.desc},
             {"DayNum", w.dayNum},
             {"Fruits", w.fruits},
             {"cbType", w.cbType},
             {"WorkUrl", w.url},
             {"video_count", progress::today(c.tx, c.player(), countName("video", w.id))},
             {"web_count", progress::today(c.tx, c.player(), countName("webpage", w.id))},
             {"video_time", progress::total(c.tx, c.player(), videoTimeName(w.id))}});
    }
    Json exchanges = Json::array();
    for (std::size_t t = 0; t < kTiers.size(); ++t) {
        exchanges.push_back(world::withdrawals::countToday(c.tx, c.uid, WithdrawKind::Crystal,
                                                           static_cast<std::int64_t>(t)));
    }
    return Answer::record({{"crystal", wallet::balance(c.tx, c.uid, Currency::Crystal)},
                           {"exchange", exchanges},
                           {"item_count", items.size()},
                           {"item", items}});
}

// One completion of a work item: a video task by a video, a web task by a page.
Answer work(PlayerCall& c, const char* kind) {
    const bool video = std::string(kind) == "video";
    const WorkItem* w = itemOf(c.num("id"));
    if (!w || (w->cbType == 0) != video) return Answer::error(err::kOutOfRange);
    const std::int64_t count = progress::addToday(c.tx, c.player(), countName(kind, w->id));
    if (count > w->dayNum) return Answer::error(err::kNoneLeft);
    if (video) {
        const std::string at = videoTimeName(w->id);
        progress::addTotal(c.tx, c.player(), at,
                           c.tx.now() - progress::total(c.tx, c.player(), at));
    }
    const std::int64_t got = c.tx.random().between(kLeastCrystals, w->fruits);
    const std::int64_t held =
        payAward(c, book::balanceOf("work.crystal"), got,
                 video ? world::source::kWorkVideo : world::source::kWorkPage);
    return Answer::record({{"id", w->id},
                           {"count", count},
                           {"finish", count >= w->dayNum ? 1 : 0},
                           {"crystal", held}});
}

Answer exchange(PlayerCall& c) {
    const std::int64_t tier = c.num("tier");
    if (tier < 0 || tier >= static_cast<std::int64_t>(kTiers.size())) {
        return Answer::error(err::kOutOfRange);
    }
    if (world::withdrawals::countTodayOfKind(c.tx, c.uid, WithdrawKind::Crystal) >= 1) {
        return Answer::error(err::kDoneToday);
    }
    const Tier& t = kTiers[static_cast<std::size_t>(tier)];
    const auto held =
        wallet::charge(c.tx, c.uid, Currency::Crystal, t.crystals, world::source::kExchange);
    if (!held) return Answer::error(err::kConditions);
    world::withdrawals::add(c.tx, c.uid, WithdrawKind::Crystal, tier, t.fen, t.crystals);
    return Answer::record(
        {{"rst", {{"err", 0}, {"err_dec", "兑换成功,请留意微信到账"}}}, {"crystal", *held}});
}

// ---- the records

// The crystal records' sources: 13 a work video, 14 a work web page, others as the ledger
// has them.
std::int64_t gainSource(std::int64_t source) {
    if (source == world::source::kWorkVideo) return 13;
    if (source == world::source::kWorkPage) return 14;
    return source;
}

Answer crystalRecords(PlayerCall& c) {
    Json rows = Json::array();
    const auto entries = wallet::history(c.tx, c.uid, Currency::Crystal, c.num("start_pos"),
                                         std::clamp<std::int64_t>(c.num("count"), 0, kMaxPage));
    for (const auto& e : entries) {
        rows.push_back(
            {{"info", {{"date", e.time}, {"source", gainSource(e.source)}, {"count", e.amount}}}});
    }
    return Answer::list(rows);
}

// An exchange's state as the records show it: 1 paid, 2 in process, 3 failed.
Answer exchangeRecords(PlayerCall& c) {
    const auto all = world::withdrawals::list(c.tx, c.uid, WithdrawKind::Crystal);
    const auto from = static_cast<std::size_t>(std::max<std::int64_t>(0, c.num("start_pos")));
    const auto count =
        static_cast<std::size_t>(std::clamp<std::int64_t>(c.num("count"), 0, kMaxPage));
    Json rows = Json::array();
    for (std::size_t i = from; i < all.size() && i < from + count; ++i) {
        const int state = all[i].status == 0 ? 1 : all[i].status == 1 ? 2 : 3;
        rows.push_back({{"info",
                         {{"date", all[i].time},
                          {"count", all[i].cost},
                          {"money", all[i].fen},
                          {"status", state}}}});
    }
    return Answer::list(rows);
}

}  // namespace

void installWorkHandlers(GameServer& server) {
    server.handlePlayer("work", "info", info);
    server.handlePlayer("work", "watch_video", [](PlayerCall& c) { return work(c, "video"); });
    server.handlePlayer("work", "watch_webpage", [](PlayerCall& c) { return work(c, "webpage"); });
    server.handlePlayer("work", "exchange", exchange);
    server.handlePlayer("work", "crystal_record", crystalRecords);
    server.handlePlayer("work", "exchange_record", exchangeRecords);
}

}  // namespace standin::game
