// The farm's offers played through the real lobby against the stand-in game server over
// loopback: a tap on the farm opens the offer popup, its video is granted (the desktop
// pays out at once) and reported to the server, the farm does what the offer promised, the
// farm record is saved, and all of it is there again after both programs restart on the
// same directories.
#include <gtest/gtest.h>

#include <memory>

#include "G.h"
#include "app/gameCenter/GameLandItem.h"
#include "app/gameCenter/GameLandLayout.h"
#include "app/gameCenter/GameView.h"
#include "app/lobby/LobbyScene.h"
#include "app/lobby/popui/popOneNodeView.h"
#include "app/login/LoginFrame.h"
#include "app/login/LoginScene.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/LandDataMgr.h"
#include "app/manager/LocalSettings.h"
#include "app/models/MainGame.h"
#include "app/network/NetClient.h"
#include "app/network/NetTestSupport.h"
#include "app/public/Enumerations.h"
#include "config/NetConfig.h"
#include "engine/net/NativeConnection.h"
#include "engine/scene/Scene.h"
#include "mvc/AppBase.h"
#include "standin/game/GameServer.h"
#include "standin/world/World.h"
#include "support/ClientFrame.h"
#include "support/LoginRoad.h"
#include "support/TestEnv.h"

namespace {

using eng::Json;
constexpr int kCrops = fw::EC_plantType::plants;

class FarmOffersE2E : public ::testing::Test {
  protected:
    ~FarmOffersE2E() override {
        fw::LoginFrame::resetForTests();
        fw::G::resetProcessForTests();
        server.reset();
    }

    // The stand-in on its database in the writable directory.
    void startServer() {
        standin::world::World::Options o;
        o.path = env.writable() + "standin.db";
        server = std::make_unique<standin::game::GameServer>(standin::game::GameServer::Options{
            {0}, true, std::make_shared<standin::world::World>(o)});
        server->attach();
    }
    // A new client on the same writable directory, logged in to the lobby.
    bool startClientInLobby() {
        fwtest::startClientFrame(env);
        fw::G::NetConfig().ServerAddr = {server->host(), server->port(), {}};
        fwtest::quietLoginRoad();
        auto view = fw::G::app().run(fw::LoginScene::kPath);
        if (!fwtest::playLogin(env, static_cast<fw::LoginScene&>(*view))) return false;
        env.runFor(0.5f);
        return lobby() != nullptr;
    }
    void restart() {
        settle();
        fw::G::MainGame().onLoginOut();
        env.runFrames(2);
        fw::G::resetProcessForTests();
        server.reset();
        startServer();
        ASSERT_TRUE(startClientInLobby());
    }

    template <class Pred>
    bool pump(Pred done) {
        return fwtest::pumpUntil(env, fw::G::NetClient(), done);
    }
    // Every request answered.
    void settle() {
        ASSERT_TRUE(pump([] { return fw::G::NetClient().waitingCount() == 0; }));
    }

    static fw::NewLobbyScene* lobby() {
        eng::Scene* s = fw::G::app().getRunningScene();
        return s ? dynamic_cast<fw::NewLobbyScene*>(s->getRootView()) : nullptr;
    }
    static fw::GameLandItem& plot(int idx) {
        auto* farm = dynamic_cast<fw::GameView*>(lobby()->gameLayer);
        return *farm->field()->getLandItemList().at(static_cast<std::size_t>(idx - 1));
    }
    static fw::popOneNodeView* offer() {
        fw::popOneNodeView* found = nullptr;
        for (const auto& c : lobby()->nodePopup->getChildren()) {
            if (auto* v = dynamic_cast<fw::popOneNodeView*>(c.get())) found = v;
        }
        return found;
    }
    static fw::LandDataMgr& land() { return fw::G::MainGame().get<fw::LandDataMgr>(); }

    // The server's base record now.
    Json serverRecord() {
        std::optional<Json> got;
        fw::G::NetClient().SendData("auth", "update", Json::object(),
                                    [&](const fw::NetReply& r) { got = r.data.value_or(Json()); });
        EXPECT_TRUE(pump([&] { return got.has_value(); }));
        return got.value_or(Json());
    }

    fwtest::TestEnv env;
    std::unique_ptr<standin::game::GameServer> server;
};

TEST_F(FarmOffersE2E, ALockedPlotOpensAfterItsVideoAndStaysOpen) {
    startServer();
    ASSERT_TRUE(startClientInLobby());
    ASSERT_TRUE(land().getLandLock(kCrops, 3));

    plot(3).clickLand();
    fw::popOneNodeView* popup = offer();
    ASSERT_NE(popup, nullptr) << "the tap opens the offer";
    EXPECT_EQ(popup->offer().variant, 2);

    // The server refuses the first report: the popup stays, the plot stays locked.
    server->once("video", "finish", standin::game::script::error(0xab));
    popup->onClickWatch();
    settle();
    EXPECT_TRUE(land().getLandLock(kCrops, 3));
    EXPECT_EQ(offer(), popup);

    // A slow answer is waited for; then the plot opens (after the flow's cool-down between
    // two videos).
    env.runFor(13.f);
    server->once("video", "finish", standin::game::script::delay(*server, 3));
    popup->onClickWatch();
    env.runFor(2.5f);
    EXPECT_TRUE(land().getLandLock(kCrops, 3));
    env.runFor(1.f);
    ASSERT_TRUE(pump([] { return !land().getLandLock(kCrops, 3); }));
    EXPECT_EQ(serverRecord()["history_video_acc"], 1) << "one video was paid";

    restart();
    EXPECT_FALSE(land().getLandLock(kCrops, 3));
    EXPECT_TRUE(land().getLandLock(kCrops, 4));
}

TEST_F(FarmOffersE2E, AGiftPlotIsHarvestedOnceAfterItsVideo) {
    startServer();
    ASSERT_TRUE(startClientInLobby());
    const Json start = serverRecord();
    land().plantLandData(kCrops, 1, 101);
    land().setPlantCD(kCrops, 1, 0);
    land().setLandIsLw(kCrops, 1, true);
    plot(1).refreshData(land().getLandDataByType(kCrops)->at(0));
    ASSERT_TRUE(plot(1).isRipe());

    plot(1).clickLand();
    fw::popOneNodeView* popup = offer();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->offer().variant, 3);
    popup->onClickWatch();
    ASSERT_TRUE(pump([] { return land().getLandEmpty(kCrops, 1); }));
    settle();
    const Json paid = serverRecord();
    const auto award =
        paid["cash_coin"].get<std::int64_t>() - start["cash_coin"].get<std::int64_t>();
    EXPECT_GT(award, 0) << "the harvest's award and the video's cash";

    // The emptied plot offers nothing more to claim.
    plot(1).clickLand();
    settle();
    EXPECT_EQ(serverRecord()["cash_coin"], paid["cash_coin"]);

    restart();
    EXPECT_TRUE(land().getLandEmpty(kCrops, 1));
    EXPECT_EQ(fw::G::BaseDataMgr().getCashRed(), paid["cash_coin"].get<double>());
}

}  // namespace
