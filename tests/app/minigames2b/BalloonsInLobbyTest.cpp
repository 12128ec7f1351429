// The lucky balloons over the lobby: the day's plays from the stand-in, the waves, a free and
// a video balloon paid once through their envelopes, the claim's refusals, and an opening
// cut off by a logout.
#include "LuckGamesFixture.h"
#include "app/lobby/popui/LuckBalloonRedPack.h"
#include "app/lobby/popui/LuckBalloonView.h"
#include "app/login/LoginScene.h"
#include "app/manager/LuckBalloonDataMgr.h"
#include "engine/scene/Director.h"
#include "standin/game/GameServer.h"

namespace minigametest {
namespace {

using fw::LuckBalloonDataMgr;
using fw::LuckBalloonRedPack;
using fw::LuckBalloonView;
using standin::world::Currency;
namespace script = standin::game::script;

class BalloonsInLobby : public LuckGamesFixture {
  protected:
    // Waits for both kinds of plays to be loaded, since left reads them without checking that they
    // are there. The free kind is then the default for a test that does not pick another.
    void SetUp() override {
        LuckGamesFixture::SetUp();
        ASSERT_TRUE(answered([] { return mgr().freeCfg && mgr().advCfg; }));
        pick(false);
    }
    static LuckBalloonDataMgr& mgr() { return fw::G::MainGame().get<LuckBalloonDataMgr>(); }
    static double left(const std::optional<Json>& cfg) { return (*cfg)["molecule"].get<double>(); }
    // The kind an opening picks when both are on offer, and the shortest waits.
    static void pick(bool video) {
        // Replaces the random source with one end of the asked range. The low end gives the free
        // balloon and the 20-second wait, the high end the video balloon and the 30-second wait,
        // so one choice settles both.
        mgr().links().random = [video](int lo, int hi) { return video ? hi : lo; };
    }
    // The balloon of the wave, once it flies.
    eng::Node* balloon() {
        // Looks for up to 4 seconds, which covers the 3 seconds before the first wave. Later waves
        // come after 20 seconds or more, so tests let that time pass before they call this.
        LuckBalloonView* v = anywhere<LuckBalloonView>();
        for (int i = 0; i < 40 && v && v->curItems().empty(); ++i) advance(0.1f);
        return v && !v->curItems().empty() ? v->curItems().front() : nullptr;
    }
    // Gives null when no balloon flew or no envelope opened, so callers assert on the result. The
    // two frames give the envelope time to appear after the tap.
    LuckBalloonRedPack* tapBalloon() {
        eng::Node* b = balloon();
        if (!b) return nullptr;
        anywhere<LuckBalloonView>()->clickItem(b);
        env.runFrames(2);
        return anywhere<LuckBalloonRedPack>();
    }
};

TEST_F(BalloonsInLobby, TheFirstWaveFliesOneBalloonAcrossAndItsFlightSpendsNoPlay) {
    LuckBalloonView* v = anywhere<LuckBalloonView>();
    ASSERT_NE(v, nullptr) << "the lobby hosts the balloons";
    EXPECT_EQ(left(mgr().freeCfg), 5);
    EXPECT_EQ(left(mgr().advCfg), 5);
    eng::Node* b = balloon();
    ASSERT_NE(b, nullptr) << "three seconds after the lobby opened";
    EXPECT_EQ(v->curItems().size(), 1u);
    const float w = eng::Director::getInstance()->getVisibleSize().width;
    // It starts just off screen (a few frames of flight may have passed).
    EXPECT_NEAR(std::abs(b->getPositionX()), w / 2 + LuckBalloonView::kStartOutside,
                LuckBalloonView::kSpeed * 0.2f);

    // Hidden by the host, the balloon holds still.
    v->setViewState(false);
    // While hidden, the position is compared for exact equality: even a single frame of movement
    // would fail the test.
    const float x = b->getPositionX();
    advance(2);
    EXPECT_EQ(b->getPositionX(), x);
    v->setViewState(true);

    // It crosses W + 205 points at 60 a second, then the next wave waits 20 to 30 s.
    const float seconds = (w + 205) / LuckBalloonView::kSpeed;
    // For a width of 1280 the crossing would take (1280 + 205) / 60 = 24.75 seconds. The balloon
    // is checked half a second before its end and half a second after, which pins down both the
    // speed and the distance.
    advance(seconds - 0.5f);
    EXPECT_EQ(v->curItems().size(), 1u);
    advance(1);
    EXPECT_TRUE(v->curItems().empty());
    EXPECT_FALSE(b->isVisible());
    EXPECT_GT(v->readyTime(), 19);  // 20 s, counting down
    EXPECT_LE(v->readyTime(), 20);
    // A balloon that nobody tapped leaves the day's plays as they were.
    EXPECT_EQ(left(mgr().freeCfg), 5);
}

TEST_F(BalloonsInLobby, AFreeBalloonPaysItsEnvelopeOnceThroughTheRewardPopup) {
    const std::int64_t serverBefore = serverBalance(Currency::RedPack);
    const double before = base().getRedEnvelopes();
    LuckBalloonRedPack* envelope = tapBalloon();
    ASSERT_NE(envelope, nullptr);
    EXPECT_FALSE(envelope->isVideo());
    LuckBalloonView* v = anywhere<LuckBalloonView>();
    // An open envelope stops the waves, and the tapped balloon has already left the list, so it
    // cannot be tapped twice.
    EXPECT_FALSE(v->running());
    EXPECT_TRUE(v->shield()->isVisible());
    EXPECT_TRUE(v->curItems().empty());

    // Further taps are refused while it is open; the shield lets go after 5 s regardless.
    EXPECT_EQ(mgr().openBalloon().second, "点击速度过快,请一个一个来");
    // The shield goes away on its own timer, but the waves stay stopped as long as the envelope is
    // open; the two are independent.
    advance(5.2f);
    EXPECT_FALSE(v->shield()->isVisible());
    EXPECT_FALSE(v->running());

    envelope->onOpen();
    fw::CongratulationsView* popup = rewardPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->awards().size(), 1u);
    const double amount = popup->awards()[0].value;
    EXPECT_GE(amount, 100);  // the served range of the free balloon
    EXPECT_LE(amount, 300);
    EXPECT_EQ(serverBalance(Currency::RedPack), serverBefore + static_cast<std::int64_t>(amount));
    // The opening lasts beyond the payment, until the reward popup is closed. Only then do the
    // waves run again, and the free plays are found at 4.
    EXPECT_TRUE(mgr().opening);

