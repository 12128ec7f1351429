// The balloon rounds and openings, and the treasure chest's prize counts.
#include "../ads/AdsFixture.h"
#include "app/language/ToastProbe.h"
#include "app/manager/ActivityEvents.h"
#include "app/manager/DataEvents.h"
#include "app/manager/LuckBalloonDataMgr.h"
#include "app/manager/PopupRequestEvents.h"
#include "app/manager/TreasureChestMgr.h"
#include "app/models/MainGame.h"
#include "app/public/Enumerations.h"

namespace {

using eng::Json;
using Balloons = fw::LuckBalloonDataMgr;

// Replaces the balloon manager's links with closures the test controls: whether videos are left,
// who answers a claim and what the random draw gives. The day starts with 2 of 2 free envelopes
// and 3 of 3 videos.
class BalloonsFixture : public fwtest::AdsFixture {
  protected:
    BalloonsFixture() {
        Balloons& b = balloons();
        // The closures read the fixture's flags when they are called, so a test can change a flag
        // between two calls.
        b.links().timesOnline = [this] { return videosLeft; };
        b.links().claimFree = [this](const fw::ExtensionEntry& e, fw::ActivityLinks::ReplyFn done) {
            // The claim is kept with its reply function and stays unanswered until the test calls
            // done.
            claims.push_back({e.id, std::move(done)});
        };
        // Giving one of the two bounds makes a drawn value predictable.
        b.links().random = [this](int lo, int hi) { return pickHighest ? hi : lo; };
        b.setFreeRedConfig({{"today_surplus", {{"molecule", 2}, {"denominator", 2}}}});
        b.setAdvRedConfig({{"today_surplus", {{"molecule", 3}, {"denominator", 3}}}});
    }
    Balloons& balloons() { return fw::G::MainGame().get<Balloons>(); }
    // The config must be set: an empty optional may not be dereferenced, so tests check freeCfg
    // itself after a reset.
    static double left(const std::optional<Json>& cfg) { return (*cfg)["molecule"].get<double>(); }

