// The base record's manager against the stand-in game server over loopback TCP: the login,
// the records of the key-value store and the server resources, and the pushed notices.
#include <gtest/gtest.h>

#include "G.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/MarqueeData.h"
#include "app/network/NetClient.h"
#include "app/network/NetTestSupport.h"
#include "engine/net/NativeConnection.h"
#include "engine/scene/Scene.h"
#include "standin/game/GameServer.h"
#include "standin/game/NoticeBoard.h"
#include "standin/world/Accounts.h"
#include "support/BaseDataLinks.h"
#include "support/TestEnv.h"

namespace {

using eng::Json;
using fw::NetReply;
using standin::game::GameServer;

// What the socket client hands to the rest of the client goes to the manager under test,
// and its pushed notices to the marquee.
class ManagerLinks : public fwtest::BaseDataLinks {
  public:
    using BaseDataLinks::BaseDataLinks;
    void addSystemMsg(const Json& n) override { fw::MarqueeData::addSystemMsg(n); }
};

class RecordsOverLoopback : public ::testing::Test {
  protected:
    RecordsOverLoopback() {
        fw::G::resetProcessForTests();
        env.director().runWithScene(eng::Scene::create());
        server.attach();
        base = std::make_unique<fw::BaseDataMgr>();
        // The lambda reads net when a request is sent, not now, so the link can be set before
        // connect() and still works after a later connect() replaces the client.
        base->links().send = [this](std::string_view group, std::string_view cmd, const Json& req,
                                    fw::BaseDataMgr::ReplyFn done) {
            return net->SendData(group, cmd, req, std::move(done));
        };
        // Type 2 has a single kind, 101, already unlocked, and other types have none. The unlock
        // state that the first test expects for (2, 101) starts from here.
        base->links().kindsOfType = [](int type) {
            return type == 2 ? Json::array({{{"id", 101}, {"isUnlock", 1}}}) : Json::array();
        };
        connect();
    }
    // The marquee's notices and other process-wide state outlive a fixture, so they are cleared on
    // both sides of a test.
    ~RecordsOverLoopback() override { fw::G::resetProcessForTests(); }

    void connect() {
        net = std::make_unique<fw::NetClient>(eng::NativeConnection::create(),
                                              std::make_unique<ManagerLinks>(*base));
    }

    template <class Pred>
    bool pumpUntil(Pred done) {
        return fwtest::pumpUntil(env, *net, done);
    }

    // Logs in as the one stand-in player and applies the reply as the login road does.
    void login() {
        // ASSERT_TRUE leaves only this helper. A failed login marks the test as failed, but the
        // body that called it still runs on.
        auto got = fwtest::loopbackLogin(env, *net, server.host(), server.port());
        ASSERT_TRUE(got && got->data);
        // The manager is reused across logins, so the reset must come before loginData. Otherwise
        // values left from the earlier login could pass for ones read back from the server.
        base->reset();
        base->loginData(*got->data);
        settle();
    }

    // Waits until every request has been answered.
    void settle() {
        ASSERT_TRUE(pumpUntil([&] { return net->waitingCount() == 0; }));
    }

    // Turns the callback into a return value by pumping until the reply arrives. If the wait gives
    // up, the test is marked as failed and an empty NetReply is returned.
    NetReply request(const char* group, const char* name, const Json& data) {
        std::optional<NetReply> got;
        net->SendData(group, name, data, [&](const NetReply& r) { got = r; });
        EXPECT_TRUE(pumpUntil([&] { return got.has_value(); }));
        return got.value_or(NetReply{});
    }
    // A record's key is its name followed directly by the uid, so login() must have run first.
    NetReply download(const std::string& name) {
        return request("data", "download", {{"key", name + std::to_string(base->uid())}});
    }
    NetReply resource(const std::string& name) {
        return request("auth", "resources", {{"filename", name}});
    }
    // The post-login reads of the base record's manager.
    void loginReads() {
        base->setParkLevel(download("parkLevel"));
        base->setGoldCoin(download("goldCoin"));
        base->setParkManageConfig(resource("parkManage.json"));
        base->setLimitAdvConfig(resource("advConfig.json"));
        base->setadvWatchNumConfig(download("advWatchNum"));
    }
    // Adds one for each logged id that equals the upload command's. The log belongs to the server,
    // so the count carries on across a reconnect.
    std::size_t uploadsSeen() const {
        std::size_t n = 0;
        for (auto id : server.requestLog()) n += id == fw::cmd::get("data", "upload")->msg;
        return n;
    }

