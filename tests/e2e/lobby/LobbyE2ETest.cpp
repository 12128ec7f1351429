// The desktop's login road against the stand-in game server over loopback, into the real
// lobby: its counters show the player's record, its tick runs, and the logout leaves no
// lobby tick behind.
#include <gtest/gtest.h>

#include <vector>

#include "G.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/LobbyFrame.h"
#include "app/lobby/LobbyScene.h"
#include "app/login/LoginFrame.h"
#include "app/login/LoginScene.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/DataEvents.h"
#include "app/manager/LocalSettings.h"
#include "app/models/MainGame.h"
#include "app/network/NetClient.h"
#include "app/network/NetTestSupport.h"
#include "config/NetConfig.h"
#include "engine/net/NativeConnection.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "mvc/AppBase.h"
#include "standin/game/GameServer.h"
#include "support/LoopbackLoginFrame.h"

namespace {

class LobbyE2E : public fwtest::LoopbackLoginFrame {
  protected:
    fw::NewLobbyScene* lobby() const {
        eng::Scene* s = fw::G::app().getRunningScene();
        return s ? dynamic_cast<fw::NewLobbyScene*>(s->getRootView()) : nullptr;
    }
};

TEST_F(LobbyE2E, TheLoginButtonLeadsIntoALiveLobby) {
    auto view = fw::G::app().run(fw::LoginScene::kPath);
    ASSERT_TRUE(fwtest::playLogin(env, static_cast<fw::LoginScene&>(*view)));
    env.runFor(0.5f);
    ASSERT_TRUE(fw::G::MainGame().isLobby);
    ASSERT_NE(lobby(), nullptr);
    ASSERT_TRUE(fw::G::MainGame().lobbyFrame->isTicking());

    // The counters show the record the batch brought.
    fw::BaseDataMgr& base = fw::G::BaseDataMgr();
    EXPECT_EQ(lobby()->textMoneyCoins->getString(),
              std::to_string(static_cast<long long>(base.getGoldCoin())));
    base.setCashRed(12345);
    fw::G::app().notify(fw::kRefreshCashRed);
    EXPECT_EQ(lobby()->textRed->getString(), "1.23元");

    // The tick counts whole seconds for the screens.
    std::vector<long long> seconds;
    fw::ScopedSubscription s =
        fw::G::app().on(fw::kPassTime, [&](long long n) { seconds.push_back(n); });
    env.runFor(3.05f);
    EXPECT_EQ(seconds, (std::vector<long long>{1, 1, 1}));

    fw::G::MainGame().onLoginOut();
    env.runFrames(2);
    EXPECT_EQ(fw::G::MainGame().lobbyFrame, nullptr);
    EXPECT_EQ(lobby(), nullptr);
}

}  // namespace
