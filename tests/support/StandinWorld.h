// The stand-in's game server and web service on one world in this process, on loopback
// ports the system picks, with socket clients logged in as players of it: for tests of
// what the stand-in answers, through the client's own socket client and web transport.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/network/NetClient.h"
#include "app/network/NetTestSupport.h"
#include "app/network/WebRequest.h"
#include "engine/net/NativeConnection.h"
#include "engine/scene/Scene.h"
#include "standin/game/GameServer.h"
#include "standin/web/WebService.h"
#include "support/TestEnv.h"

namespace fwtest {

class StandinWorld : public ::testing::Test {
  protected:
    struct Player {
        std::unique_ptr<fw::NetClient> net;
        std::uint64_t uid = 0;
        std::string id() const { return std::to_string(uid); }
    };

    StandinWorld() : server({{0}, true, model}), service(model) {
        env.director().runWithScene(eng::Scene::create());
        server.attach();
        EXPECT_TRUE(service.start(0));
        env.awaitWebAnswers([this] { return service.held(); });
    }
    ~StandinWorld() override { service.stop(); }

    // A socket client logged in as the WeChat user `openid` on the device `mac`, at the
    // fixture's game server or at `at`.
    Player login(const std::string& openid, const std::string& mac = "device",
                 standin::game::GameServer* at = nullptr) {
        standin::game::GameServer& to = at ? *at : server;
        Player p;
        p.net = std::make_unique<fw::NetClient>(eng::NativeConnection::create(),
                                                std::make_unique<RecordingLinks>());
        eng::Json record = loginRecord(to.port());
        record["host"] = to.host();
        record["openid"] = openid;
        record["unionid"] = openid;
        record["mac"] = mac;
        std::optional<fw::NetReply> got;
        p.net->Login(record, [&](const fw::NetReply& r) {
            got = r;
            return true;
        });
        EXPECT_TRUE(pumpUntil(env, *p.net, [&] { return got.has_value(); }));
        if (got && got->data) p.uid = (*got->data)["updateData"]["uid"].get<std::uint64_t>();
        return p;
    }
    fw::NetReply request(Player& p, const std::string& group, const std::string& name,
                         const eng::Json& data = eng::Json::object()) {
        std::optional<fw::NetReply> got;
        p.net->SendData(group, name, data, [&](const fw::NetReply& r) { got = r; });
        EXPECT_TRUE(pumpUntil(env, *p.net, [&] { return got.has_value(); }));
        return got.value_or(fw::NetReply{});
    }
    static bool succeeded(const fw::NetReply& r) { return r.data && !r.err && !r.socket; }
    static std::int64_t errorOf(const fw::NetReply& r) { return r.errCode().value_or(0); }

    // A web call of the service ("action&key=value...", or a path of its host such as
    // "/sns/userinfo?..."), POSTing `body` when given; the decoded reply, or null.
    eng::Json web(const std::string& actionAndKeys, const std::optional<std::string>& body = {}) {
        auto record = std::make_shared<fw::WebRequest>();
        record->url =
            (actionAndKeys.rfind('/', 0) == 0 ? service.host() : service.baseUrl()) + actionAndKeys;
        if (body) {
            record->method = "POST";
            record->request = *body;
        }
        bool done = false;
        record->callback = [&](fw::WebRequest&) { done = true; };
        fw::web::HttpRequest(record);
        EXPECT_TRUE(env.waitUntil([&] { return done; })) << actionAndKeys;
        return record->response.value_or(eng::Json());
    }

    // The world behind both servers.
    std::shared_ptr<standin::world::World> model = std::make_shared<standin::world::World>();
    TestEnv env;
    standin::game::GameServer server;
    standin::web::WebService service;
};

}  // namespace fwtest
