// The test clock waits for loopback traffic between the frame loop's own sockets: what
// counts as on its way (the pumps' counts, bytes unread, a connection not yet accepted),
// a reply read before the clock moves, and a dropped request whose time still runs.
#include <gtest/gtest.h>

#include <asio.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "app/network/RecordCodec.h"
#include "app/network/cmd.h"
#include "engine/base/Clock.h"
#include "engine/net/NativeConnection.h"
#include "engine/scene/Director.h"
#include "standin/game/GameServer.h"
#include "support/LoopbackTraffic.h"
#include "support/TestEnv.h"

namespace {

using asio::ip::tcp;

// A listener and a connection to it, accepted or not, none of them worked by a pump.
struct RawPair {
    RawPair() {
        listener.open(tcp::v4());
        listener.bind({asio::ip::make_address("127.0.0.1"), 0});
        listener.listen();
        client.connect(listener.local_endpoint());
    }
    void accept() { listener.accept(server); }
    static int fd(tcp::socket& s) { return s.native_handle(); }

    asio::io_context ctx;
    tcp::acceptor listener{ctx};
    tcp::socket client{ctx};
    tcp::socket server{ctx};
};

TEST(FrameLoopTraffic, IsOnItsWayUntilTheOtherEndOfTheFrameLoopHasReadIt) {
    RawPair pair;
    pair.accept();
    const int c = RawPair::fd(pair.client), s = RawPair::fd(pair.server);
    struct Case {
        const char* what;
        std::uint64_t clientSent, serverReceived;
        bool serverWatched;
        bool inFlight;
    } cases[] = {
        {"nothing sent", 0, 0, true, false},
        {"sent, not yet arrived", 13, 0, true, true},
        {"sent and read", 13, 13, true, false},
        {"sent to an end outside the frame loop", 13, 0, false, false},
    };
    for (const Case& k : cases) {
        eng::PumpWaits w;
        w.watch(c, true, false);
        w.moved(c, k.clientSent, 0);
        if (k.serverWatched) {
            w.watch(s, true, false);
            w.moved(s, 0, k.serverReceived);
        }
        EXPECT_EQ(fwtest::trafficInFlight(w), k.inFlight) << k.what;
    }

    // Bytes that arrived and wait to be read, whatever the counts say.
    asio::write(pair.client, asio::buffer("ping", 4));
    eng::PumpWaits w;
    w.watch(s, true, false);
    EXPECT_TRUE(fwtest::trafficInFlight(w));
    char buf[4];
    asio::read(pair.server, asio::buffer(buf));
    EXPECT_FALSE(fwtest::trafficInFlight(w));
}

TEST(FrameLoopTraffic, AConnectionToAListenerOfTheFrameLoopIsOnItsWayUntilAccepted) {
    RawPair pair;
    eng::PumpWaits w;
    w.watch(pair.listener.native_handle(), true, false);
    w.watch(RawPair::fd(pair.client), true, false);
    EXPECT_TRUE(fwtest::trafficInFlight(w));
    pair.accept();
    w.watch(RawPair::fd(pair.server), true, false);
    EXPECT_FALSE(fwtest::trafficInFlight(w));
}

// A connection to the stand-in game server whose pump runs first in every frame, so that
// a reply written by the server within a frame is still unread when the frame ends.
class ClockAndReplies : public ::testing::Test {
  protected:
    void SetUp() override {
        conn->setListener(
            {[this](int code) { connected = code; },
             [this](eng::ReceivedMessage&) { readAt.push_back(eng::clock().monotonic()); },
             {}});
        ASSERT_EQ(conn->Connect(server.host(), server.port()), 0);
        server.attach();
        ASSERT_TRUE(env.waitUntil([this] { return connected.has_value(); }));
        ASSERT_EQ(connected, 0);
        // Accepted, so that the next request is the only traffic.
        env.settle();
    }
    // A message id the stand-in answers with its error message.
    static constexpr std::uint32_t kUnknown = 0x7f7f0001;

    fwtest::TestEnv env;
    standin::game::GameServer server;
    std::unique_ptr<eng::NativeConnection> conn = eng::NativeConnection::create();
    std::optional<int> connected;
    std::vector<double> readAt;
};

TEST_F(ClockAndReplies, AReplyWrittenInAFrameIsReadBeforeTheClockMoves) {
    ASSERT_EQ(conn->SendData(kUnknown, eng::DataBuffer(), 1), 0);
    env.runFrames(1, 0.f);  // the stand-in answers after the client's pump has run
    const double before = env.clock().monotonic();
    env.runFrames(1);
    ASSERT_EQ(readAt.size(), 1u);
    EXPECT_EQ(readAt[0], before);
}

TEST_F(ClockAndReplies, ADroppedRequestLetsTheClockMoveOn) {
    const fw::CmdEntry* cmd = fw::cmd::get("minigame", "scratch_card");
    ASSERT_NE(cmd, nullptr);
    server.once(cmd->msg, standin::game::script::drop());
    const eng::DataBuffer request =
        cmd->client ? fw::codec::makeBuffer(cmd->client, eng::Json::object()) : eng::DataBuffer();
    ASSERT_EQ(conn->SendData(cmd->msg, request, 1), 0);
    const double before = env.clock().monotonic();
    env.runFor(6);
    EXPECT_GE(env.clock().monotonic() - before, 6 - 1e-6);
    EXPECT_TRUE(readAt.empty());
    EXPECT_EQ(server.requestLog().size(), 1u);
}

}  // namespace
