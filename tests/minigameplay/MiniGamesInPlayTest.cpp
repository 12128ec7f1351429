// The mini-games played in the window against the stand-in: the cash draw while its light
// runs and with the prize shown, the grand prize's slot landed, and the round result won
// and lost. At each moment the screen is whole (ScreenChecks.h); a picture of it is kept.
#include <gtest/gtest.h>

#include <string>

#include "G.h"
#include "app/lobby/LobbyScene.h"
#include "app/lobby/popui/CashDrawView.h"
#include "app/lobby/popui/CongratulationsView.h"
#include "app/lobby/popui/MiniGameEvents.h"
#include "app/lobby/popui/PassRoundView.h"
#include "app/lobby/popui/SlotView.h"
#include "app/lobby/popui/YaoQianView.h"
#include "app/manager/BaseDataMgr.h"
#include "gallery/InPlayTest.h"
#include "mvc/AppBase.h"
#include "standin/game/GameServer.h"
#include "standin/world/Keys.h"
#include "standin/world/Progress.h"
#include "standin/world/World.h"

namespace {

class InPlay : public gallery::InPlayTest {
  protected:
    InPlay() : InPlayTest(FW_PLAY_DIR) {}
    void fillGauge() {
        const auto uid = static_cast<std::uint64_t>(fw::G::BaseDataMgr().uid());
        stage.gameServer().world().transact([uid](standin::world::Tx& tx) {
            standin::world::progress::addTotal(tx, standin::world::Owner::player(uid),
                                               standin::world::keys::kLuckyDraw, 10);
        });
    }
};

// Follows one draw through two views: the draw view with its running light, then the SlotView
// popup with the prize, then the draw view again once the popup is closed.
TEST_F(InPlay, TheCashDrawRunsItsLightAndShowsThePrize) {
    fillGauge();
    // The reply is set up before onDraw is called, so the prize is the fixed 1280000 and the gauge
    // comes back as 0 of 10.
    stage.gameServer().once(
        "lucky_draw", "draw",
        standin::game::script::reply(
            {{"cur_progress", 0}, {"max_progress", 10}, {"get_redpack", 1280000}}));
    fw::ViewPtr view = stage.lobby()->openPopup(fw::CashDrawView::kPath);
    // `draw` only borrows from `view`, which stays in scope until the test ends.
    auto* draw = dynamic_cast<fw::CashDrawView*>(view.get());
    ASSERT_NE(draw, nullptr);
    ASSERT_TRUE(stage.runUntil([draw] { return draw->drawButton()->isVisible(); }));
    stage.runFor(2);
    look(*draw, "CashDrawView_ready");
    draw->onDraw();
    ASSERT_TRUE(stage.runUntil([draw] { return draw->drawing(); }));
    stage.runFor(3);
    look(*draw, "CashDrawView_spinning");
    // The popup comes only after the light has run, so this wait gets its own limit of 1200
    // instead of the default.
    ASSERT_TRUE(stage.runUntil([] { return popup<fw::SlotView>() != nullptr; }, 1200));
    auto* slot = popup<fw::SlotView>();
    ASSERT_TRUE(stage.runUntil([slot] { return slot->landed(); }));
    stage.runFor(0.5f);
    look(*slot, "SlotView_landed");
    tap(*slot, "closeNode.btnClose");
    // The draw view can be looked at again only when the popup is really gone, as closing may take
    // some frames.
    ASSERT_TRUE(stage.runUntil([] { return popup<fw::SlotView>() == nullptr; }));
    stage.runFor(1.5f);
    look(*draw, "CashDrawView_after");
}

// Raises the round result by its event, as there is no round to play here, and passes an end
// callback that does nothing.
TEST_F(InPlay, TheRoundResultWonAndLost) {
    auto ext = std::make_shared<fw::ExtensionEntry>();
    for (bool won : {true, false}) {
        fw::G::app().notify(fw::kPassRound, won, ext, eng::Json(0), eng::Json(0),
                            fw::RoundEnd([](bool) {}), -1);
        stage.runFor(1.6f);
        auto* round = popup<fw::PassRoundView>();
        ASSERT_NE(round, nullptr);
        look(*round, won ? "PassRoundView_won" : "PassRoundView_lost");
        tap(*round, "btnClose");
        // The first result must be gone before the next turn of the loop; otherwise popup() could
        // find the won view when the lost one is meant.
        ASSERT_TRUE(stage.runUntil([] { return popup<fw::PassRoundView>() == nullptr; }));
        stage.runFor(1);
    }
}

// Calls onYao directly instead of tapping, then catches the view at three moments.
TEST_F(InPlay, TheWishingWellShakesAndShowsItsPrize) {
    fw::ViewPtr view = stage.lobby()->openPopup(fw::YaoQianView::kPath);
    auto* well = dynamic_cast<fw::YaoQianView*>(view.get());
    ASSERT_NE(well, nullptr);
    stage.runFor(1);
    look(*well, "YaoQianView_open");
    well->onYao();
    // Half a second is short on purpose: the picture has to be taken while the shaking still runs,
    // before the prize appears.
    stage.runFor(0.5f);
    look(*well, "YaoQianView_shaking");
    ASSERT_TRUE(stage.runUntil([] { return popup<fw::CongratulationsView>() != nullptr; }));
    stage.runFor(1);
    // The prize is shown by a CongratulationsView of its own, so the last look goes to that popup
    // and not to `well`.
    look(*popup<fw::CongratulationsView>(), "YaoQianView_prize");
}

}  // namespace
