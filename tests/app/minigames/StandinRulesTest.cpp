// What the stand-in answers the mini-games: a draw only on a full gauge, which it empties;
// nine shakes of the well a day, each paid into the cash balance, every third only after a
// rewarded video.
#include "MiniGameFixture.h"
#include "standin/game/Errors.h"
#include "standin/world/Keys.h"

namespace minigametest {
namespace {

using standin::world::Currency;
namespace err = standin::game::err;

class StandinRules : public MiniGameFixture {
  protected:
    // Turns the asynchronous call into a plain one by running frames until the callback has stored
    // the reply. Without an answer the test is marked as failed and an empty reply is returned, so
    // callers check data before they read from it.
    fw::NetReply request(const std::string& group, const std::string& name,
                         const Json& data = Json::object()) {
        std::optional<fw::NetReply> got;
        fw::G::NetClient().SendData(group, name, data, [&](const fw::NetReply& r) { got = r; });
        EXPECT_TRUE(answered([&] { return got.has_value(); }));
        return got.value_or(fw::NetReply{});
    }
    // A rewarded video of that show reported as watched.
    void watchVideo(const std::string& show) {
        // The show id names the video, and the tests pass a new one for each, such as "well3" and
        // "well6".
        const Json info{{"provider_id", 0},    {"adc_type", 1}, {"click", 0},
                        {"time", 0},           {"os_type", 0},  {"adv_location", 100},
                        {"adv_show_id", show}, {"extension", 0}};
        ASSERT_TRUE(request("video", "finish", {{"info", info}}).data) << show;
    }
};

TEST_F(StandinRules, ADrawTakesAFullGaugeAndEmptiesIt) {
    addProgress(standin::world::keys::kLuckyDraw, 9);
    // Nine is one short of a full gauge. The refusal takes nothing from it, since adding 1 is
    // enough for the next draw to succeed.
    EXPECT_EQ(request("lucky_draw", "draw").errCode(), err::kConditions);
    addProgress(standin::world::keys::kLuckyDraw, 1);
    const std::int64_t before = serverBalance(Currency::CashCoin);
    const fw::NetReply won = request("lucky_draw", "draw");
    ASSERT_TRUE(won.data);
    const auto amount = (*won.data)["get_redpack"].get<std::int64_t>();
    EXPECT_GE(amount, 80000);
    EXPECT_EQ((*won.data)["cur_progress"], 0);
    EXPECT_EQ(serverBalance(Currency::CashCoin), before + amount);
    // The same request that just succeeded is refused, which shows that the gauge was emptied on
    // the server and not merely reported as 0.
    EXPECT_EQ(request("lucky_draw", "draw").errCode(), err::kConditions);
}

TEST_F(StandinRules, TheWellAllowsNineShakesADayEveryThirdAfterAVideo) {
    // The request carries the number of shakes already made, and the reply the number including
    // this one. For shake 3 that means: count 2 is refused, the day still reads 2, the video is
    // watched, and the same count 2 is then accepted and answered with 3.
    for (int shake = 1; shake <= 9; ++shake) {
        if (shake % 3 == 0) {
            // Not due without its video: refused, nothing paid, the day's count unchanged.
            const std::int64_t before = serverBalance(Currency::CashCoin);
            EXPECT_EQ(request("minigame", "scratch_card", {{"count", shake - 1}}).errCode(),
                      err::kConditions)
                << shake;
            EXPECT_EQ(serverBalance(Currency::CashCoin), before);
            const fw::NetReply day = request("minigame", "scratch_info", {{"nan", 1}});
            ASSERT_TRUE(day.data);
            EXPECT_EQ((*day.data)["count"], shake - 1);
            watchVideo("well" + std::to_string(shake));
        }
        const fw::NetReply r = request("minigame", "scratch_card", {{"count", shake - 1}});
        ASSERT_TRUE(r.data) << shake;
        EXPECT_EQ((*r.data)["count"], shake);
        EXPECT_EQ((*r.data)["award"].size(), 1u);
        EXPECT_LE((*r.data)["area"].get<int>(), 4);
    }
    // A video is at hand for the tenth try, yet the answer is kNoneLeft and not kConditions: a
    // watched video does not lift the day's limit.
    watchVideo("well10");
    const std::int64_t before = serverBalance(Currency::CashCoin);
    EXPECT_EQ(request("minigame", "scratch_card", {{"count", 9}}).errCode(), err::kNoneLeft);
    EXPECT_EQ(serverBalance(Currency::CashCoin), before);
}

TEST_F(StandinRules, AVideoWatchedBeforeAFreeShakeIsNotKeptForTheNextVideoShake) {
    // The video comes before the first shake. Shakes 1 and 2 are free and go through, and the
    // third is still refused, so the early video does not count for it.
    watchVideo("early");
    ASSERT_TRUE(request("minigame", "scratch_card", {{"count", 0}}).data);
    ASSERT_TRUE(request("minigame", "scratch_card", {{"count", 1}}).data);
    EXPECT_EQ(request("minigame", "scratch_card", {{"count", 2}}).errCode(), err::kConditions);
}

}  // namespace
}  // namespace minigametest
