// The cash screens against the stand-in over loopback: the game server and the web service
// on one world, a client frame logged in as a player of it, a running scene for the screens,
// and the toasts and bus events heard. A restart of the client keeps the world.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "G.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/DataEvents.h"
#include "app/models/MainGame.h"
#include "app/network/NetClient.h"
#include "app/network/NetTestSupport.h"
#include "config/NetConfig.h"
#include "engine/http/Http.h"
#include "engine/net/NativeConnection.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "mvc/AppBase.h"
#include "mvc/ViewBase.h"
#include "standin/game/GameServer.h"
#include "standin/web/WebService.h"
#include "standin/world/Progress.h"
#include "standin/world/Wallet.h"
#include "standin/world/World.h"
#include "support/BaseDataLinks.h"
#include "support/BusTap.h"
#include "support/ScreenReads.h"
#include "support/TestEnv.h"

namespace cashscreens {

using eng::Json;
namespace world = standin::world;

class CashScreens : public ::testing::Test, public fwtest::ScreenReads {
  protected:
    CashScreens() : server({{0}, true, model}), service(model) {
        server.attach();
        EXPECT_TRUE(service.start(0));
        env.awaitWebAnswers([this] { return service.held(); });
        startClient();
    }
    ~CashScreens() override {
        subs.clear();
        views.clear();
        fw::G::resetProcessForTests();
        service.stop();
    }

    // A client frame logged in as the player "cash" (the same player after a restart).
    void startClient() {
        subs.clear();
        views.clear();
        fw::G::resetProcessForTests();
        fw::G::startFrame(fw::G::FrameStart::WithoutLoginScene);
        scene = eng::Scene::create("test");
        env.director().runWithScene(scene);
        fw::G::NetConfig().BaseWebUrl = service.baseUrl();
        fw::G::frame().netClient = std::make_unique<fw::NetClient>(
            eng::NativeConnection::create(), std::make_unique<fwtest::BaseDataLinks>());
        Json rec = fwtest::loginRecord(server.port());
        rec["host"] = server.host();
        rec["openid"] = "cash";
        rec["unionid"] = "cash";
        bool done = false;
        fw::G::NetClient().Login(rec, [&](const fw::NetReply&) {
            done = true;
            return true;
        });
        ASSERT_TRUE(pump([&] { return done; }));
        uid = static_cast<std::uint64_t>(base().uid());
        ASSERT_NE(uid, 0u);
        // The base record, as the login's request batch asks for it.
        bool based = false;
        fw::Subscription heard = fw::G::app().on(fw::kUserLoginData, [&] { based = true; });
        base().reqRefreshBaseData();
        ASSERT_TRUE(pump([&] { return based; }));
    }

    // Frames until `done` holds: the socket client's cache and time-outs, web answers; at
    // most `frames` of them when given (for what may never come).
    bool pump(const std::function<bool()>& done, std::optional<int> frames = std::nullopt) {
        int left = frames.value_or(-1);
        return env.runUntil([&] {
            if (done()) return true;
            checkCache();
            return left-- == 0;
        }) && done();
    }
    // Frames for a while (answers that should not come, animations).
    void settle(float seconds = 0.6f) {
        const int frames = static_cast<int>(seconds * 60);
        for (int i = 0; i < frames; ++i) {
            env.runFrames(1);
            checkCache();
        }
    }
    static void checkCache() {
        if (fw::G::frame().netClient) fw::G::NetClient().CheckCache();
    }

    template <class V>
    V* open(const std::string& path, const fw::EventArgs& args = {}) {
        views.push_back(fw::G::app().createView(path, args));
        scene->addChild(views.back());
        return static_cast<V*>(views.back().get());
    }

    static fw::BaseDataMgr& base() { return fw::G::BaseDataMgr(); }
    template <class M>
    static M& mgr() {
        return fw::G::MainGame().get<M>();
    }

    // ---- the player's world
    template <class F>
    auto inWorld(F fn) {
        return model->transact(fn);
    }
    void pay(world::Currency c, std::int64_t amount) {
        inWorld([&](world::Tx& tx) { world::wallet::pay(tx, uid, c, amount, 0); });
    }
    std::int64_t balance(world::Currency c) {
        return inWorld([&](world::Tx& tx) { return world::wallet::balance(tx, uid, c); });
    }
    void setTotal(const std::string& counter, std::int64_t value) {
        inWorld([&](world::Tx& tx) {
            world::progress::setTotal(tx, world::Owner::player(uid), counter, value);
        });
    }

    std::shared_ptr<world::World> model = std::make_shared<world::World>();
    fwtest::TestEnv env;
    standin::game::GameServer server;
    standin::web::WebService service;
    eng::ScenePtr scene;
    std::vector<fw::ViewPtr> views;
    std::vector<fw::Subscription> subs;
    std::uint64_t uid = 0;
};

}  // namespace cashscreens