    closeReward(popup);
    EXPECT_FALSE(mgr().opening);
    EXPECT_TRUE(v->running());
    EXPECT_EQ(left(mgr().freeCfg), 4);
    advance(3);
    EXPECT_EQ(base().getRedEnvelopes(), before + amount);
    EXPECT_EQ(serverBalance(Currency::RedPack), serverBefore + static_cast<std::int64_t>(amount));
    EXPECT_GT(v->readyTime(), 0) << "the emptied wave is followed by the next";
}

TEST_F(BalloonsInLobby, AVideoBalloonEndsWithTheVideosAwardAndAClosedOneSpendsNothing) {
    pick(true);
    LuckBalloonRedPack* envelope = tapBalloon();
    ASSERT_NE(envelope, nullptr);
    ASSERT_TRUE(envelope->isVideo());
    // Closing the envelope without watching ends the opening and leaves the video plays at 5.
    envelope->onClose();
    env.runFrames(2);
    EXPECT_FALSE(mgr().opening);
    EXPECT_EQ(left(mgr().advCfg), 5);

    advance(31);  // the longest wait
    envelope = tapBalloon();
    ASSERT_NE(envelope, nullptr);
    // The video balloon pays in cash coins, not in the red pack balance the free balloon uses, so
    // that is the balance to compare.
    const std::int64_t serverBefore = serverBalance(Currency::CashCoin);
    envelope->onVideo();
    // No reward popup has to be closed on this path: the video's award itself ends the opening.
    ASSERT_TRUE(answered([] { return !mgr().opening; }));
    EXPECT_EQ(left(mgr().advCfg), 4);
    EXPECT_GT(serverBalance(Currency::CashCoin), serverBefore) << "the video's report paid";
    advance(1);
    EXPECT_EQ(anywhere<LuckBalloonRedPack>(), nullptr);
}

TEST_F(BalloonsInLobby, ARefusedClaimShowsItsTextAndNoneLeftEndsTheFreeKindForTheDay) {
    struct Case {
        standin::game::GameServer::Handler answer;
        const char* text;
        double freeLeft;
    };
    // The first code empties the free plays and has an exact text. The other error and the cut
    // connection keep the 5 plays, and a null text there means that some message must appear,
    // whatever it says.
    const Case cases[] = {
        {script::error(0xa0), "今日剩余次数不足1", 0},
        {script::error(0x07), nullptr, 5},
        {script::closeConnection(), nullptr, 5},
    };
    for (const Case& c : cases) {
        // Restores five free plays for each case, because the first one leaves none and no free
        // balloon would be on offer after it.
        mgr().setFreeRedConfig({{"today_surplus", {{"molecule", 5}, {"denominator", 5}}}});
        const std::size_t before = fwtest::toastTexts().size();
        server.once("welfare", "rcvfree_red", c.answer);
        LuckBalloonRedPack* envelope = tapBalloon();
        ASSERT_NE(envelope, nullptr);
        envelope->onOpen();
        ASSERT_TRUE(answered([] { return !mgr().opening; }));
        EXPECT_EQ(left(mgr().freeCfg), c.freeLeft);
        ASSERT_GT(fwtest::toastTexts().size(), before) << "a text says why";
        if (c.text) {
            EXPECT_EQ(lastToast(), c.text);
        }
        EXPECT_EQ(anywhere<fw::CongratulationsView>(), nullptr);
        // One second more than the shortest wait of 20, so the next case finds a new wave to tap.
        advance(21);
    }
}

TEST_F(BalloonsInLobby, AnOpeningCutOffByALogoutDoesNotBlockTheNextLogin) {
    ASSERT_NE(tapBalloon(), nullptr);
    ASSERT_TRUE(mgr().opening);
    // The logout comes while an envelope is open, so nothing on the screen will finish that
    // opening. Unless the manager clears it here, the taps of the next login would be refused as
    // too fast.
    fw::G::MainGame().onLoginOut();
    env.runFrames(3);
    EXPECT_FALSE(mgr().opening);
    EXPECT_FALSE(mgr().freeCfg) << "each login asks for its own plays";
    login();
    ASSERT_TRUE(answered([] { return mgr().freeCfg && mgr().advCfg; }));
    // The choice is made again after the new login, once its plays have arrived, so that the wave
    // offers a free balloon whose envelope can be opened without a video.
    pick(false);
    LuckBalloonRedPack* envelope = tapBalloon();
    ASSERT_NE(envelope, nullptr) << "the first wave of the new login, and its tap is taken";
    EXPECT_TRUE(mgr().opening);
    envelope->onOpen();
    fw::CongratulationsView* popup = rewardPopup();
    ASSERT_NE(popup, nullptr);
    closeReward(popup);
    EXPECT_FALSE(mgr().opening);
}

}  // namespace
}  // namespace minigametest
