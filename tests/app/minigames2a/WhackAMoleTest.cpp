// Whack-a-mole in the lobby over loopback: the settings checked when it opens, the one-hit
// knockout after the protected hits, regeneration by whole seconds, the bursts in turn, and a
// full game whose award is paid once while closing is refused until the answer.
#include "app/lobby/popui/CongratulationsView.h"
#include "app/lobby/popui/MiniGameWhackAMole.h"
#include "app/minigames/MiniGameFixture.h"

namespace minigametest {
namespace {

using fw::MiniGameWhackAMole;
using Config = MiniGameWhackAMole::Config;
using standin::world::Currency;

// Builds a full set of settings; a test that needs an invalid one writes its own object with keys
// left out.
eng::Json settings(int hpMin, int hpMax, int regen, int protect, int chance, int atkMin,
                   int atkMax) {
    return {{"mouse_hp_min", hpMin},      {"mouse_hp_max", hpMax}, {"add_hp_second", regen},
            {"seckill_protect", protect}, {"seckill_pro", chance}, {"attack_min", atkMin},
            {"attack_max", atkMax},       {"get_award_count", 0}};
}

TEST(WhackAMoleConfig, IsCheckedAndPutInOrder) {
    EXPECT_FALSE(Config::from(nullptr));
    // One key alone is not enough: a missing setting refuses the whole set and is not filled with
    // a default.
    EXPECT_FALSE(Config::from({{"mouse_hp_min", 5}}));
    // Reversed bounds are swapped, not refused: 50 and 10 become 10 to 50, and 9 and 3 become 3 to
    // 9.
    const auto c = Config::from(settings(50, 10, 1, 0, 0, 9, 3));
    ASSERT_TRUE(c);
    EXPECT_EQ(std::pair(c->hpMin, c->hpMax), std::pair(10, 50));
    EXPECT_EQ(std::pair(c->attackMin, c->attackMax), std::pair(3, 9));
    // Zero hit points are raised to 1, because 0 is the state of a mole already knocked out and
    // the game would have nothing to hit.
    const auto zero = Config::from(settings(0, 0, 0, 0, 0, 1, 1));
    ASSERT_TRUE(zero);
    EXPECT_EQ(std::pair(zero->hpMin, zero->hpMax), std::pair(1, 1));
}

class WhackAMole : public MiniGameFixture {
  protected:
    MiniGameWhackAMole* open(const eng::Json& config) {
        // The settings must be in place before the popup opens, as it checks them at that moment.
        base().whackAMoleConfig = config;
        auto* v = openInLobby<MiniGameWhackAMole>(MiniGameWhackAMole::kPath);
        advance(0.5f);
        return v;
    }
    // Waits up to 4 seconds in tenths and gives null if no reward popup has appeared by then.
    fw::CongratulationsView* prize() {
        for (int i = 0; i < 40 && !find<fw::CongratulationsView>(); ++i) advance(0.1f);
        return find<fw::CongratulationsView>();
    }
};

TEST_F(WhackAMole, AfterTheProtectedHitsAHitMayKnockTheMoleOut) {
    struct Case {
        int chance;
        int knockedOutAt;  // 0: never within ten hits
    } cases[] = {{100, 4}, {0, 0}};
    // With 1000 hit points, an attack of 1 and no regeneration, ten plain hits take off 10, so
    // reaching 0 can only be a knockout. At 100 percent, hits 1 to 3 are protected and hit 4 ends
    // it; at 0 percent the mole is left with 990.
    for (const auto& c : cases) {
        server.once("minigame", "mouse_game_award", standin::game::script::drop());
        auto* v = open(settings(1000, 1000, 0, 3, c.chance, 1, 1));
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->maxHp(), 1000);
        int at = 0;
        for (int hit = 1; hit <= 10 && !at; ++hit) {
            v->onBtnAttack();
            if (v->curHp() == 0) at = hit;
        }
        EXPECT_EQ(at, c.knockedOutAt) << c.chance;
        if (!at) {
            EXPECT_EQ(v->curHp(), 990);
        }
        // The popup refuses to close while an award request is open, so the failure has to come
        // first, or the next case would start with the old game still there.
        advance(6);  // the dropped award request fails
        v->closeView();
        advance(1);
    }
}

TEST_F(WhackAMole, TheMoleRegainsHitPointsByWholeSecondsUpToFull) {
    auto* v = open(settings(20, 20, 3, 100, 0, 5, 5));
    v->onBtnAttack();
    v->onBtnAttack();
    ASSERT_EQ(v->curHp(), 10);
    // updateTime is called directly so that the test decides how much time passes. Two steps of
    // 0.6 make 1.2 seconds, which give one gain of 3 and start the count again from 0; the 0.5
    // after that is short of a second and gives nothing.
    v->updateTime(0.6f);
    EXPECT_EQ(v->curHp(), 10);
    v->updateTime(0.6f);  // a whole second: the excess is dropped
    EXPECT_EQ(v->curHp(), 13);
    v->updateTime(0.5f);
    EXPECT_EQ(v->curHp(), 13);
    // From 13 the gains lead to 16 and 19, and the next would be 22 but stops at the full 20.
    for (int i = 0; i < 5; ++i) v->updateTime(1.f);
    EXPECT_EQ(v->curHp(), 20);  // capped
    v->updateTime(1.f);
    EXPECT_EQ(v->curHp(), 20);
}

TEST_F(WhackAMole, HitsUseTheSixBurstsInTurn) {
    auto* v = open(settings(1000, 1000, 0, 100, 0, 1, 1));
    for (int hit = 1; hit <= 7; ++hit) {
        // The index is read before the hit and names the burst that hit will use. Hit 7 comes back
        // to burst 1, so burst 2 is next after the loop.
        EXPECT_EQ(v->burstIndex(), (hit - 1) % 6 + 1) << hit;
        v->onBtnAttack();
    }
    EXPECT_EQ(v->burstIndex(), 2);
}

TEST_F(WhackAMole, AFullGamePaysItsAwardOnceAndClosingWaitsForTheAnswer) {
    auto* v = open(settings(30, 30, 0, 100, 0, 10, 10));
    const std::int64_t before = serverBalance(Currency::RedPack);
    const double redBefore = base().getRedEnvelopes();
    // Three hits of 10 use up the 30 hit points exactly; the 100 protected hits rule out an
    // earlier knockout.
    for (int i = 0; i < 3; ++i) v->onBtnAttack();
    ASSERT_EQ(v->curHp(), 0);
    EXPECT_TRUE(v->requesting());
    EXPECT_FALSE(v->widget("btnAttack")->isTouchEnabled());
    v->closeView();  // refused while the award is asked for
    // A hit on a beaten mole must not ask for a second award. The balance checks below would show
    // it as a larger sum.
    v->onBtnAttack();
    auto* popup = prize();
    ASSERT_NE(popup, nullptr);
    // Still having a parent proves that the close above was refused and the game stayed in the
    // lobby.
    EXPECT_NE(v->getParent(), nullptr);
    ASSERT_EQ(popup->awards().size(), 1u);
    const double amount = popup->awards()[0].value;
    EXPECT_EQ(serverBalance(Currency::RedPack), before + static_cast<std::int64_t>(amount));
    EXPECT_EQ(base().whackAMoleConfig.value("get_award_count", 0), 1);
    advance(3.5f);
    popup->onClose(nullptr);
    advance(4);  // the award flies to its counter
    EXPECT_FALSE(v->requesting());
    // The client's own count is compared after the award has flown, whereas the server's balance
    // already held it when the popup appeared.
    EXPECT_DOUBLE_EQ(base().getRedEnvelopes(), redBefore + amount);
    v->closeView();
    advance(1);
    EXPECT_EQ(find<MiniGameWhackAMole>(), nullptr);
    EXPECT_EQ(serverBalance(Currency::RedPack), before + static_cast<std::int64_t>(amount));
}

TEST_F(WhackAMole, TheSettingsOfTheServerArriveAtLoginAndBadOnesKeepTheGameShut) {
    EXPECT_TRUE(Config::from(base().whackAMoleConfig));
    base().whackAMoleConfig = {{"mouse_hp_min", 5}};
    // The popup is created even with bad settings, then shows its text and removes itself. The
    // returned pointer is kept in view because v is still read after that removal.
    fw::ViewPtr view = lobby()->openPopup(MiniGameWhackAMole::kPath);
    auto* v = dynamic_cast<MiniGameWhackAMole*>(view.get());
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->configured());
    EXPECT_EQ(lastToast(), MiniGameWhackAMole::kNoConfig);
    advance(0.2f);
    EXPECT_EQ(v->getParent(), nullptr);
    EXPECT_EQ(find<MiniGameWhackAMole>(), nullptr);
}

}  // namespace
}  // namespace minigametest
