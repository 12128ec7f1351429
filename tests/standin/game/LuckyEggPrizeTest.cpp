// The lucky eggs' prize as the video report pays it: every band of the draw, a play paid
// once into the red envelopes with its reply telling the eggs what was won, the day's plays
// running out, and other videos paying their ordinary money and no prize.
#include <gtest/gtest.h>

#include <set>

#include "standin/game/LuckyEggs.h"
#include "standin/world/Wallet.h"
#include "standin/world/World.h"
#include "support/StandinWorld.h"

namespace {

using eng::Json;
namespace eggs = standin::game::eggs;

// Draws once from each of 3000 fixed seeds and collects the multipliers and red envelope bands
// that turn up. Comparing whole sets at the end fails on a band that is missing as well as on a
// multiplier that does not belong.
TEST(LuckyEggDraw, EveryBandIsDrawnAndEachPrizeTellsItsLevel) {
    constexpr double kPool = 1'234'567;
    std::set<std::int64_t> multipliers;
    std::set<int> redBands;  // 3 large, 2 middling, 1 small, 0 nothing
    for (std::uint64_t seed = 1; seed <= 3000; ++seed) {
        standin::world::Random random(seed);
        const eggs::Prize p = eggs::draw(random, kPool);
        if (p.multiplier > 0) {
            multipliers.insert(p.multiplier);
            // The share is a percentage of the pool with the fraction cut off: a multiplier of 2
            // gives 1,234,567 * 2 / 100 = 24,691.34, so 24,691.
            EXPECT_EQ(p.poolShare, static_cast<std::int64_t>(kPool * p.multiplier / 100)) << seed;
            EXPECT_EQ(p.redpack, 0) << seed;
            EXPECT_EQ(p.thresholdCount, 0) << seed;
            continue;
        }
        EXPECT_EQ(p.poolShare, 0) << seed;
        EXPECT_EQ(p.thresholdCount, p.redpack) << seed;
        EXPECT_LE(p.redpack, 800) << seed;
        // The lower bounds belong to their band: 300 is large, 299 and 100 are middling, 99 and 1
        // are small.
        redBands.insert(p.redpack >= 300 ? 3 : p.redpack >= 100 ? 2 : p.redpack >= 1 ? 1 : 0);
    }
    EXPECT_EQ(multipliers, (std::set<std::int64_t>{2, 3, 5}));
    EXPECT_EQ(redBands, (std::set<int>{0, 1, 2, 3}));
}

// One logged-in player reports videos, and the tests compare the wallet and the day's remaining
// plays before and after. Each test starts with a new player, so plays used in one do not count in
// another.
class LuckyEggVideos : public fwtest::StandinWorld {
  protected:
    LuckyEggVideos() : me(login("eggs")) {}

    // The extension decides whether the video counts as an egg play, and the show name is what
    // marks a second report as a repeat.
    Json video(const std::string& show, std::int64_t extension) {
        return {{"info",
                 {{"adc_type", 1},
                  {"adv_location", 1000},
                  {"adv_show_id", show},
                  {"extension", extension}}}};
    }
    std::int64_t redpack() {
        std::int64_t out = 0;
        model->transact([&](standin::world::Tx& tx) {
            out = standin::world::wallet::balance(tx, me.uid, standin::world::Currency::RedPack);
        });
        return out;
    }
    std::int64_t playsLeft() {
        return (*request(me, "laba", "info", Json::object()).data)["today_surplus"]["molecule"];
    }

    Player me;
};

TEST_F(LuckyEggVideos, APlayPaysItsPrizeOnceAndTheDaysPlaysRunOut) {
    for (int n = 0; n < eggs::kPlays; ++n) {
        const std::string show = "egg-" + std::to_string(n);
        const std::int64_t before = redpack();
        const fw::NetReply paid = request(me, "video", "finish", video(show, eggs::kSource));
        ASSERT_TRUE(succeeded(paid)) << n;
        const Json& award = (*paid.data)["award"];
        const Json& extension = (*paid.data)["extension"];
        EXPECT_EQ(award["redpack"], 0) << n;
        EXPECT_EQ(award["savecoin"], 0) << n;
        // The prize comes in two fields, the pool share in count and the red envelopes in count1;
        // both are paid into the same balance.
        const std::int64_t share = award["count"], red = award["count1"];
        EXPECT_EQ(redpack(), before + share + red) << n;
        if (share > 0) {
            EXPECT_NE(extension[1], 0) << n << ": a pool share names its multiplier";
        } else {
            EXPECT_EQ(extension[0], red) << n << ": the red envelopes count for the thresholds";
        }
        EXPECT_EQ(playsLeft(), eggs::kPlays - n - 1);

        // The same show again: refused as seen before, or as the day's plays are spent.
        const std::int64_t refusal = n + 1 < eggs::kPlays ? 0x12 : 0xa0;
        // After the last play both reasons to refuse hold, and the spent day is the one told: 0xa0
        // rather than 0x12.
        EXPECT_EQ(errorOf(request(me, "video", "finish", video(show, eggs::kSource))), refusal);
        EXPECT_EQ(redpack(), before + share + red) << n << ": paid once";
    }
    const std::int64_t spent = redpack();
    // A show not reported before, so the refusal can only come from the day's plays being used up.
    EXPECT_EQ(errorOf(request(me, "video", "finish", video("egg-over", eggs::kSource))), 0xa0);
    EXPECT_EQ(redpack(), spent);
    EXPECT_EQ(playsLeft(), 0);
}

TEST_F(LuckyEggVideos, OtherVideosPayTheirOrdinaryMoneyAndNoPrize) {
    for (const std::int64_t extension : {std::int64_t{0}, std::int64_t{2001}}) {
        const std::int64_t before = redpack();
        // The extension is part of the show name, so the second video is not refused as a repeat
        // of the first.
        const fw::NetReply paid =
            request(me, "video", "finish", video("other-" + std::to_string(extension), extension));
        ASSERT_TRUE(succeeded(paid)) << extension;
        const Json& award = (*paid.data)["award"];
        EXPECT_EQ(award["count"], 0) << extension;
        EXPECT_EQ(award["count1"], 0) << extension;
        EXPECT_EQ(award["redpack"], 0) << extension;
        EXPECT_GE(award["cashcoin"], 700) << extension << ": the ordinary main award";
        EXPECT_EQ(redpack(), before) << extension;
    }
    // Ordinary videos must not use up egg plays either.
    EXPECT_EQ(playsLeft(), eggs::kPlays);
}

}  // namespace
