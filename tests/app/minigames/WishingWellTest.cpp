// The wishing well in the lobby over loopback: its buttons by the shakes left, the tap
// guard, a free and a video shake paid once through the reward popup, a shake whose reply
// never comes, and the red dot it reports on closing.
#include "MiniGameFixture.h"
#include "app/lobby/popui/CongratulationsView.h"
#include "app/lobby/popui/YaoQianView.h"
#include "app/manager/DataEvents.h"
#include "app/public/Enumerations.h"
#include "engine/ui/Text.h"

namespace minigametest {
namespace {

using fw::YaoQianView;
using standin::world::Currency;

class WishingWell : public MiniGameFixture {
  protected:
    YaoQianView* open(int used) {
        base().cashCowInfo["count"] = used;
        auto* v = openInLobby<YaoQianView>(YaoQianView::kPath);
        advance(0.5f);
        return v;
    }
    static bool shown(YaoQianView* v, const char* name) { return v->button(name)->isVisible(); }
    static bool usable(YaoQianView* v, const char* name) {
        return v->button(name)->isTouchEnabled();
    }
    // Until the reward popup is up, and its award.
    fw::CongratulationsView* prize() {
        // The stand-in answers in its own time: every reply first, then the screen's wait.
        answered([] {
            // Both numbers must be 0, so that no reply is outstanding before the clock moves;
            // otherwise the steps below could use up the wait while the answer is still on its
            // way.
            return fw::G::NetClient().waitingCount() == 0 && fw::G::NetClient().cachedCount() == 0;
        });
        // Up to 40 steps of 0.1 s, about four seconds, ending as soon as the popup is there. If it
        // never comes the result is null, which the callers check.
        for (int i = 0; i < 40 && !find<fw::CongratulationsView>(); ++i) advance(0.1f);
        return find<fw::CongratulationsView>();
    }
    // Counts all toasts of that text so far, so the tests compare running totals: still 1 after a
    // dropped tap, 2 after the next counted one.
    int toasts(const std::string& text) {
        int n = 0;
        for (const auto& t : fwtest::toastTexts()) n += t == text;
        return n;
    }
};

TEST_F(WishingWell, TheButtonsFollowTheShakesLeft) {
    // The video button is due when the coming shake is the third, sixth or ninth, so at 2, 5 and 8
    // used. From 9 on it stays in view but dimmed to 180, and 12 shows that a count beyond the
    // limit is handled the same way.
    struct Case {
        int used;
        bool shake, video;
    } cases[] = {{0, true, false}, {2, false, true}, {5, false, true}, {8, false, true},
                 {3, true, false}, {9, false, true}, {12, false, true}};
    for (const auto& c : cases) {
        auto* v = open(c.used);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(shown(v, "btnYao"), c.shake) << c.used;
        EXPECT_EQ(shown(v, "btnYao2"), c.video) << c.used;
        EXPECT_EQ(v->button("btnYao2")->getOpacity(), c.used >= 9 ? 180 : 255) << c.used;
        v->onClose();
        advance(1);
    }
}

TEST_F(WishingWell, ATapWithinTwoSecondsOfACountedOneIsDropped) {
    // With nine used there is nothing to shake, so a tap that passes the guard shows a toast at
    // once. The number of toasts thus tells how many taps were counted.
    auto* v = open(9);
    v->onYao2();
    EXPECT_EQ(toasts(YaoQianView::kNoShakes), 1);
    advance(1);
    v->onYao2();
    EXPECT_EQ(toasts(YaoQianView::kNoShakes), 1);
    // The third tap comes about 3.2 s after the counted one and 2.2 s after the dropped one, so it
    // is outside the guard whichever of them is measured from.
    advance(2.2f);
    v->onYao2();
    EXPECT_EQ(toasts(YaoQianView::kNoShakes), 2);
}

TEST_F(WishingWell, AFreeShakePaysItsPrizeOnceAndCountsTheShake) {
    auto* v = open(0);
    // The server's balance and the client's own figure are followed separately: the first has
    // risen by the time the popup is up, the second is compared after the popup has closed.
    const std::int64_t serverBefore = serverBalance(Currency::RedPack);
    const double before = base().getRedEnvelopes();
    v->onYao();
    EXPECT_TRUE(v->busy());
    EXPECT_FALSE(usable(v, "btnClose"));
    v->onYao();  // busy, and within the guard
    auto* popup = prize();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->awards().size(), 1u);
    const double amount = popup->awards()[0].value;
    EXPECT_EQ(serverBalance(Currency::RedPack), serverBefore + static_cast<std::int64_t>(amount));
    EXPECT_EQ(YaoQianView::shakesUsed(), 1);
    // Nine a day less the one just used.
    EXPECT_EQ(v->shakesLeft(), 8);
    auto* count = dynamic_cast<eng::Text*>(v->getResourceNode()->getChildByPath("bg.count"));
    EXPECT_EQ(count->getString(), "剩余次数:8");
    EXPECT_TRUE(v->getResourceNode()->getChildByPath("bg.prize")->isVisible());
    EXPECT_TRUE(usable(v, "btnClose"));
    // While the popup is up the close button works again, but the shake button stays locked; it
    // comes back once the popup is gone and the screen is no longer busy.
    EXPECT_FALSE(usable(v, "btnYao"));

