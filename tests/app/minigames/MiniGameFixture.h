// The mini-games as a player meets them: the client logged in over loopback to the
// stand-in game server and standing in the real lobby, whose popup layer the games open
// in; the stand-in's world is at hand for the player's balances and counters.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "G.h"
#include "app/language/ToastProbe.h"
#include "app/lobby/LobbyScene.h"
#include "app/login/LoginScene.h"
#include "app/manager/BaseDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/NetClient.h"
#include "app/network/NetTestSupport.h"
#include "engine/scene/Scene.h"
#include "mvc/AppBase.h"
#include "standin/world/Progress.h"
#include "standin/world/Wallet.h"
#include "support/BusTap.h"
#include "support/LoginRoad.h"
#include "support/LoopbackLoginFrame.h"
#include "support/NodeSearch.h"

namespace minigametest {

using eng::Json;

class MiniGameFixture : public fwtest::LoopbackLoginFrame {
  protected:
    void SetUp() override {
        fw::G::app().run(fw::LoginScene::kPath);
        login();
        uid = static_cast<std::uint64_t>(base().uid());
    }

    // The login road from the login scene on screen, into the lobby.
    void login() {
        eng::Scene* running = fw::G::app().getRunningScene();
        auto* scene = running ? dynamic_cast<fw::LoginScene*>(running->getRootView()) : nullptr;
        ASSERT_NE(scene, nullptr);
        ASSERT_TRUE(fwtest::playLogin(env, *scene));
        env.runFor(0.5f);
        ASSERT_NE(lobby(), nullptr);
        // Frames of the tests run without the lobby's popups of chance.
        env.runFor(1.f);
    }

    static fw::NewLobbyScene* lobby() {
        eng::Scene* s = fw::G::app().getRunningScene();
        return s ? dynamic_cast<fw::NewLobbyScene*>(s->getRootView()) : nullptr;
    }
    static fw::BaseDataMgr& base() { return fw::G::BaseDataMgr(); }

    // The first view of that kind in the lobby's popup layer or below a popup of it (or
    // under the node given).
    template <class V>
    static V* find(eng::Node* from = nullptr) {
        return fwtest::firstOfKind<V>(from ? from : lobby()->nodePopup);
    }
    template <class V>
    V* openInLobby(const std::string& path, const fw::EventArgs& args = {}) {
        fw::ViewPtr v = lobby()->openPopup(path, args);
        env.runFrames(1);
        return dynamic_cast<V*>(v.get());
    }

    // Frames until `done`, the clock standing still (for answers of the stand-in).
    template <class Pred>
    bool answered(Pred done) {
        return fwtest::pumpUntil(env, fw::G::NetClient(), done);
    }
    // The clock moves on, with the socket client's time-outs.
    void advance(float seconds) {
        for (float t = 0; t < seconds; t += 0.1f) {
            env.runFor(0.1f);
            fw::G::NetClient().CheckCache();
        }
    }

    // The stand-in's side of the player.
    std::int64_t serverBalance(standin::world::Currency c) {
        std::int64_t out = 0;
        server.world().transact(
            [&](standin::world::Tx& tx) { out = standin::world::wallet::balance(tx, uid, c); });
        return out;
    }
    void addProgress(const std::string& counter, std::int64_t by) {
        server.world().transact([&](standin::world::Tx& tx) {
            standin::world::progress::addTotal(tx, standin::world::Owner::player(uid), counter, by);
        });
    }

    static std::string lastToast() {
        auto t = fwtest::toastTexts();
        return t.empty() ? std::string() : t.back();
    }

    std::uint64_t uid = 0;
};

}  // namespace minigametest