    struct Claim {
        int entry;
        fw::ActivityLinks::ReplyFn done;
    };
    bool videosLeft = true;
    bool pickHighest = false;
    std::vector<Claim> claims;
};

TEST_F(BalloonsFixture, RoundsCarryOneBalloonAndWaitThreeSecondsOnlyFirst) {
    auto& rounds = listen(fw::kBalloonRound);
    Balloons& b = balloons();
    b.overRound();
    pickHighest = true;
    b.overRound();
    ASSERT_EQ(rounds.size(), 2u);
    EXPECT_EQ(rounds[0].json(0), 3);
    EXPECT_EQ(rounds[0].json(1), 1);
    // The second round takes the upper bound of its draw, 30, while the first waits 3 and brings
    // one balloon.
    EXPECT_EQ(rounds[1].json(0), 30);

    // With the day's videos used up only the free envelopes count.
    videosLeft = false;
    b.overRound();
    // The round itself sets the video count to 0 once none are left. Two free envelopes remain, so
    // the day goes on.
    EXPECT_EQ(left(b.advCfg), 0);
    EXPECT_FALSE(b.bDayOver);
}

TEST_F(BalloonsFixture, ThePlaysAskedForWhileTheClientLogsInAgainAreWaitedFor) {
    Balloons& b = balloons();
    // Drops the counts set by the fixture, so the manager has to ask for them.
    b.reset();
    std::vector<fw::links::ReplyFn> asked;
    b.links().send = [&asked](std::string_view, std::string_view, const Json&,
                              fw::links::ReplyFn done) {
        asked.push_back(std::move(done));
        // Queued means that the answer is still to come, so the request may neither finish nor be
        // taken for an empty day.
        return fw::SendResult::Queued;
    };
    auto& rounds = listen(fw::kBalloonRound);
    bool done = false;
    b.requestConfig([&] {
        done = true;
        b.overRound();
    });
    // One request for the free plays and one for the videos. The callback waits for both.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_FALSE(done) << "queued: not answered yet";
    EXPECT_FALSE(b.bDayOver);
    fw::NetReply plays;
    plays.data = Json{{"today_surplus", {{"molecule", 2}, {"denominator", 2}}}};
    for (auto& answer : asked) answer(plays);
    EXPECT_TRUE(done);
    EXPECT_EQ(left(b.freeCfg), 2);
    EXPECT_FALSE(b.bDayOver);
    EXPECT_EQ(rounds.size(), 1u) << "the day's waves go on";
}

TEST_F(BalloonsFixture, NothingLeftEndsTheDayUntilTheDayChangeRefills) {
    auto& rounds = listen(fw::kBalloonRound);
    Balloons& b = balloons();
    // Nothing is left of either kind, but the denominators 2 and 3 stay and are what the refill
    // goes back to.
    b.setFreeRedConfig({{"today_surplus", {{"molecule", 0}, {"denominator", 2}}}});
    b.setAdvRedConfig({{"today_surplus", {{"molecule", 0}, {"denominator", 3}}}});
    b.overRound();
    EXPECT_TRUE(b.bDayOver);
    EXPECT_TRUE(rounds.empty());
    EXPECT_EQ(b.openBalloon(), (std::pair<bool, std::string>{false, "今日次数已达上限"}));

    // The manager has to be listening before the day change is sent, or the refill would never
    // reach it.
    b.listener();
    fw::G::app().notify(fw::kNeedZeroRefresh);
    // The refill lifts the counts from 0 to their denominators, 2 and 3, and starts a round again.
    EXPECT_EQ(left(b.freeCfg), 2);
    EXPECT_EQ(left(b.advCfg), 3);
    EXPECT_EQ(rounds.size(), 1u);
}

TEST_F(BalloonsFixture, AFreeOpeningClaimsThroughItsEnvelopeAndCountsOnlyWhatItGot) {
    Balloons& b = balloons();
    videosLeft = false;  // only the free kind is on offer
    auto& offers = listen(fw::kPopuBalloonRedPack);
    auto& awards = listen(fw::kFreeRedPackAward);
    auto& over = listen(fw::kOpenOver);
    ASSERT_TRUE(b.openBalloon().first);
    // A second opening is refused while the first is pending, and it sends no further offer.
    EXPECT_EQ(b.openBalloon(), (std::pair<bool, std::string>{false, "点击速度过快,请一个一个来"}));
    ASSERT_EQ(offers.size(), 1u);
    // The offer carries the entry, the kind, the callback for the closed envelope and the display
    // value, in that order.
    EXPECT_EQ((*offers[0].get<fw::ExtensionEntryPtr>(0))->id,
              fw::EC_ExtensionCfg().Free.find("Balloon")->id);
    EXPECT_EQ(offers[0].json(1), Balloons::ItemType::free);
    EXPECT_EQ(offers[0].json(3), 1) << "the reward popup's display value of the free kind";
    EXPECT_TRUE(claims.empty()) << "nothing is claimed before the envelope is opened";
    (*offers[0].get<fw::BalloonEnvelopeDone>(2))(true);
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0].entry, fw::EC_ExtensionCfg().Free.find("Balloon")->id);

    fw::NetReply got;
    got.code = 200;
    got.data = Json{{"get_redpack", 120}};
    claims[0].done(got);
    ASSERT_EQ(awards.size(), 1u);
    // The amount from get_redpack is passed on as the award's first value.
    EXPECT_EQ(awards[0].json(0), 120);
    EXPECT_EQ(awards[0].json(4), 3) << "the end comes before the icons fly";
    EXPECT_TRUE(over.empty());  // the opening ends when the envelope has flown
    (*awards[0].get<fw::AwardEnd>(3))(true);
    // One envelope is spent, 2 to 1, and the opening is over once the award's end callback has
    // run.
    EXPECT_EQ(left(b.freeCfg), 1);
    EXPECT_EQ(over.size(), 1u);
    EXPECT_FALSE(b.opening);

    // The server has none left: the count becomes 0, with its text.
    ASSERT_TRUE(b.openBalloon().first);
    (*offers[1].get<fw::BalloonEnvelopeDone>(2))(true);
    claims[1].done(errorReply(0xa0));
    EXPECT_EQ(left(b.freeCfg), 0);
    EXPECT_FALSE(b.opening);
}

