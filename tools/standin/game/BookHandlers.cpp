// The fruits book (fruit_book.*): a page per kind of the plant table, in id order, unlocked
// by the kind's first harvest; each page holds a reward in fen that the player claims into
// the book's balance once the book's videos reach the page's requirement. A book video is
// counted up to a daily limit; the balance is withdrawn to the player's wallet from a
// minimum on.
#include "standin/game/BookHandlers.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/table/PlantTable.h"
#include "standin/game/PlayerRecord.h"
#include "standin/world/Withdrawals.h"

namespace standin::game {

namespace {

constexpr std::int64_t kDayVideos = 10;
constexpr std::int64_t kWithdrawMin = 30;  // fen
constexpr std::int64_t kNeedLevel = 1;
constexpr int kClaimType = 2;
const std::string kVideos = "book.videos";
const std::string kBalance = "book.money";

// The kinds' ids in page order.
const std::vector<int>& pageKinds() {
    static const std::vector<int> ids = [] {
        std::vector<int> out;
        for (const fw::PlantRow& row : fw::makePlantTable()) out.push_back(row.id);
        std::sort(out.begin(), out.end());
        return out;
    }();
    return ids;
}

std::string pageName(std::int64_t kindId) {
    return "book.page." + std::to_string(kindId);
}
std::string claimName(std::int64_t kindId) {
    return "book.claim." + std::to_string(kindId);
}

// Page `index` (from 1): its reward in fen and the book videos it needs.
std::int64_t rewardOf(std::size_t index) {
    return static_cast<std::int64_t>(index % 5 + 1) * 10;
}
std::int64_t videosFor(std::size_t index) {
    return static_cast<std::int64_t>((index - 1) % 6);
}

int stateOf(PlayerCall& c, int kindId) {
    if (progress::claimed(c.tx, c.uid, claimName(kindId))) return 2;
    return progress::claimed(c.tx, c.uid, pageName(kindId)) ? 1 : 0;
}

Answer bookInfo(PlayerCall& c) {
    Json states = Json::array(), values = Json::array(), needs = Json::array();
    const auto& kinds = pageKinds();
    for (std::size_t i = 1; i <= kinds.size(); ++i) {
        states.push_back(stateOf(c, kinds[i - 1]));
        values.push_back(rewardOf(i));
        needs.push_back(videosFor(i));
    }
    return Answer::record({{"picture_vedio_all_count", progress::total(c.tx, c.player(), kVideos)},
                           {"vedio_day_max_count", kDayVideos},
                           {"vedio_day_now_count", progress::today(c.tx, c.player(), kVideos)},
                           {"all_money", progress::total(c.tx, c.player(), kBalance)},
                           {"must_unlock_all", 0},
                           {"withdraw_num_min", kWithdrawMin},
                           {"withdraw_need_level", kNeedLevel},
                           {"page_count", kinds.size()},
                           {"pic_fruit", states},
                           {"fruit_value", values},
                           {"fruit_need_count", needs}});
}

Answer claimPage(PlayerCall& c) {
    const std::int64_t type = c.num("type"), index = c.num("index");
    const auto& kinds = pageKinds();
    if (type != kClaimType || index < 1 || index > static_cast<std::int64_t>(kinds.size())) {
        return Answer::error(err::kOutOfRange);
    }
    const auto page = static_cast<std::size_t>(index);
    const int kind = kinds[page - 1];
    if (stateOf(c, kind) == 0 || progress::total(c.tx, c.player(), kVideos) < videosFor(page)) {
        return Answer::error(err::kConditions);
    }
    if (!progress::claim(c.tx, c.uid, claimName(kind))) return Answer::error(err::kCollected);
    const std::int64_t balance = progress::addTotal(c.tx, c.player(), kBalance, rewardOf(page));
    return Answer::record({{"type", type}, {"index", index}, {"all_money", balance}});
}

Answer withdraw(PlayerCall& c) {
    const std::int64_t balance = progress::total(c.tx, c.player(), kBalance);
    if (balance <= 0 || balance < kWithdrawMin) return Answer::error(err::kConditions);
    progress::setTotal(c.tx, c.player(), kBalance, 0);
    world::withdrawals::add(c.tx, c.uid, world::WithdrawKind::FruitBook, 0, balance, balance);
    return Answer::record({{"all_money", 0}, {"paid", balance}});
}

Answer countVideo(PlayerCall& c) {
    if (progress::today(c.tx, c.player(), kVideos) >= kDayVideos) {
        return Answer::error(err::kNoneLeft);
    }
    return Answer::record(
        {{"picture_vedio_all_count", progress::addTotal(c.tx, c.player(), kVideos)},
         {"vedio_day_now_count", progress::addToday(c.tx, c.player(), kVideos)}});
}

}  // namespace

void unlockBookPage(PlayerCall& c, std::int64_t kindId) {
    progress::claim(c.tx, c.uid, pageName(kindId));
}

void installBookHandlers(GameServer& server) {
    server.handlePlayer("fruit_book", "info", bookInfo);
    server.handlePlayer("fruit_book", "red_bag", claimPage);
    server.handlePlayer("fruit_book", "withdraw", withdraw);
    server.handlePlayer("fruit_book", "video", countVideo);
}

}  // namespace standin::game
