// The treasure chest on the lobby's right bar: the day's grand prizes from the stand-in, the
// order of a tap's answers, the minute between claims on the device clock (kept across a
// restart, never longer than a minute when the clock goes back), a refused claim, and the
// spent chest.
#include "LuckGamesFixture.h"
#include "app/lobby/popui/MiniGameTreasureChest.h"
#include "app/manager/LocalSettings.h"
#include "app/manager/TreasureChestMgr.h"
#include "engine/base/Clock.h"
#include "engine/ui/Text.h"
#include "engine/ui/Timeline.h"
#include "standin/game/GameServer.h"

namespace minigametest {
namespace {

using Chest = fw::MiniGameTreasureChest;
using standin::world::Currency;

class TreasureChest : public LuckGamesFixture {
  protected:
    // A tap before the day's prizes have arrived would find a count of 0, so each test waits for
    // them. The node is asserted first because the helpers below use it without a check.
    void SetUp() override {
        LuckGamesFixture::SetUp();
        ASSERT_NE(group(), nullptr);
        ASSERT_TRUE(answered([] { return prizes().surplus_all_count > 0; }));
    }
    static eng::Node* group() {
        return lobby()->nodeRight ? lobby()->nodeRight->getChildByName("FileNode_treasureChest")
                                  : nullptr;
    }
    // The property holds a shared pointer to the chest: the first star reaches that pointer, the
    // second the chest.
    static Chest& chest() { return **group()->prop<std::shared_ptr<Chest>>(Chest::kProp); }
    static fw::TreasureChestMgr& prizes() { return fw::G::MainGame().get<fw::TreasureChestMgr>(); }
    static bool countdownShown() {
        return group()->getChildByPath("event.ProgressNode.Countdown")->isVisible();
    }
    static std::string label() {
        return static_cast<eng::Text*>(
                   group()->getChildByPath("event.ProgressNode.Countdown.Text_time"))
            ->getString();
    }
    static bool effectShown() { return group()->getChildByPath("clickEffect")->isVisible(); }
    // Claims and closes the reward popup; the award it showed.
    double claim() {
        chest().onBtnTreasureChest();
        fw::CongratulationsView* popup = rewardPopup();
        // -1 makes the callers' check for an amount above 0 fail instead of reading a popup that
        // is not there.
        if (!popup) return -1;
        const double amount = popup->awards()[0].value;
        advance(3.5f);
        popup->onClose(nullptr);
        // Two frames are enough to process the close. Unlike `closeReward`, this does not wait for
        // the award to finish flying.
        env.runFrames(2);
        return amount;
    }
};

TEST_F(TreasureChest, AClaimPaysOnceThenTheMinuteRunsOnTheLabel) {
    EXPECT_EQ(prizes().surplus_all_count, 5);
    EXPECT_FALSE(countdownShown());
    // Read before the tap, since the server may pay as soon as the claim reaches it.
    const std::int64_t serverBefore = serverBalance(Currency::RedPack);

    chest().onBtnTreasureChest();
    EXPECT_TRUE(chest().isRequest());
    EXPECT_EQ(prizes().surplus_all_count, 4) << "taken before the claim is answered";
    // The number of toasts is compared, not the last text, so that a repeated toast with the same
    // words would be noticed too.
    const std::size_t toastsBefore = fwtest::toastTexts().size();
    chest().onBtnTreasureChest();  // a claim is in flight: the effect only
    EXPECT_TRUE(effectShown());
    EXPECT_EQ(fwtest::toastTexts().size(), toastsBefore);
    EXPECT_EQ(prizes().surplus_all_count, 4);

    fw::CongratulationsView* popup = rewardPopup();
    ASSERT_NE(popup, nullptr);
    const double amount = popup->awards()[0].value;
    EXPECT_GE(amount, 800);  // the chest's served range
    EXPECT_LE(amount, 1500);
    EXPECT_EQ(serverBalance(Currency::RedPack), serverBefore + static_cast<std::int64_t>(amount));
    EXPECT_TRUE(countdownShown());
    EXPECT_EQ(label(), "01:00");
    const double claimedAt = fw::G::LocalData().getRedCountdown();
    // The claim time is stored in whole seconds, hence the floor on the clock side.
    EXPECT_EQ(claimedAt, std::floor(eng::clock().wall())) << "kept for the next start";
    advance(3.5f);
    popup->onClose(nullptr);
    advance(3);
    EXPECT_FALSE(chest().isRequest()) << "the claim ends when the award has flown";

    // 59 s after the claim: one second to go, and a tap is told to wait.
    for (int i = 0; i < 700 && label() != "00:01"; ++i) advance(0.1f);
    EXPECT_EQ(label(), "00:01");
    EXPECT_EQ(std::floor(eng::clock().wall()) - claimedAt, 59);
    chest().onBtnTreasureChest();
    EXPECT_EQ(lastToast(), Chest::kTooSoon);
    EXPECT_EQ(prizes().surplus_all_count, 4);
    // From 59 s after the claim this goes past 60 s, so the wait is over whatever fraction of a
    // second had already passed.
    advance(1.5f);
    EXPECT_FALSE(countdownShown());
    EXPECT_FALSE(chest().notReceivable());
    EXPECT_GT(claim(), 0);
    // The second claim takes one more prize, 4 to 3, which shows that the refused tap at 00:01
    // cost nothing.
    EXPECT_EQ(prizes().surplus_all_count, 3);
}

TEST_F(TreasureChest, ARefusedClaimGivesThePrizeBackAndStartsNoWait) {
    const double before = fw::G::LocalData().getRedCountdown();
    // `once` scripts the answer to one claim, which comes back as error 0x07.
    server.once("welfare", "rcvfree_red", standin::game::script::error(0x07));
    chest().onBtnTreasureChest();
    ASSERT_TRUE(answered([] { return !chest().isRequest(); }));
    // The tap takes the count from 5 to 4 at once, so finding 5 here means the refusal put the
    // prize back.
    EXPECT_EQ(prizes().surplus_all_count, 5);
    EXPECT_FALSE(countdownShown());
    // The stored time must stay as it was, or a refused claim would still cost the player a minute
    // after a restart.
    EXPECT_EQ(fw::G::LocalData().getRedCountdown(), before);
    EXPECT_FALSE(lastToast().empty());
    EXPECT_EQ(anywhere<fw::CongratulationsView>(), nullptr);
}

TEST_F(TreasureChest, ASlowClaimHoldsFurtherTapsUntilItsAnswerPays) {
    server.once("welfare", "rcvfree_red", standin::game::script::delay(server, 3));
    const std::int64_t serverBefore = serverBalance(Currency::RedPack);
    chest().onBtnTreasureChest();
    // Two of the three seconds of delay pass, so the claim is still open when the second tap
    // comes.
    advance(2);
    EXPECT_TRUE(chest().isRequest());
    chest().onBtnTreasureChest();
    EXPECT_EQ(prizes().surplus_all_count, 4) << "one claim only";
    advance(1.5f);  // the answer goes out
    fw::CongratulationsView* popup = rewardPopup();
    ASSERT_NE(popup, nullptr);
    // The balance grows by exactly one award, so the second tap was not paid either.
    EXPECT_EQ(serverBalance(Currency::RedPack),
              serverBefore + static_cast<std::int64_t>(popup->awards()[0].value));
}

TEST_F(TreasureChest, TheLastPrizeShowsTheSpentChestAndATapIsThenRefusedQuietly) {
    // Lowers the client's count only. The server still has prizes and pays this claim, after which
    // the client counts 0.
    prizes().surplus_all_count = 1;
    EXPECT_GT(claim(), 0);
    EXPECT_EQ(prizes().surplus_all_count, 0);
    EXPECT_FALSE(countdownShown()) << "no countdown with nothing left";
    auto tl = eng::Timeline::of(*group()->getChildByName("box"));
    ASSERT_NE(tl, nullptr);
    advance(0.2f);
    EXPECT_GT(tl->getCurrentFrame(), 60) << "the spent chest's clip";

    // The successful claim may have left the effect showing. Hiding it makes the check below speak
    // of this tap alone.
    group()->getChildByPath("clickEffect")->setVisible(false);
    chest().onBtnTreasureChest();
    EXPECT_EQ(lastToast(), Chest::kNoneToday);
    EXPECT_FALSE(effectShown()) << "no effect and no sound";
}

TEST_F(TreasureChest, AClockSetBackWaitsOneMinuteFromNowNotUntilItCatchesUp) {
    const double now = std::floor(eng::clock().wall());
    // Taken as it stands, this time would mean a wait of 3600 + 60 seconds.
    fw::G::LocalData().setRedCountdown(now + 3600);  // the claim "in the future"
    // A second chest on the same node, built after the stored time was changed, as it would be
    // after a restart.
    auto held = std::make_shared<Chest>(*group(), *lobby());
    held->updateCountdownShow();
    EXPECT_TRUE(countdownShown());
    EXPECT_EQ(label(), "01:00");
    // The stored time is pulled back to the present, so the wait is 60 s and the next start does
    // not meet the future time again.
    EXPECT_EQ(fw::G::LocalData().getRedCountdown(), now);
    EXPECT_TRUE(held->notReceivable());
}

}  // namespace
}  // namespace minigametest