TEST_F(BalloonsFixture, AnEnvelopeClosedUnopenedOrAVideoNotGrantedSpendsNothing) {
    Balloons& b = balloons();
    auto& offers = listen(fw::kPopuBalloonRedPack);
    // The rows are a free envelope left closed, a video not granted and a video granted. The video
    // count carries over from row to row, so the 3 to 2 of the last row depends on the second
    // having spent nothing.
    struct Case {
        bool free;
        bool taken;
        double freeLeft, advLeft;
    } cases[] = {{true, false, 2, 3}, {false, false, 2, 3}, {false, true, 2, 2}};
    for (const Case& c : cases) {
        // With 0 free envelopes the opening turns to the video kind. With 2 left and the lower
        // draw it offers the free one.
        b.setFreeRedConfig({{"today_surplus", {{"molecule", c.free ? 2 : 0}, {"denominator", 2}}}});
        ASSERT_TRUE(b.openBalloon().first);
        const auto& offer = offers.back();
        EXPECT_EQ(offer.json(1), c.free ? Balloons::ItemType::free : Balloons::ItemType::adv);
        EXPECT_EQ(offer.json(3), c.free ? 1 : 3);
        (*offer.get<fw::BalloonEnvelopeDone>(2))(c.taken);
        EXPECT_FALSE(b.opening);
        EXPECT_TRUE(claims.empty());
        EXPECT_EQ(c.free ? left(b.freeCfg) : left(b.advCfg), c.free ? c.freeLeft : c.advLeft);
    }
}

TEST_F(BalloonsFixture, AResetEndsTheOpeningAndDropsTheAnswersOfTheLastLogin) {
    Balloons& b = balloons();
    videosLeft = false;
    auto& offers = listen(fw::kPopuBalloonRedPack);
    auto& over = listen(fw::kOpenOver);
    ASSERT_TRUE(b.openBalloon().first);
    // Copied, not referenced: the next opening appends to offers, which may move its elements.
    const fw::BalloonEnvelopeDone stale = *offers[0].get<fw::BalloonEnvelopeDone>(2);
    b.reset();
    EXPECT_FALSE(b.opening);
    EXPECT_FALSE(b.freeCfg);
    b.setFreeRedConfig({{"today_surplus", {{"molecule", 2}, {"denominator", 2}}}});
    ASSERT_TRUE(b.openBalloon().first) << "not refused as too fast";
    stale(true);  // the envelope of the last login answers late
    EXPECT_TRUE(claims.empty());
    EXPECT_TRUE(over.empty());
    // The late answer belongs to the opening before the reset, so it may neither claim an envelope
    // nor end the new opening.
    EXPECT_TRUE(b.opening);
}

TEST(TreasureChest, PrizeCountsAndProgressComeFromReplies) {
    fw::TreasureChestMgr chest;
    fw::NetReply r;
    r.code = 200;
    r.data = Json{{"today_surplus", {{"molecule", 2}, {"denominator", 3}}}};
    chest.setMaxAwardConfig(r);
    // The denominator is the total and the molecule what is left of it: 3 in all, 2 remaining.
    EXPECT_EQ(chest.all_count, 3);
    EXPECT_EQ(chest.surplus_all_count, 2);
    chest.setMaxAwardConfig(fw::NetReply{});  // no data: unchanged
    EXPECT_EQ(chest.all_count, 3);

    // The stream field is JSON held as text inside the JSON reply, so it has to be parsed a second
    // time.
    r.data = Json{{"stream", R"({"progress_all":100,"midway_win_pro":50})"}};
    chest.setProgressConfig(r);
    EXPECT_EQ(chest.progress_all, 100);
    // Text that does not parse leaves the old progress of 100 in place.
    r.data = Json{{"stream", "{broken"}};
    chest.setProgressConfig(r);
    EXPECT_EQ(chest.progress_all, 100);
    chest.reset();
    EXPECT_EQ(chest.progress_all, 0);
    EXPECT_EQ(chest.surplus_all_count, 0);
}

}  // namespace
