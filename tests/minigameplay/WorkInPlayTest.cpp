// Work for crystals played in the window with mouse taps against the stand-in: the work
// screen from the five-yuan withdrawal's task entry, a video task done and cooling down, and
// a crystal exchange confirmed and paid. At each moment the screen is whole; a picture of it
// is kept.
#include <gtest/gtest.h>

#include <string>

#include "G.h"
#include "app/lobby/LobbyScene.h"
#include "app/lobby/popui/DaGongInfo.h"
#include "app/lobby/popui/DaGongView.h"
#include "app/lobby/popui/DialogWd.h"
#include "app/lobby/popui/GoldDuiHuan.h"
#include "app/lobby/popui/fiveYuanWithdrawLayer.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/WorkDataMgr.h"
#include "app/models/MainGame.h"
#include "gallery/InPlayTest.h"
#include "gallery/Mouse.h"
#include "mvc/AppBase.h"
#include "standin/game/GameServer.h"
#include "standin/world/Wallet.h"
#include "standin/world/Withdrawals.h"
#include "standin/world/World.h"

namespace {

class WorkInPlay : public gallery::InPlayTest {
  protected:
    WorkInPlay() : InPlayTest(FW_PLAY_DIR) {}
    void SetUp() override {
        InPlayTest::SetUp();
        // A fatal assertion ends only the function it stands in, so a failed base set-up comes
        // back here; without this stop the user id would be read from a client that never got
        // going.
        if (HasFatalFailure()) return;
        uid = static_cast<std::uint64_t>(fw::G::BaseDataMgr().uid());
    }
    // Reads the balance inside a transaction on the server's world and carries it out through the
    // captured variable, so the callback must have run before transact returns.
    std::int64_t serverCrystals() {
        std::int64_t out = 0;
        stage.gameServer().world().transact([&](standin::world::Tx& tx) {
            out = standin::world::wallet::balance(tx, uid, standin::world::Currency::Crystal);
        });
        return out;
    }
    // A null node fails the test but returns only from here, and the test goes on. The 0.6 seconds
    // let the tap's effect show before the next step looks for it.
    void tap(eng::Node* node) {
        ASSERT_NE(node, nullptr);
        mouse.tap(*node);
        stage.runFor(0.6f);
    }

    gallery::Mouse mouse{stage};
    std::uint64_t uid = 0;
};

TEST_F(WorkInPlay, AVideoTaskAndAnExchangeFromTheFiveYuanEntry) {
    // The crystals go into the server's world behind the client's back, so the work screen is
    // later given time until its text reads 1480.
    stage.gameServer().world().transact([this](standin::world::Tx& tx) {
        standin::world::wallet::pay(tx, uid, standin::world::Currency::Crystal, 1480, 0);
    });
    fw::ViewPtr five = stage.lobby()->openPopup(fw::fiveYuanWithdrawLayer::kPath);
    auto* entry = dynamic_cast<fw::fiveYuanWithdrawLayer*>(five.get());
    ASSERT_NE(entry, nullptr);
    stage.runFor(1);
    entry->onJump(2);
    stage.runFor(1);
    auto* work = popup<fw::DaGongView>();
    ASSERT_NE(work, nullptr);
    ASSERT_TRUE(stage.runUntil([work] { return work->crystalText() == "1480"; }));
    look(*work, "DaGongView_open");

    tap(work->getResourceNode()->getChildByPath("frame.task0"));
    fw::DaGongInfo* tasks = work->taskWindow();
    ASSERT_NE(tasks, nullptr);
    look(*tasks, "DaGongInfo_open");
    tap(tasks->rowOf(1)->getChildByName("BtnStart"));
    // The reward's size is left open: a balance above 1480 proves the payment. The wait has its
    // own limit of 600.
    ASSERT_TRUE(stage.runUntil([this] { return serverCrystals() > 1480; }, 600));
    ASSERT_TRUE(
        stage.runUntil([tasks] { return tasks->rowOf(1)->getChildByName("badge")->isVisible(); }));
    look(*tasks, "DaGongInfo_cooling");
    // Taken after the reward, as the base for the exchange: with a reward of 20 it would be 1500,
    // and 850 after the exchange.
    const std::int64_t held = serverCrystals();
    EXPECT_EQ(fw::G::BaseDataMgr().getCrystal(), held);
    tap(tasks->getResourceNode()->getChildByPath("frame.BtnClose"));
    stage.runFor(0.6f);
    EXPECT_EQ(work->taskWindow(), nullptr);

    tap(work->getResourceNode()->getChildByPath("frame.BtnDuiHuan"));
    auto* exchange = popup<fw::GoldDuiHuan>();
    ASSERT_NE(exchange, nullptr);
    look(*exchange, "GoldDuiHuan_open");
    tap(exchange->getResourceNode()->getChildByPath("frame.tier0.BtnTixian"));
    auto* dialog = popup<fw::DialogWd>();
    ASSERT_NE(dialog, nullptr);
    look(*dialog, "DialogWd_confirm");
    tap(dialog->getResourceNode()->getChildByPath("frame.BtnConfirm"));
    ASSERT_TRUE(stage.runUntil([exchange] { return !exchange->waiting(); }));
    stage.runFor(0.5f);
    look(*exchange, "GoldDuiHuan_paid");
    // The first tier costs 650 crystals; the server's balance and the label on the screen must
    // both show the same remainder.
    EXPECT_EQ(serverCrystals(), held - 650);
    EXPECT_EQ(exchange->labelOf("frame.crystal.count"), std::to_string(held - 650));
}

}  // namespace
