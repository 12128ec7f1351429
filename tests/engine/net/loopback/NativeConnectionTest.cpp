// The TCP connection against a raw loopback peer, pumped from the frame loop.
#include <gtest/gtest.h>

#include <asio.hpp>

#include "engine/net/Framing.h"
#include "engine/net/HostCheck.h"
#include "engine/net/NativeConnection.h"
#include "engine/net/SocketCodes.h"
#include "support/TestEnv.h"

namespace eng {
namespace {

// A peer that accepts one connection and reads and writes without waiting.
class RawPeer {
  public:
    RawPeer() {
        acceptor_.open(asio::ip::tcp::v4());
        // Port 0 lets the system choose a free one, which port() reads back for the client.
        acceptor_.bind({asio::ip::make_address("127.0.0.1"), 0});
        acceptor_.listen();
        acceptor_.non_blocking(true);
    }
    int port() const { return acceptor_.local_endpoint().port(); }
    // Can be called on every pass: it returns false while nobody has connected and true once a
    // connection is held. After close() the socket is no longer open, so the next call takes a new
    // connection.
    bool accept() {
        if (peer_.is_open()) return true;
        asio::error_code ec;
        acceptor_.accept(peer_, ec);
        if (!ec) peer_.non_blocking(true);
        return !ec;
    }
    // No error code is passed, so a failed write throws.
    void send(const std::vector<std::uint8_t>& bytes) { asio::write(peer_, asio::buffer(bytes)); }
    void sendFrame(std::uint32_t id, std::uint32_t tag, std::vector<std::uint8_t> payload = {}) {
        send(encodeFrame(id, tag, payload.data(), payload.size()));
    }
    // Makes one read of at most 4096 bytes. Having nothing to read, like any other error, gives an
    // empty list, so callers poll. A frame cut off by the end of a read stays in reader_ for the
    // next call.
    std::vector<Frame> frames() {
        std::uint8_t buf[4096];
        asio::error_code ec;
        std::size_t n = peer_.read_some(asio::buffer(buf), ec);
        std::vector<Frame> out;
        if (!ec) reader_.feed(buf, n, [&](Frame&& f) { out.push_back(std::move(f)); });
        return out;
    }
    void close() { peer_.close(); }

  private:
    asio::io_context ctx_;
    asio::ip::tcp::acceptor acceptor_{ctx_};
    asio::ip::tcp::socket peer_{ctx_};
    FrameReader reader_;
};

// Keeps every callback in order instead of the latest one, so comparing a whole vector also proves
// that nothing was reported twice. The callbacks capture this, so the recorder must stay where it
// is while they are in use.
struct Recorder {
    std::vector<int> connected, closed;
    std::vector<ReceivedMessage> received;
    NativeConnection::Listener listener() {
        return {[this](int c) { connected.push_back(c); },
                [this](ReceivedMessage& m) { received.push_back(std::move(m)); },
                [this](int c) { closed.push_back(c); }};
    }
};

class NativeConnectionTest : public ::testing::Test {
  protected:
    // By the time this body runs all members exist, so rec can be used although it is declared
    // after conn.
    NativeConnectionTest() { conn->setListener(rec.listener()); }

    // Runs frames (without moving the clock) until `done` holds.
    template <class Pred>
    bool pumpUntil(Pred done) {
        return env.waitUntil([&] {
            peer.accept();
            return done();
        });
    }

    // Waits for both ends, because the system can complete a connection before the peer has
    // accepted it. The check on Connect is an EXPECT since a fatal assertion cannot be used in a
    // function that returns a value.
    bool connect() {
        EXPECT_EQ(conn->Connect("127.0.0.1", peer.port()), 0);
        return pumpUntil([&] { return !rec.connected.empty() && peer.accept(); });
    }

