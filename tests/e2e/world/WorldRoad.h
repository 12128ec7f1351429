// The client of a test, headless, against the stand-in program on a data directory: both
// started (and started again) on the same directories, the client logged in to the lobby.
#pragma once

#include <gtest/gtest.h>

#include "G.h"
#include "app/cash/WithdrawWeb.h"
#include "app/login/LoginFrame.h"
#include "app/login/LoginScene.h"
#include "app/manager/AdsEvents.h"
#include "app/manager/AdsManager.h"
#include "app/manager/AdsTools.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/GDataMgr.h"
#include "app/manager/LandDataMgr.h"
#include "app/manager/LocalSettings.h"
#include "app/manager/OrderDataMgr.h"
#include "app/manager/WareDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/NetClient.h"
#include "app/network/NetLinks.h"
#include "app/network/NetTestSupport.h"
#include "app/public/Enumerations.h"
#include "app/table/PlantTable.h"
#include "config/NetConfig.h"
#include "engine/net/NativeConnection.h"
#include "engine/scene/Scene.h"
#include "mvc/AppBase.h"
#include "support/ClientFrame.h"
#include "support/LoginRoad.h"
#include "support/StandinProcess.h"
#include "support/TestEnv.h"

namespace worldroad {

using eng::Json;
namespace withdraw = fw::withdraw;

// The first view of type V in the tree under `node`.
template <class V>
V* findView(eng::Node* node) {
    if (!node) return nullptr;
    if (auto* v = dynamic_cast<V*>(node)) return v;
    for (const auto& c : node->getChildren()) {
        if (V* v = findView<V>(c.get())) return v;
    }
    return nullptr;
}

class WorldRoad : public ::testing::Test {
  protected:
    ~WorldRoad() override {
        fw::LoginFrame::resetForTests();
        fw::G::resetProcessForTests();
    }

    void startStandin() {
        standin = std::make_unique<fwtest::StandinProcess>(env.writable(),
                                                           std::vector<std::string>{"--seed", "7"});
        ASSERT_TRUE(standin->ready()) << standin->log();
    }
    // A new client process, as far as the test can make one: a new frame on the same
    // writable directory, pointed at the stand-in by its settings file.
    void startClient() {
        fwtest::startClientFrame(env);
        ASSERT_FALSE(fw::G::NetConfig().applySettingsFile(standin->endpoints()));
        fwtest::quietLoginRoad();
    }

    // Frames that do not move the clock (so that no reply times out while the other
    // program works), with the sockets, until `done` or the test environment's deadline.
    template <class Pred>
    bool pump(Pred done) {
        return fwtest::pumpUntil(env, fw::G::NetClient(), done);
    }

    bool loginToLobby() {
        auto view = fw::G::app().run(fw::LoginScene::kPath);
        if (!fwtest::playLogin(env, static_cast<fw::LoginScene&>(*view))) return false;
        env.runFor(0.5f);
        return fw::G::MainGame().isLobby;
    }

    // Both programs stop and start again on the same directories; the client logs in.
    bool restartBoth() {
        fw::G::NetClient().Close();
        env.runFrames(2);
        EXPECT_EQ(standin->stop(), 0);
        fw::G::resetProcessForTests();
        startStandin();
        startClient();
        return loginToLobby();
    }

    // The other player, on a socket client of their own, logged in under `openid` and `name`.
    void loginOther(const std::string& openid = "bob", const std::string& name = "鲍勃") {
        other = std::make_unique<fw::NetClient>(eng::NativeConnection::create(),
                                                std::make_unique<fwtest::RecordingLinks>());
        const Json addr = standin->endpoints()["ServerAddr"];
        Json record = fwtest::loginRecord(addr["port"].get<int>());
        record["host"] = addr["ip"];
        record["openid"] = record["unionid"] = openid;
        record["name"] = name;
        record["mac"] = "device-b";
        std::optional<fw::NetReply> got;
        other->Login(record, [&](const fw::NetReply& r) {
            got = r;
            return true;
        });
        ASSERT_TRUE(pump([&] {
            other->CheckCache();
            return got.has_value();
        }));
        ASSERT_TRUE(got->data) << "the other player logged in";
        otherUid = (*got->data)["updateData"]["uid"].get<std::int64_t>();
    }
    fw::NetReply otherSends(const std::string& group, const std::string& cmd, const Json& data) {
        std::optional<fw::NetReply> got;
        other->SendData(group, cmd, data, [&](const fw::NetReply& r) { got = r; });
        EXPECT_TRUE(pump([&] {
            other->CheckCache();
            return got.has_value();
        }));
        return got.value_or(fw::NetReply{});
    }
    template <class M>
    static M& mgr() {
        return fw::G::MainGame().get<M>();
    }
    static fw::BaseDataMgr& base() { return mgr<fw::BaseDataMgr>(); }

    // The server's base record now.
    Json serverRecord() {
        std::optional<Json> got;
        fw::G::NetClient().SendData("auth", "update", Json::object(),
                                    [&](const fw::NetReply& r) { got = r.data.value_or(Json()); });
        EXPECT_TRUE(pump([&] { return got.has_value(); }));
        return got.value_or(Json());
    }
    fw::withdraw::Reply web(const std::string& url) {
        std::optional<fw::withdraw::Reply> got;
        fw::withdraw::get(url, [&](const fw::withdraw::Reply& r) { got = r; });
        EXPECT_TRUE(pump([&] { return got.has_value(); }));
        return got.value_or(fw::withdraw::Reply{});
    }
    // Which kind grows in which plot of the field (the countdowns move with time).
    static Json field() {
        Json plots = Json::array();
        if (const auto* row = mgr<fw::LandDataMgr>().getLandDataByType(fw::EC_plantType::plants)) {
            for (const auto& p : *row) plots.push_back({p.plantId.value_or(0), p.isEmpty});
        }
        return plots;
    }

    fwtest::TestEnv env;
    std::unique_ptr<fwtest::StandinProcess> standin;
    std::unique_ptr<fw::NetClient> other;
    std::int64_t otherUid = 0;
};

}  // namespace worldroad