    // Members are destroyed in reverse order: the client goes first, while the manager its links
    // refer to and the server it talks to still exist.
    fwtest::TestEnv env;
    GameServer server;
    std::unique_ptr<fw::BaseDataMgr> base;
    std::unique_ptr<fw::NetClient> net;
};

TEST_F(RecordsOverLoopback, ANewPlayersDefaultsAreUploadedOnceAndReadBackAtTheNextLogin) {
    login();
    EXPECT_EQ(base->uid(), standin::world::accounts::kFirstUid);
    EXPECT_TRUE(base->isSynced());
    loginReads();
    EXPECT_EQ(base->goldCoin, 1000);
    EXPECT_EQ(*base->getSomeThingLevel(), (std::vector<int>{1, 1, 1, 1}));
    ASSERT_EQ(base->ParkManageData.size(), 4u);
    EXPECT_EQ(base->LimitAdvConfig["14"], 10);
    EXPECT_EQ(base->getUnlockState(2, 101), 1);
    EXPECT_EQ(uploadsSeen(), 1u);  // the first unlock list

    base->addGoldCoin(50);
    base->setSomeThingLevel(3, 2);
    // Both changes must be answered before the connection closes, or the second login could read
    // the old values.
    settle();

    // The next login reads everything back; the unlock list is not uploaded again.
    net->Close();
    connect();
    login();
    loginReads();
    EXPECT_EQ(base->goldCoin, 1050);
    EXPECT_EQ(base->getSomeThingLevel(3), 2);
    EXPECT_EQ(base->getUnlockState(2, 101), 1);
    // One upload for the first unlock list plus one each for the coins and the level; the second
    // login added none.
    EXPECT_EQ(uploadsSeen(), 3u);
}

TEST_F(RecordsOverLoopback, TheServerRefusesOtherPlayersKeysAndUnknownResources) {
    login();
    const std::string mine = std::to_string(base->uid());
    const std::string other = std::to_string(base->uid() + 1);
    // In order: another player's key, a key that ends in the right uid but has an extra digit
    // before it, a name without a uid, a uid without a name, and nothing at all.
    const std::vector<std::string> keys = {"goldCoin" + other, "goldCoin1" + mine, "goldCoin", mine,
                                           ""};
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        auto r = request("data", "download", {{"key", key}});
        EXPECT_TRUE(r.err && !r.data);
        std::string text = "{\"goldCoin\":1}";
        // stream_size matches the text, 14 bytes here, so the upload is well formed and the key is
        // what remains to be refused.
        r = request("data", "upload",
                    {{"key", key}, {"stream_size", text.size()}, {"stream", text}});
        EXPECT_TRUE(r.err);
    }
    // A path that climbs out, an absolute path, a name with one letter too many and an empty name
    // all have to give an error instead of a file.
    for (const char* name : {"../CMakeLists.txt", "/etc/passwd", "orders.jsonx", ""}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(resource(name).err);
    }
    for (const char* name : {"kefu.json", "little_redpack.json"}) {
        auto d = fw::records::readDownload(resource(name));
        EXPECT_TRUE(d.stored() && d.value.is_object()) << name;
    }
}

TEST_F(RecordsOverLoopback, PushedNoticesReachTheStoreAndShowByTheRunningClock) {
    login();
    standin::game::NoticeBoard board(server);
    const double now = base->getServerTime();
    // The first notice is already running and the second starts 60 later. Both must reach the
    // store, because the start time is checked when a notice is taken out and not when it arrives.
    board.post(1, now - 10, now + 3600, "今晚十点停服维护");
    board.post(2, now + 60, now + 3600, "later");
    env.clock().advance(1.1);
    ASSERT_TRUE(pumpUntil([] { return fw::MarqueeData::systemNotices().size() == 2; }));
    auto shown = fw::MarqueeData::popSystemMsg();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->content, "今晚十点停服维护");
    // A second pop gives notice 1 again, so popping does not use up a notice that is still
    // running.
    EXPECT_EQ(fw::MarqueeData::popSystemMsg()->id, 1u);  // the other has not started
}

}  // namespace
