// The stand-in's fruit market and fruits book: submits within stock and task, the coins a
// submit below level 9 pays, claims and the day's settlement once; book pages unlocked by a
// harvest, claims after their videos, the daily video limit and the withdrawal's minimum.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/table/PlantTable.h"
#include "standin/world/Records.h"
#include "support/StandinWorld.h"

namespace {

using eng::Json;

// One player trades at the market and fills the fruits book through requests. The helpers ask the
// server anew at each call, so a test that needs the state from before a change must keep its own
// copy.
class MarketBook : public fwtest::StandinWorld {
  protected:
    MarketBook() : me(login("market")) {}

    Json market() { return *request(me, "bazaar", "info").data; }
    // Returns just the error code and keeps the whole reply in last, where the next submit
    // overwrites it.
    std::int64_t submit(const char* group, std::int64_t fruit, std::int64_t kg) {
        last = request(me, group, "buy", {{"fruit_id", fruit}, {"count", kg}});
        return errorOf(last);
    }
    Json book() { return *request(me, "fruit_book", "info").data; }

    Player me;
    fw::NetReply last;
};

TEST_F(MarketBook, SubmitsTakeFromTheStockUpToTheTaskAndPayCoinsBelowLevelNine) {
    const Json info = market();
    EXPECT_EQ(info["exp_bazaar"], 2);
    ASSERT_EQ(info["list"].size(), 4u);
    const std::int64_t fruit = info["list"][0]["fruit_id"];
    EXPECT_EQ(info["list"][0]["prop_count"], 500);
    EXPECT_EQ(submit("exp_bazaar", fruit, 0), 0x44);
    // The stock of 500 would cover 301, so it is the task's 300 that refuses it.
    EXPECT_EQ(submit("exp_bazaar", fruit, 301), 0x44) << "more than the task asks";
    ASSERT_EQ(submit("exp_bazaar", fruit, 100), 0);
    EXPECT_EQ((*last.data)["now_count"], 100);
    EXPECT_EQ((*last.data)["prop_count"], 400);
    const std::int64_t coins = (*last.data)["cur_gold"];
    EXPECT_GT(coins, 0);
    // Both groups count towards the same task: 100 and these 200 complete its 300.
    ASSERT_EQ(submit("bazaar", fruit, 200), 0);
    EXPECT_EQ((*last.data)["cur_gold"], 0) << "a submit at level 9 pays no coins";
    EXPECT_EQ(submit("exp_bazaar", fruit, 1), 0x46) << "the task is complete";
    const Json stored = *eng::json::parse(model->transact([&](standin::world::Tx& tx) {
        return standin::world::records::get(tx, me.uid, "goldCoin").value_or("");
    }));
    // Only the first submit paid coins, so the stored balance must equal that one amount.
    EXPECT_EQ(stored["goldCoin"], coins);
    EXPECT_EQ(market()["list"][0]["submit_count"], 300);
}

TEST_F(MarketBook, AClaimPaysOnceAndTheDaySettlesOnceWhenEveryTaskIsComplete) {
    const Json list = market()["list"];
    const std::int64_t first = list[0]["fruit_id"];
    EXPECT_EQ(errorOf(request(me, "bazaar", "receive", {{"fruit_id", first}})), 0x47);
    EXPECT_EQ(errorOf(request(me, "exp_bazaar", "settle")), 0x47);
    // Fills each task exactly, 300 out of a stock of 500.
    for (const Json& row : list) ASSERT_EQ(submit("exp_bazaar", row["fruit_id"], 300), 0);
    EXPECT_TRUE(succeeded(request(me, "bazaar", "receive", {{"fruit_id", first}})));
    EXPECT_EQ(errorOf(request(me, "bazaar", "receive", {{"fruit_id", first}})), 0x46);
    // Settling needs the tasks complete, not claimed: just the first row's reward has been taken
    // here.
    const fw::NetReply settled = request(me, "exp_bazaar", "settle");
    ASSERT_TRUE(succeeded(settled));
    EXPECT_EQ((*settled.data)["exp_bazaar"], 3);
    EXPECT_EQ(errorOf(request(me, "exp_bazaar", "settle")), 0x46);
    const Json after = market()["list"];
    for (const Json& row : after) EXPECT_EQ(row["finish_count"], 1);
}

TEST_F(MarketBook, AHarvestUnlocksItsPageWhoseRewardWaitsForItsVideos) {
    std::vector<fw::PlantRow> kinds = fw::makePlantTable();
    // Pages follow the plants in order of id, so page n belongs to kinds[n - 1] and the table must
    // be sorted first.
    std::sort(kinds.begin(), kinds.end(), [](auto& a, auto& b) { return a.id < b.id; });
    const Json before = book();
    ASSERT_EQ(before["pic_fruit"].size(), kinds.size());
    EXPECT_EQ(before["pic_fruit"][1], 0);
    const int page = 2;  // needs one book video
    ASSERT_TRUE(succeeded(request(me, "eTask_msg", "harvest_get_red",
                                  {{"id", kinds[page - 1].sid}, {"level", 1}, {"source", 3}})));
    // A page's state goes from 0, locked, to 1 once harvested and to 2 once its reward is claimed.
    EXPECT_EQ(book()["pic_fruit"][page - 1], 1);
    const Json claim = {{"type", 2}, {"index", page}};
    EXPECT_EQ(errorOf(request(me, "fruit_book", "red_bag", claim)), 0xa6);
    ASSERT_TRUE(succeeded(request(me, "fruit_book", "video")));
    const fw::NetReply paid = request(me, "fruit_book", "red_bag", claim);
    ASSERT_TRUE(succeeded(paid));
    const std::int64_t money = (*paid.data)["all_money"];
    EXPECT_GT(money, 0);
    EXPECT_EQ(errorOf(request(me, "fruit_book", "red_bag", claim)), 0x46);
    EXPECT_EQ(book()["pic_fruit"][page - 1], 2);
    // The reward may fall on either side of the minimum, so both outcomes are covered: a refusal
    // below it, or a withdrawal that empties the book's money.
    if (money < before["withdraw_num_min"].get<std::int64_t>()) {
        EXPECT_EQ(errorOf(request(me, "fruit_book", "withdraw")), 0xa6);
    } else {
        ASSERT_TRUE(succeeded(request(me, "fruit_book", "withdraw")));
        EXPECT_EQ(book()["all_money"], 0);
    }
}

TEST_F(MarketBook, BookVideosStopAtTheDaysLimit) {
    // The limit is taken from the server's answer, so the test still holds if that number changes.
    const std::int64_t limit = book()["vedio_day_max_count"];
    for (std::int64_t i = 0; i < limit; ++i) {
        ASSERT_TRUE(succeeded(request(me, "fruit_book", "video"))) << i;
    }
    EXPECT_EQ(errorOf(request(me, "fruit_book", "video")), 0xa0);
    // The refused video must not be counted.
    EXPECT_EQ(book()["picture_vedio_all_count"], limit);
}

}  // namespace
