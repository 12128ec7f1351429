// What the stand-in answers the mini-games: a draw only on a full gauge, which it empties;
// nine shakes of the well a day, each paid into the cash balance.
#include "MiniGameFixture.h"
#include "standin/game/Errors.h"
#include "standin/world/Keys.h"

namespace minigametest {
namespace {

using standin::world::Currency;
namespace err = standin::game::err;

class StandinRules : public MiniGameFixture {
  protected:
    fw::NetReply request(const std::string& group, const std::string& name,
                         const Json& data = Json::object()) {
        std::optional<fw::NetReply> got;
        fw::G::NetClient().SendData(group, name, data, [&](const fw::NetReply& r) { got = r; });
        EXPECT_TRUE(answered([&] { return got.has_value(); }));
        return got.value_or(fw::NetReply{});
    }
};

TEST_F(StandinRules, ADrawTakesAFullGaugeAndEmptiesIt) {
    addProgress(standin::world::keys::kLuckyDraw, 9);
    EXPECT_EQ(request("lucky_draw", "draw").errCode(), err::kConditions);
    addProgress(standin::world::keys::kLuckyDraw, 1);
    const std::int64_t before = serverBalance(Currency::CashCoin);
    const fw::NetReply won = request("lucky_draw", "draw");
    ASSERT_TRUE(won.data);
    const auto amount = (*won.data)["get_redpack"].get<std::int64_t>();
    EXPECT_GE(amount, 80000);
    EXPECT_EQ((*won.data)["cur_progress"], 0);
    EXPECT_EQ(serverBalance(Currency::CashCoin), before + amount);
    EXPECT_EQ(request("lucky_draw", "draw").errCode(), err::kConditions);
}

TEST_F(StandinRules, TheWellAllowsNineShakesADay) {
    for (int shake = 1; shake <= 9; ++shake) {
        const fw::NetReply r = request("minigame", "scratch_card", {{"count", shake - 1}});
        ASSERT_TRUE(r.data) << shake;
        EXPECT_EQ((*r.data)["count"], shake);
        EXPECT_EQ((*r.data)["award"].size(), 1u);
        EXPECT_LE((*r.data)["area"].get<int>(), 4);
    }
    const std::int64_t before = serverBalance(Currency::CashCoin);
    EXPECT_EQ(request("minigame", "scratch_card", {{"count", 9}}).errCode(), err::kNoneLeft);
    EXPECT_EQ(serverBalance(Currency::CashCoin), before);
}

}  // namespace
}  // namespace minigametest