    fwtest::TestEnv env;
    RawPeer peer;
    std::unique_ptr<NativeConnection> conn = NativeConnection::create();
    Recorder rec;
};

TEST_F(NativeConnectionTest, ExchangesFramedMessagesBothWays) {
    ASSERT_TRUE(connect());
    EXPECT_EQ(rec.connected, std::vector<int>{0});

    DataBuffer payload(3);
    payload.setString8(0, 3, std::string("abc"));
    ASSERT_EQ(conn->SendData(0x00010002, payload, 7), 0);
    std::vector<Frame> got;
    ASSERT_TRUE(pumpUntil([&] {
        auto f = peer.frames();
        got.insert(got.end(), std::make_move_iterator(f.begin()), std::make_move_iterator(f.end()));
        return !got.empty();
    }));
    EXPECT_EQ(got[0].msgId, 0x00010002u);
    EXPECT_EQ(got[0].tag, 7u);
    EXPECT_EQ(got[0].payload.getString8(0, 3), "abc");

    // The server's error id arrives with code 666 and other ids with 200, as the next message
    // shows. The tag 7 is that of the request, and the bytes 1, 0, 0, 0 read as the number 1.
    peer.sendFrame(kServerErrorMessageId, 7, {1, 0, 0, 0});
    peer.sendFrame(0x00040001, 0);
    ASSERT_TRUE(pumpUntil([&] { return rec.received.size() == 2; }));
    EXPECT_EQ(rec.received[0].code, 666);
    EXPECT_EQ(rec.received[0].tag, 7u);
    EXPECT_EQ(rec.received[0].buffer.getUInt32(0), 1u);
    EXPECT_EQ(rec.received[1].code, 200);
    EXPECT_EQ(rec.received[1].tag, 0u);  // a push
}

TEST_F(NativeConnectionTest, AHostTheCheckRefusesIsNeverLookedUp) {
    // A check of the case's own, that refuses without failing the test.
    const net::HostCheck previous = net::setHostCheck(
        [](const std::string& host) { return net::isLoopbackHost(host) ? "" : "outside"; });
    const int code = conn->Connect("game.fernwhistle.example", 12231);
    // Restored before any assertion, and also before connect() below, which then runs under the
    // usual check.
    net::setHostCheck(previous);
    EXPECT_EQ(code, socketcode::kNetUnreachable);
    // Two frames without time give a late callback the chance to appear. The refusal is told by
    // the return value alone.
    env.runFrames(2, 0.f);
    EXPECT_TRUE(rec.connected.empty()) << "a refused attempt reports nothing";
    EXPECT_TRUE(connect()) << "and the connection can still be used";
}

TEST_F(NativeConnectionTest, APeerThatHangsUpEndsTheConnection) {
    ASSERT_TRUE(connect());
    peer.close();
    ASSERT_TRUE(pumpUntil([&] { return !rec.closed.empty(); }));
    EXPECT_EQ(rec.closed, std::vector<int>{socketcode::kConnReset});
    // Once the loss has been reported, a send is turned down by its return value.
    EXPECT_EQ(conn->SendData(1, DataBuffer(), 1), socketcode::kNotConnected);
}

TEST_F(NativeConnectionTest, AnOversizedFrameClosesWithAProtocolError) {
    ASSERT_TRUE(connect());
    // Only a header is sent. Its length is one above the limit, so the connection must close
    // without waiting for a payload.
    std::vector<std::uint8_t> head(kFrameHeaderSize);
    writeFrameHeader(head.data(), {kMaxPayload + 1, 0x00020002, 1});
    peer.send(head);
    ASSERT_TRUE(pumpUntil([&] { return !rec.closed.empty(); }));
    EXPECT_EQ(rec.closed, std::vector<int>{socketcode::kProtocol});
    EXPECT_TRUE(rec.received.empty());
}

TEST_F(NativeConnectionTest, CloseReportsThroughTheOneCallbackOfWhatItEnded) {
    // During an attempt: onConnected, not onClosed.
    ASSERT_EQ(conn->Connect("127.0.0.1", peer.port()), 0);
    // No frame has run since Connect, so the attempt is still open when it is closed.
    conn->Close();
    EXPECT_TRUE(rec.connected.empty());  // never from inside the call
    ASSERT_TRUE(pumpUntil([&] { return !rec.connected.empty(); }));
    EXPECT_EQ(rec.connected, std::vector<int>{socketcode::kInterrupted});
    EXPECT_TRUE(rec.closed.empty());

    // An open connection: onClosed with 0.
    rec.connected.clear();
    ASSERT_TRUE(connect());
    conn->Close();
    ASSERT_TRUE(pumpUntil([&] { return !rec.closed.empty(); }));
    EXPECT_EQ(rec.closed, std::vector<int>{0});
    EXPECT_EQ(rec.connected, std::vector<int>{0});
}

TEST_F(NativeConnectionTest, ARefusedAttemptReportsItsCode) {
    int port = 0;
    {
        // The peer lives just long enough to obtain a port. Leaving the block closes its listener,
        // so the attempt below finds nobody there.
        RawPeer gone;
        port = gone.port();
    }
    ASSERT_EQ(conn->Connect("127.0.0.1", port), 0);
    ASSERT_TRUE(pumpUntil([&] { return !rec.connected.empty(); }));
    EXPECT_EQ(rec.connected, std::vector<int>{socketcode::kRefused});
    // Port 0 cannot be connected to and is refused by the return value, with no attempt started.
    EXPECT_EQ(conn->Connect("127.0.0.1", 0), socketcode::kAddressNotAvailable);
}

TEST_F(NativeConnectionTest, SendsAreRefusedBeyondTheFrameLimit) {
    ASSERT_TRUE(connect());
    EXPECT_EQ(conn->SendData(1, DataBuffer(kMaxPayload + 1), 1), socketcode::kMessageSize);
    // Being told that it is already connected shows that the oversized send did not close the
    // connection.
    EXPECT_EQ(conn->Connect("127.0.0.1", peer.port()), socketcode::kAlready);
}

TEST_F(NativeConnectionTest, AMessageArrivingBetweenFramesIsDeliveredBeforeTheNextFrame) {
    ASSERT_TRUE(connect());
    const auto frames = env.director().getTotalFrames();
    peer.sendFrame(0x00040001, 3, {9});
    // A wait may end before the whole message has been read, so it is repeated, up to 100 times.
    for (int i = 0; i < 100 && rec.received.empty(); ++i) {
        ASSERT_TRUE(env.director().waitForPumps(5.0));
    }
    ASSERT_EQ(rec.received.size(), 1u);
    EXPECT_EQ(rec.received[0].tag, 3u);
    // And what is sent between frames goes out at once.
    ASSERT_EQ(conn->SendData(0x00010002, DataBuffer(2), 4), 0);
    std::vector<Frame> got;
    for (int i = 0; i < 100 && got.empty(); ++i) {
        // The peer's socket belongs to no pump, so bytes reaching it do not end the wait. Short
        // waits alternate with reads of the peer, and running out of time is normal here, which is
        // why the result is ignored.
        env.director().waitForPumps(0.01);
        got = peer.frames();
    }
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].tag, 4u);
    EXPECT_EQ(env.director().getTotalFrames(), frames);
}

}  // namespace
}  // namespace eng