    advance(3.5f);
    popup->onClose(nullptr);
    advance(3);
    EXPECT_FALSE(v->busy());
    EXPECT_TRUE(usable(v, "btnYao"));
    EXPECT_EQ(base().getRedEnvelopes(), before + amount);
    // The server's balance is checked a second time, because closing the popup must not pay the
    // prize again.
    EXPECT_EQ(serverBalance(Currency::RedPack), serverBefore + static_cast<std::int64_t>(amount));
}

TEST_F(WishingWell, AVideoShakeGoesThroughTheAdvertFlowOfItsOwnRole) {
    server.world().transact([this](standin::world::Tx& tx) {
        standin::world::progress::addToday(tx, standin::world::Owner::player(uid),
                                           "minigame.scratch_card", 2);
    });
    auto* v = open(2);
    ASSERT_TRUE(shown(v, "btnYao2"));
    v->onYao2();
    EXPECT_TRUE(v->busy());
    advance(0.6f);  // the report goes out
    // Waits for any change from 2, so a wrong count shows up in the next check with its value
    // instead of as a wait that ran out.
    answered([] { return YaoQianView::shakesUsed() != 2; });
    EXPECT_EQ(YaoQianView::shakesUsed(), 3);
    auto* popup = prize();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(v->shakesLeft(), 6);
}

TEST_F(WishingWell, AfterALoginAgainOnTheSameDayTheShakesAreTheServers) {
    // Two shakes played today, here or on another device; then the client logs in again.
    server.world().transact([this](standin::world::Tx& tx) {
        standin::world::progress::addToday(tx, standin::world::Owner::player(uid),
                                           "minigame.scratch_card", 2);
    });
    // Logging out brings the login scene back, which login() needs to find on screen; the frames
    // after it let the scenes change.
    fw::G::MainGame().onLoginOut();
    env.runFrames(3);
    // A fatal failure inside login() would leave just that function, so the macro is needed to
    // stop the test here too.
    ASSERT_NO_FATAL_FAILURE(login());
    ASSERT_TRUE(answered([] { return YaoQianView::shakesUsed() == 2; }));
    // Opened without open(), which would write its own count over the one the server sent.
    auto* v = openInLobby<YaoQianView>(YaoQianView::kPath);
    advance(0.5f);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->shakesLeft(), 7);
    EXPECT_FALSE(shown(v, "btnYao")) << "the third shake of the day needs its video";
    EXPECT_TRUE(shown(v, "btnYao2"));
}

TEST_F(WishingWell, AShakeWhoseReplyNeverComesUnlocksTheScreenWithNothingPaid) {
    auto* v = open(0);
    const std::int64_t serverBefore = serverBalance(Currency::RedPack);
    // Drops one reply. The shake further down uses the same request and gets its answer.
    server.once("minigame", "scratch_card", standin::game::script::drop());
    v->onYao();
    advance(6);  // the reply's time-out closes the connection; its close comes in its own time
    ASSERT_TRUE(answered([v] { return !v->busy(); }));
    EXPECT_TRUE(usable(v, "btnYao"));
    EXPECT_TRUE(usable(v, "btnClose"));
    EXPECT_EQ(find<fw::CongratulationsView>(), nullptr);
    // A shake without a reply is not counted on the client, so the player has not lost it.
    EXPECT_EQ(YaoQianView::shakesUsed(), 0);
    EXPECT_EQ(serverBalance(Currency::RedPack), serverBefore);
    advance(2);
    v->onYao();  // works again, once the client has logged in again after the time-out
    ASSERT_TRUE(answered([] { return YaoQianView::shakesUsed() == 1; }));
    EXPECT_NE(prize(), nullptr);
}

TEST_F(WishingWell, ClosingReportsTheRedDotWhileFewerThanTwoShakesWereUsed) {
    // Declared before the subscription whose handler writes to it, so it is destroyed after it.
    std::vector<std::pair<int, bool>> dots;
    fw::ScopedSubscription s = fw::G::app().on(
        fw::kRefreshLobbyRedTip, [&dots](int kind, bool on) { dots.emplace_back(kind, on); });
    // With one shake used the dot is reported as on, with two as off. The exact list also shows
    // that each closing reports once and that opening the screen reports nothing.
    for (int used : {1, 2}) {
        open(used)->onClose();
        advance(1);
    }
    const int tree = fw::EC_redType::WelfareTree;
    EXPECT_EQ(dots, (std::vector<std::pair<int, bool>>{{tree, true}, {tree, false}}));
}

}  // namespace
}  // namespace minigametest
