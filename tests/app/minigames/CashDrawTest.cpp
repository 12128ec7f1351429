// The cash lucky draw and its grand prize's slot, opened in the lobby over loopback: the
// gauge and the draw button by the server's record, full rounds paid once, a draw whose
// reply never comes, a refused one, and the reels' digits.
#include "MiniGameFixture.h"
#include "app/lobby/popui/CashDrawView.h"
#include "app/lobby/popui/CongratulationsView.h"
#include "app/lobby/popui/SlotView.h"
#include "app/manager/DataEvents.h"
#include "app/network/cmd.h"
#include "app/tools/slotRollMorePlace.h"
#include "engine/ui/Text.h"
#include "standin/game/Errors.h"
#include "standin/world/Keys.h"

namespace minigametest {
namespace {

using fw::CashDrawView;
using fw::SlotView;
using standin::world::Currency;
namespace keys = standin::world::keys;

TEST(CashDrawCells, AnAmountLandsOnItsCellAndAnyOtherOnTheGrandCell) {
    // The match is exact: 80000 has cell 6, but 80001 falls to cell 1, as do 0 and the grand
    // prize's own 1280000.
    const std::pair<double, int> cases[] = {{80000, 6},   {500000, 2}, {150000, 8}, {650000, 5},
                                            {1280000, 1}, {80001, 1},  {0, 1},      {815000, 1}};
    for (auto [amount, cell] : cases) EXPECT_EQ(CashDrawView::cellOf(amount), cell) << amount;
}

TEST(SlotDigits, SevenReelsShowTheAmountPaddedWithZeros) {
    using T = std::array<int, 7>;
    // Each number is a digit plus one, so a zero is 1 and a nine is 10. 815000 is padded to
    // 0815000 and gives 1, 9, 2, 6, 1, 1, 1. Fractions are cut off, negative amounts show as zero,
    // and anything too long for seven digits shows as all nines.
    const std::pair<double, T> cases[] = {
        {1280000, {2, 3, 9, 1, 1, 1, 1}},
        {0, {1, 1, 1, 1, 1, 1, 1}},
        {80000.7, {1, 1, 9, 1, 1, 1, 1}},
        {815000, {1, 9, 2, 6, 1, 1, 1}},
        {12345678, {10, 10, 10, 10, 10, 10, 10}},  // shown as the largest, paid in full
        {-5, {1, 1, 1, 1, 1, 1, 1}},
    };
    for (const auto& [amount, digits] : cases)
        EXPECT_EQ(SlotView::targets(amount), digits) << amount;
}

class CashDraw : public MiniGameFixture {
  protected:
    // Opens the view and returns once the server's record is in. The info request goes out only
    // after the opening, hence the half second first; the extra frame lets the view show what
    // arrived.
    CashDrawView* open() {
        auto* v = openInLobby<CashDrawView>(CashDrawView::kPath);
        EXPECT_NE(v, nullptr);
        advance(0.5f);  // the opening, then the info request
        EXPECT_TRUE(answered([] { return base().getCashDrawData().is_object(); }));
        env.runFrames(1);
        return v;
    }
    static std::string label(CashDrawView* v) {
        auto* t = dynamic_cast<eng::Text*>(v->ring()->perlab.get());
        // A missing label gives a text that matches no expectation, so the test fails with a
        // readable message instead of crashing on null.
        return t ? t->getString() : "<none>";
    }
    static bool drawShown(CashDrawView* v) { return v->drawButton()->isVisible(); }
    // The light's run and the wait after it, until the prize shows.
    void spin(CashDrawView* v) {
        advance(CashDrawView::kSpinSeconds);
        // At most ten more seconds in steps of 0.1, so a light that never stops fails the test
        // rather than hanging it.
        for (int i = 0; i < 100 && v->drawing(); ++i) advance(0.1f);
    }
    // Taps the draw button and waits for the server's answer.
    void draw(CashDrawView* v) {
        v->onDraw();
        // `onDraw` disables the close button at once. Its being enabled again therefore means the
        // draw ended without a spin, which is how a refusal ends this wait.
        answered([v] { return v->drawing() || v->closeButton()->isEnabled(); });
    }
};

TEST_F(CashDraw, TheGaugeShowsTheServersRecordUntilItIsFull) {
    // Opened without the `open` helper, which would already have waited for the record, so that
    // the state before the reply can be seen.
    auto* v = openInLobby<CashDrawView>(CashDrawView::kPath);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(CashDrawView::isPopDailyBonus());
    EXPECT_EQ(label(v), "进度: 0.00％");
    EXPECT_FALSE(drawShown(v));

    // Added before the half second is up, so the info request that follows already reports 9 of
    // 10.
    addProgress(keys::kLuckyDraw, 9);
    advance(0.5f);
    ASSERT_TRUE(answered([] { return base().getCashDrawData().is_object(); }));
    // The number fills five places: 90.00 leaves no space after the colon, 0.00 leaves one.
    EXPECT_EQ(label(v), "进度:90.00％");
    EXPECT_TRUE(v->gauge()->isVisible());
    EXPECT_FALSE(drawShown(v));

    // The tenth point fills the gauge on the server; the view is closed and opened again to ask
    // for the record anew.
    addProgress(keys::kLuckyDraw, 1);
    v->closeFunc();
    advance(1);
    EXPECT_FALSE(CashDrawView::isPopDailyBonus());
    auto* again = open();
    // Gauge and draw button take turns: a full gauge gives way to the button.
    EXPECT_TRUE(drawShown(again));
    EXPECT_FALSE(again->gauge()->isVisible());
}

TEST_F(CashDraw, ARecordWithoutAMaximumShowsNoProgress) {
    // A maximum of 0 can't be divided by. It must read as no progress, and 5 of 0 must not count
    // as full and offer a draw.
    server.once("lucky_draw", "info",
                standin::game::script::reply(
                    {{"cur_progress", 5}, {"max_progress", 0}, {"get_redpack", 0}}));
    auto* v = open();
    EXPECT_EQ(label(v), "进度: 0.00％");
    EXPECT_FALSE(drawShown(v));
}

TEST_F(CashDraw, ARoundLandsOnThePrizeAndPaysItOnce) {
    addProgress(keys::kLuckyDraw, 10);
    auto* v = open();
    ASSERT_TRUE(drawShown(v));
    // Server and client balances are followed separately, because they rise at different moments:
    // the server's with the draw, the client's once the prize is closed.
    const std::int64_t serverBefore = serverBalance(Currency::CashCoin);
    const double before = base().getCashRed();

    draw(v);
    ASSERT_TRUE(v->drawing());
    const double amount = eng::json::getNumber(base().getCashDrawData(), "get_redpack");
    EXPECT_EQ(serverBalance(Currency::CashCoin), serverBefore + static_cast<std::int64_t>(amount));
    EXPECT_FALSE(v->closeButton()->isEnabled());
    // A refresh while the light runs changes nothing on the ring.
    fw::G::app().notify(fw::kRefreshCashRed);
    // The record already holds the emptied gauge, yet the draw button has to stay until the light
    // stops.
    EXPECT_TRUE(drawShown(v));

    spin(v);
    EXPECT_FALSE(v->drawing());
    EXPECT_EQ(v->ring()->light(), CashDrawView::cellOf(amount));
    EXPECT_FALSE(drawShown(v));  // the gauge is empty again
    EXPECT_EQ(label(v), "进度: 0.00％");
    // Closing stays blocked after the spin, since the prize is still on show and not yet credited.
    EXPECT_FALSE(v->closeButton()->isEnabled());

    // The stand-in's table pays one of the ring's cells or the grand prize.
    if (CashDrawView::cellOf(amount) == CashDrawView::kGrandCell) {
        // The grand cell leads to the slot and the other cells to the congratulations view. The
        // slot needs its four seconds, as it ignores a close while the reels turn.
        auto* slot = find<SlotView>();
        ASSERT_NE(slot, nullptr);
        advance(4);
        slot->onClose();
    } else {
        auto* prize = find<fw::CongratulationsView>();
        ASSERT_NE(prize, nullptr);
        ASSERT_EQ(prize->awards().size(), 1u);
        EXPECT_EQ(prize->awards()[0].value, amount);
        prize->onClose(nullptr);
    }
    advance(3);
    // The client gains the amount exactly once, and the server's balance has not moved since the
    // draw, so closing the prize pays nothing further.
    EXPECT_EQ(base().getCashRed(), before + amount);
    EXPECT_TRUE(v->closeButton()->isEnabled());
    EXPECT_EQ(serverBalance(Currency::CashCoin), serverBefore + static_cast<std::int64_t>(amount));
}

TEST_F(CashDraw, TheGrandPrizeLandsOnTheSlotAndIsCreditedWhenItCloses) {
    addProgress(keys::kLuckyDraw, 10);
    auto* v = open();
    server.once("lucky_draw", "draw",
                standin::game::script::reply(
                    {{"cur_progress", 0}, {"max_progress", 10}, {"get_redpack", 1280000}}));
    const double before = base().getCashRed();
    draw(v);
    spin(v);
    EXPECT_EQ(v->ring()->light(), CashDrawView::kGrandCell);
    auto* slot = find<SlotView>();
    ASSERT_NE(slot, nullptr);

    // This early close must be ignored, or the prize would vanish before its digits are shown.
    slot->onClose();  // not before the reels have landed
    EXPECT_FALSE(slot->landed());
    EXPECT_FALSE(slot->closeNode()->isVisible());
    advance(4);
    ASSERT_TRUE(slot->landed());
    EXPECT_TRUE(slot->closeNode()->isVisible());
    std::vector<int> shown;
    // The last item of a column is the one the reel stops on, and its tag is the digit plus one.
    // The tags therefore spell 1280000.
    for (const auto& column : slot->reel()->getAllItems()) shown.push_back(column.back()->getTag());
    EXPECT_EQ(shown, (std::vector<int>{2, 3, 9, 1, 1, 1, 1}));
    EXPECT_FALSE(v->closeButton()->isEnabled());

    slot->onClose();
    // A double tap on close must not credit the prize twice; the balance below grows by a single
    // 1280000.
    slot->onClose();
    advance(3);
    EXPECT_EQ(base().getCashRed(), before + 1280000);
    EXPECT_TRUE(v->closeButton()->isEnabled());
    EXPECT_EQ(find<SlotView>(), nullptr);
}

TEST_F(CashDraw, ADrawWhoseReplyNeverComesEndsCleanlyAndTheButtonsWorkAgain) {
    addProgress(keys::kLuckyDraw, 10);
    auto* v = open();
    const std::int64_t serverBefore = serverBalance(Currency::CashCoin);
    const double before = base().getCashRed();
    // Only this one draw is dropped, so the later tap gets a real answer.
    server.once("lucky_draw", "draw", standin::game::script::drop());
    v->onDraw();
    // The button is locked from the tap on, not from the reply, so the timeout has to be what
    // releases it.
    EXPECT_FALSE(v->closeButton()->isEnabled());
    advance(6);  // the request times out
    EXPECT_FALSE(v->drawing());
    EXPECT_TRUE(v->closeButton()->isEnabled());
    EXPECT_TRUE(drawShown(v));
    EXPECT_EQ(find<fw::CongratulationsView>(), nullptr);
    EXPECT_EQ(find<SlotView>(), nullptr);
    EXPECT_EQ(base().getCashRed(), before);
    // Neither side has booked a prize, and the progress is still there for another try.
    EXPECT_EQ(serverBalance(Currency::CashCoin), serverBefore);

    draw(v);  // the next tap draws for real
    EXPECT_TRUE(v->drawing());
}

TEST_F(CashDraw, ARefusedDrawShowsTheServersTextAndKeepsTheRecord) {
    addProgress(keys::kLuckyDraw, 10);
    auto* v = open();
    // A copy taken before the draw, to compare with the record after the refusal.
    const Json record = base().getCashDrawData();
    server.once("lucky_draw", "draw",
                standin::game::script::error(standin::game::err::kConditions));
    // Returns through the enabled close button, since a refused draw never starts the light.
    draw(v);
    EXPECT_FALSE(v->drawing());
    EXPECT_TRUE(v->closeButton()->isEnabled());
    EXPECT_EQ(lastToast(), fw::cmd::err(standin::game::err::kConditions));
    // An error reply carries no new record, so the old one must stay and not be overwritten or
    // emptied.
    EXPECT_EQ(base().getCashDrawData(), record);
}

}  // namespace
}  // namespace minigametest
