// Work for crystals in the lobby over loopback: the work screen opened from the five-yuan
// withdrawal's task entry or by its path, the stand-in's crystals and counters at hand.
#pragma once

#include <string>

#include "app/lobby/popui/DaGongInfo.h"
#include "app/lobby/popui/DaGongView.h"
#include "app/lobby/popui/GoldDuiHuan.h"
#include "app/manager/WorkDataMgr.h"
#include "app/minigames/MiniGameFixture.h"
#include "engine/ui/Text.h"
#include "standin/world/Withdrawals.h"

namespace worktest {

using eng::Json;
using standin::world::Currency;

// Helpers that act on both sides of the connection: some write or read the server's world
// directly, the others drive the client's windows.
class WorkFixture : public minigametest::MiniGameFixture {
  protected:
    // Static, so that lambdas without captures, such as the wait in openWork, can call it.
    static fw::WorkDataMgr& work() { return fw::G::MainGame().get<fw::WorkDataMgr>(); }

    // Changes only the server's balance. The client shows the new sum after it asks again, for
    // example through requestMyCrystal.
    void giveCrystals(std::int64_t n) {
        server.world().transact([&](standin::world::Tx& tx) {
            standin::world::wallet::pay(tx, uid, Currency::Crystal, n, 0);
        });
    }
    std::int64_t today(const std::string& counter) {
        std::int64_t out = 0;
        server.world().transact([&](standin::world::Tx& tx) {
            out = standin::world::progress::today(tx, standin::world::Owner::player(uid), counter);
        });
        return out;
    }
    // Returns a snapshot of this player's crystal withdrawals; call it again after another
    // exchange.
    std::vector<standin::world::Withdrawal> exchanges() {
        std::vector<standin::world::Withdrawal> out;
        server.world().transact([&](standin::world::Tx& tx) {
            out = standin::world::withdrawals::list(tx, uid, standin::world::WithdrawKind::Crystal);
        });
        return out;
    }

    // The work screen by its path, once the server's counts are in.
    fw::DaGongView* openWork() {
        auto* v = openInLobby<fw::DaGongView>(fw::DaGongView::kPath);
        // A failed wait is only reported, since gtest's ASSERT macros cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(answered([] { return !work().getVideoData().empty(); }));
        advance(0.5f);
        return v;
    }
    fw::DaGongInfo* openTasks(fw::DaGongView& v, int kind = fw::DaGongInfo::Videos) {
        v.onClickTask(kind);
        advance(0.5f);
        return v.taskWindow();
    }
    // A null row, a missing child and a hidden child all give false, so a false result does not
    // prove that the child exists.
    static bool shown(eng::Node* row, const char* name) {
        eng::Node* n = row ? row->getChildByPath(name) : nullptr;
        return n && n->isVisible();
    }
    // Gives an empty string when the parent is null, the path is missing or the node is not a
    // text.
    static std::string textOf(eng::Node* parent, const char* path) {
        auto* t = parent ? dynamic_cast<eng::Text*>(parent->getChildByPath(path)) : nullptr;
        return t ? t->getString() : std::string();
    }
    int toasts(const std::string& text) {
        int n = 0;
        // Adds one for each exact match: looking for "a" among a, b, a gives 2.
        for (const auto& t : fwtest::toastTexts()) n += t == text;
        return n;
    }
};

}  // namespace worktest
