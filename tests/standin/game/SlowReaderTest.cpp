// The game server under clients that send and do not read: the answers it holds for one
// stay within its bound while its further requests wait in its socket, other players are
// served meanwhile, and every request is answered in order once the client reads; a client
// that lets pushes pile up past the limit is closed; the logs of requests and web calls
// keep the latest.
#include <gtest/gtest.h>

#include <algorithm>

#include "RawGameClient.h"
#include "support/StandinWorld.h"

namespace {

using eng::Json;
using standin::game::Session;
using standintest::RawGameClient;

class SlowReader : public fwtest::StandinWorld {
  protected:
    // A raw client logged in as `openid`, and its session.
    Session* rawLogin(RawGameClient& raw, const std::string& openid) {
        Json record = fwtest::loginRecord(server.port());
        record["openid"] = record["unionid"] = openid;
        raw.queue("auth", "login", record, 1);
        Session* session = nullptr;
        EXPECT_TRUE(env.waitUntil([&] {
            raw.write();
            raw.read();
            for (const auto& s : server.sessions()) {
                if (s->isOpen() && s->uid() && s.get() != otherSession) session = s.get();
            }
            return session != nullptr;
        }));
        return session;
    }
    std::size_t answered(std::uint32_t msgId) const {
        const auto& log = server.requestLog();
        return static_cast<std::size_t>(std::count(log.begin(), log.end(), msgId));
    }

    Player other = login("other");
    Session* otherSession = server.lastSession();
};

TEST_F(SlowReader, HoldsNoMoreThanItsBoundForAClientThatDoesNotReadAndLosesNothing) {
    RawGameClient slow(server.port(), 4096);
    Session* session = rawLogin(slow, "slow");
    ASSERT_NE(session, nullptr);
    const std::string key = "big" + std::to_string(*session->uid());
    const std::string stream(256 * 1024, 'x');
    slow.queue("data", "upload", {{"key", key}, {"stream_size", stream.size()}, {"stream", stream}},
               2);
    constexpr std::uint32_t kFirstTag = 10, kDownloads = 100;
    for (std::uint32_t i = 0; i < kDownloads; ++i)
        slow.queue("data", "download", {{"key", key}}, kFirstTag + i);

    // The client writes what its socket takes and reads nothing: the server stops taking
    // its requests once their answers back up.
    ASSERT_TRUE(env.waitUntil([&] {
        slow.write();
        return !session->reading();
    }));
    const std::size_t oneAnswer = stream.size() + 64;
    EXPECT_LE(session->queuedBytes(), Session::kQueueHigh + oneAnswer);
    const std::uint32_t download = fw::cmd::get("data", "download")->msg;
    EXPECT_LT(answered(download), kDownloads) << "the rest wait in the client's socket";
    EXPECT_TRUE(succeeded(request(other, "auth", "update"))) << "another player is served";
    EXPECT_FALSE(session->reading());

    // Once the client reads, every request is answered, in order, with the whole record.
    std::vector<std::uint32_t> tags;
    ASSERT_TRUE(env.waitUntil([&] {
        slow.write();
        for (const eng::Frame& f : slow.read()) {
            if (f.msgId != download) continue;
            tags.push_back(f.tag);
            EXPECT_GT(f.payload.getSize(), stream.size()) << f.tag;
        }
        return tags.size() == kDownloads;
    }));
    for (std::uint32_t i = 0; i < kDownloads; ++i) EXPECT_EQ(tags[i], kFirstTag + i);
    EXPECT_TRUE(session->reading());
}

TEST_F(SlowReader, AClientThatLetsPushesPileUpPastTheLimitIsClosed) {
    RawGameClient deaf(server.port(), 4096);
    Session* session = rawLogin(deaf, "deaf");
    ASSERT_NE(session, nullptr);
    const eng::DataBuffer megabyte(std::vector<std::uint8_t>(1024 * 1024, 0));
    // What the sockets and the server together take before the limit: a few megabytes.
    for (int i = 0; i < 64 && session->isOpen(); ++i) {
        session->sendRaw(fw::cmd::get("auth", "update")->msg, 0, megabyte);
        env.runFrames(1);
    }
    EXPECT_FALSE(session->isOpen());
    EXPECT_TRUE(succeeded(request(other, "auth", "update")));
}

TEST_F(SlowReader, TheLogsOfRequestsAndWebCallsKeepOnlyTheLatest) {
    RawGameClient many(server.port());
    const std::size_t sent = standin::game::GameServer::kRequestLog + 50;
    for (std::size_t i = 0; i < sent; ++i) many.queue("data", "pass", Json::object(), 1);
    std::size_t replies = 0;
    ASSERT_TRUE(env.waitUntil([&] {
        many.write();
        replies += many.read().size();
        return replies == sent;  // each refused: there is no login
    }));
    EXPECT_EQ(server.requestLog().size(), standin::game::GameServer::kRequestLog);

    const std::size_t calls = standin::web::WebService::kCallLog + 5;
    for (std::size_t i = 0; i < calls; ++i) web("getmyhotval&userid=" + other.id());
    EXPECT_EQ(service.calls().size(), standin::web::WebService::kCallLog);
}

}  // namespace
