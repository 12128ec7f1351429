// The socket client's device-identity step against the stand-in web service, and the
// login that follows it against the stand-in game server, all over loopback.
#include <gtest/gtest.h>

#include "G.h"
#include "Loopback.h"
#include "app/network/DeviceIdentity.h"
#include "app/network/NetClient.h"
#include "app/network/NetTestSupport.h"
#include "app/network/WebGlobals.h"
#include "config/NetConfig.h"
#include "engine/net/NativeConnection.h"
#include "engine/scene/Scene.h"
#include "standin/game/GameServer.h"

namespace {

using fw::NetReply;
using standin::web::Fault;

// Runs the client against two loopback servers: the web service of the base fixture, which answers
// the identity step, and a game server, which counts the connections it accepts.
class DeviceStepLoopback : public fwtest::WebLoopback {
  protected:
    void SetUp() override {
        WebLoopback::SetUp();
        fw::G::resetProcessForTests();
        // The port is known only after WebLoopback::SetUp has started the service on port 0, so
        // the base call has to come first.
        fw::G::NetConfig().BaseWebUrl = service.baseUrl();
        env.director().runWithScene(eng::Scene::create());
        game.attach();
        auto l = std::make_unique<fwtest::RecordingLinks>();
        // The client takes ownership of the links, so this raw pointer is good only until TearDown
        // resets net.
        links = l.get();
        net = std::make_unique<fw::NetClient>(eng::NativeConnection::create(), std::move(l));
        fw::DeviceIdentity::install(*net);
    }
    void TearDown() override {
        // The client goes first, while the process state and the web service it works with are
        // still there.
        net.reset();
        fw::G::resetProcessForTests();
        WebLoopback::TearDown();
    }

    template <class Pred>
    bool pump(Pred done) {
        return fwtest::pumpUntil(env, *net, done);
    }
    void login() {
        eng::Json rec = fwtest::loginRecord(game.port());
        rec["host"] = game.host();
        rec["unionid"] = "union-7";
        net->Login(rec, [this](const NetReply& r) {
            reply = r;
            return true;
        });
    }

    standin::game::GameServer game;
    fwtest::RecordingLinks* links = nullptr;
    std::unique_ptr<fw::NetClient> net;
    std::optional<NetReply> reply;
};

TEST_F(DeviceStepLoopback, TheClientConnectsOnlyAfterTheWebServiceAnswered) {
    // One held answer freezes the step halfway. held() == 1 proves that the request arrived, and
    // the 50 frames after it give a premature connection time to show.
    service.fault("getdeviceriskpro", Fault::Slow, 1);
    login();
    ASSERT_TRUE(pump([&] { return service.held() == 1; }));
    settle(50);
    EXPECT_EQ(net->getNetState(), fw::NetState::Connecting);
    EXPECT_EQ(game.accepted(), 0u);

    service.release();
    ASSERT_TRUE(pump([&] { return reply.has_value(); }));
    ASSERT_TRUE(reply->data) << reply->status;
    EXPECT_EQ(net->getNetState(), fw::NetState::Logined);
    EXPECT_EQ(game.accepted(), 1u);

    auto calls = service.callsOf("getdeviceriskpro");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "POST");
    EXPECT_EQ(calls[0].param("userid"), "1");
    // The request carries "0" as mac because no id has been issued yet; the login record holds the
    // issued id once the step is over.
    EXPECT_EQ(calls[0].param("mac"), "0");
    EXPECT_EQ(calls[0].param("unionid"), "union-7");
    EXPECT_EQ(calls[0].body, fw::G::NetConfig().settings.desktopRiskSession);
    const auto& issued = fw::G::WebGlobals().AliYunDeviceId;
    ASSERT_TRUE(issued);
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(issued->rfind("dr", 0), 0u);
    EXPECT_EQ(net->getLogin()->at("mac"), *issued);
}

TEST_F(DeviceStepLoopback, AStepThatCannotBeAnsweredRefusesTheConnection) {
    service.fault("getdeviceriskpro", Fault::NotFound);
    std::optional<int> connectCode;
    net->Connect(game.host(), game.port(), [&](int code) {
        connectCode = code;
        return true;
    });
    ASSERT_TRUE(pump([&] { return connectCode.has_value(); }));
    EXPECT_EQ(*connectCode, 10051);
    // One Connect makes six requests before it gives up, and the fault, set without a count, meets
    // them all.
    EXPECT_EQ(service.countOf("getdeviceriskpro"), 6u);
    EXPECT_EQ(game.accepted(), 0u);
    ASSERT_EQ(links->boxes.size(), 1u);
    EXPECT_EQ(links->boxes[0].stopCode, 10051);
    EXPECT_EQ(net->isStopServer(), 10051);
}

TEST_F(DeviceStepLoopback, AnAnswerWithoutADeviceIdIsAFailure) {
    // The service answers with success but no id. That has to end in the same code 10051 as no
    // usable answer, and the login callback still has to be called.
    service.addAction("getdeviceriskpro",
                      [](const standin::web::WebCall&) { return standin::web::ok(); });
    login();
    ASSERT_TRUE(pump([&] { return reply.has_value(); }));
    EXPECT_FALSE(reply->data);
    EXPECT_EQ(reply->code, 10051);
    EXPECT_EQ(game.accepted(), 0u);
}

}  // namespace
