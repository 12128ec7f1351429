// What players may do to one another on the stand-in: a gift is props the sender holds,
// given to a friend and taken in the same go; a lone new player finds, asks and visits the
// world's made-up players; and the web's private actions serve a player only to a call from
// the address of that player's game login.
#include <gtest/gtest.h>

#include <asio.hpp>
#include <set>

#include "app/tools/Formatting.h"
#include "standin/world/Accounts.h"
#include "standin/world/Friends.h"
#include "standin/world/MadeUp.h"
#include "standin/world/Social.h"
#include "support/StandinWorld.h"

namespace {

using eng::Json;
namespace world = standin::world;

constexpr int kProp = 2;
constexpr std::int64_t kHerbicide = 400, kInsecticide = 500;

class SocialRules : public fwtest::StandinWorld {
  protected:
    SocialRules() : alice(login("alice", "device-a")), bob(login("bob", "device-b")) {}

    // The gift's error code, or 0 when it was sent.
    std::int64_t give(Player& from, std::uint64_t to, int type, std::int64_t item,
                      std::int64_t count) {
        const fw::NetReply r = request(
            from, "person", "send_mail",
            {{"to_userid", to}, {"item_type", type}, {"item_id", item}, {"item_count", count}});
        if (r.data) {
            EXPECT_EQ((*r.data)["result"], 0);
        }
        return errorOf(r);
    }
    // The mail `to` holds from `from`.
    std::vector<world::Mail> mailFrom(const Player& to, const Player& from) {
        std::vector<world::Mail> out;
        model->transact([&](world::Tx& tx) {
            for (const auto& m : world::social::mailOf(tx, to.uid))
                if (m.from == from.uid) out.push_back(m);
        });
        return out;
    }
    // Opens the player's mail of that item (the farm's welcome gifts among them).
    void receive(Player& p, std::int64_t item) {
        const Json mailbox = web("getmyemaillist&userid=" + p.id());
        for (const Json& m : mailbox["data"]["EmailList"]) {
            if (m["tool_type"] == item && m["n_status"] == 0) {
                ASSERT_TRUE(succeeded(request(p, "person", "recv_mail", {{"gid", m["eid"]}})));
            }
        }
    }
    void befriend(const Player& a, const Player& b) {
        model->transact([&](world::Tx& tx) { world::friends::befriend(tx, a.uid, b.uid); });
    }

    Player alice, bob;
};

TEST_F(SocialRules, AGiftIsPropsTheSenderHoldsGivenToAFriendAndTakenAtOnce) {
    receive(alice, kHerbicide);  // the welcome gifts' five herbicide
    EXPECT_EQ(give(alice, bob.uid, kProp, kHerbicide, 1), 0xc4) << "not friends";
    befriend(alice, bob);
    struct Case {
        const char* what;
        std::uint64_t to;
        int type;
        std::int64_t item, count, code;
    };
    const std::vector<Case> refused = {
        {"nobody", 999999, kProp, kHerbicide, 1, 0xc0},
        {"oneself", alice.uid, kProp, kHerbicide, 1, 0xc0},
        {"manor cash", bob.uid, 0, 0, 15000, 0x44},
        {"an invitation envelope as a prop", bob.uid, kProp, 9, 3000, 0x44},
        {"none", bob.uid, kProp, kHerbicide, 0, 0x44},
        {"more than she holds", bob.uid, kProp, kHerbicide, 6, 0xc5},
        {"a prop she never got", bob.uid, kProp, kInsecticide, 1, 0xc5},
        {"a million herbicide", bob.uid, kProp, kHerbicide, 1'000'000, 0xc5},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(give(alice, c.to, c.type, c.item, c.count), c.code) << c.what;
    }
    EXPECT_TRUE(mailFrom(bob, alice).empty()) << "nothing was sent";

    // All she holds goes, once.
    EXPECT_EQ(give(alice, bob.uid, kProp, kHerbicide, 5), 0);
    EXPECT_EQ(give(alice, bob.uid, kProp, kHerbicide, 1), 0xc5);
    const auto got = mailFrom(bob, alice);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].itemType, kHerbicide);
    EXPECT_EQ(got[0].itemCount, 5);

    // Received, it is his to give on; given back, hers again.
    EXPECT_EQ(give(bob, alice.uid, kProp, kHerbicide, 1), 0xc5) << "not yet received";
    const fw::NetReply opened = request(bob, "person", "recv_mail", {{"gid", got[0].gid}});
    ASSERT_TRUE(succeeded(opened));
    EXPECT_EQ((*opened.data)["count"], 5);
    EXPECT_EQ(give(bob, alice.uid, kProp, kHerbicide, 2), 0);
    ASSERT_EQ(mailFrom(alice, bob).size(), 1u);
    EXPECT_TRUE(
        succeeded(request(alice, "person", "recv_mail", {{"gid", mailFrom(alice, bob)[0].gid}})));
    EXPECT_EQ(give(alice, bob.uid, kProp, kHerbicide, 2), 0);
}

TEST_F(SocialRules, AGiftRefusedForTheDayTakesNothing) {
    receive(alice, kHerbicide);
    befriend(alice, bob);
    model->transact([&](world::Tx& tx) {
        world::progress::addToday(tx, world::Owner::player(alice.uid), "person.gifts", 10);
    });
    EXPECT_EQ(give(alice, bob.uid, kProp, kHerbicide, 5), 0xa0) << "the day's ten gifts";
    EXPECT_TRUE(mailFrom(bob, alice).empty());
    env.clock().advance(86400);
    EXPECT_EQ(give(alice, bob.uid, kProp, kHerbicide, 5), 0) << "all five were still hers";
}

TEST_F(SocialRules, ANewPlayerFindsAsksAndVisitsAMadeUpPlayer) {
    const fw::NetReply recommended = request(alice, "friends", "recommend_list");
    ASSERT_TRUE(succeeded(recommended));
    ASSERT_FALSE(recommended.datas->empty());
    std::uint64_t madeUp = 0;
    for (const Json& r : *recommended.datas) {
        if (world::madeup::isMadeUp(r["uid"].get<std::uint64_t>())) madeUp = r["uid"];
    }
    ASSERT_NE(madeUp, 0u) << "made-up players are recommended";

    const fw::NetReply found = request(alice, "friends", "search", {{"uid", madeUp}});
    ASSERT_TRUE(succeeded(found));
    EXPECT_EQ((*found.data)["info"]["action"], 0);
    EXPECT_FALSE((*found.data)["info"]["name"].get<std::string>().empty());

    // Asked, the made-up player agrees at once.
    ASSERT_TRUE(succeeded(request(alice, "friends", "apply_friend", {{"uid", madeUp}})));
    EXPECT_EQ((*request(alice, "friends", "friend_count").data)["count"], 1);
    const fw::NetReply list =
        request(alice, "friends", "friend_list", {{"start_pos", 0}, {"count", 10}});
    ASSERT_EQ(list.datas->size(), 1u);
    EXPECT_EQ((*list.datas)[0]["uid"], madeUp);

    // The farm, the next farm and a stranger to visit are there for her alone.
    const fw::NetReply farm = request(alice, "friends", "orchard_info", {{"fid", madeUp}});
    ASSERT_TRUE(succeeded(farm));
    EXPECT_EQ((*farm.data)["name"], (*found.data)["info"]["name"]);
    const fw::NetReply next = request(alice, "friends", "change_orchard", {{"fid", madeUp}});
    ASSERT_TRUE(succeeded(next));
    EXPECT_NE((*next.data)["fid"], alice.uid);
    EXPECT_NE((*next.data)["fid"], madeUp);
    const fw::NetReply stranger = request(alice, "friends", "recommend_stranger");
    ASSERT_TRUE(succeeded(stranger));
    EXPECT_NE((*stranger.data)["uid"], 0);
    EXPECT_NE((*stranger.data)["uid"], madeUp) << "a friend is no stranger";

    // The players the ranking shows are ones she can find.
    const Json board = web("getscoreranklist&userid=" + alice.id() + "&type=0");
    ASSERT_GT(board["data"]["RankList"].size(), 100u);
    const Json& ranked = board["data"]["RankList"][1];
    const fw::NetReply byRank = request(alice, "friends", "search", {{"uid", ranked["uid"]}});
    ASSERT_TRUE(succeeded(byRank));
    EXPECT_EQ((*byRank.data)["info"]["name"], ranked["nick_name"]);
}

TEST_F(SocialRules, MadeUpPlayersAreTheWorldsOwnAndToldApartOnEveryScreen) {
    std::vector<std::uint64_t> uids;
    std::set<std::string> shown;
    model->transact([&](world::Tx& tx) {
        uids = world::madeup::players(tx);
        for (std::uint64_t uid : uids) {
            const auto a = world::accounts::find(tx, uid);
            ASSERT_TRUE(a);
            // The narrowest cut of a name: the visit screen's five units.
            shown.insert(fw::tools::subString(a->name, 5));
        }
    });
    EXPECT_EQ(uids.size(), static_cast<std::size_t>(world::madeup::kPlayers));
    EXPECT_EQ(shown.size(), uids.size()) << "two names look alike";
    EXPECT_LT(uids.back(), world::accounts::kFirstUid);

    // The same seed makes the same players; a new player still gets a player's uid.
    world::World again;
    again.transact([&](world::Tx& tx) {
        EXPECT_EQ(world::madeup::players(tx), uids);
        EXPECT_GE(world::accounts::create(tx, {"late"}), world::accounts::kFirstUid);
        EXPECT_EQ(world::accounts::count(tx), 1);
    });
}

// A GET of the web service from a local address of the test's choosing; the reply's code.
std::int64_t webCodeFrom(const std::string& source, int port, const std::string& actionAndKeys) {
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    socket.open(asio::ip::tcp::v4());
    socket.bind({asio::ip::make_address(source), 0});
    socket.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
    const std::string get = "GET /Home/ProcessRequest?action=" + actionAndKeys +
                            " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    asio::write(socket, asio::buffer(get));
    std::string reply;
    asio::error_code ec;
    asio::read(socket, asio::dynamic_buffer(reply), ec);
    const auto body = eng::json::parse(reply.substr(reply.find("\r\n\r\n") + 4));
    return body ? eng::json::getInt(*body, "code", -1) : -1;
}

TEST_F(SocialRules, PrivateWebActionsServeAPlayerOnlyToTheAddressOfTheirLogin) {
    const int port = service.port();
    const std::string mail = "getmyemaillist&userid=" + alice.id();
    EXPECT_EQ(webCodeFrom("127.0.0.1", port, mail), 0);
    EXPECT_NE(webCodeFrom("127.0.0.2", port, mail), 0) << "another address";
    EXPECT_NE(webCodeFrom("127.0.0.2", port, "getmychilds&userid=1&lev=1&pid=" + alice.id()), 0);
    EXPECT_NE(webCodeFrom("127.0.0.1", port, "getmyemaillist&userid=999999"), 0);
    // Open actions answer anyone.
    EXPECT_EQ(webCodeFrom("127.0.0.2", port, "getmymessagelist&userid=" + alice.id()), 0);
    const std::string bobsMail = "getmyemaillist&userid=" + bob.id();
    EXPECT_EQ(webCodeFrom("127.0.0.1", port, bobsMail), 0);
    bob.net.reset();
    EXPECT_TRUE(pumpUntil(env, *alice.net, [&] { return !model->isOnline(bob.uid); }));
    EXPECT_NE(webCodeFrom("127.0.0.1", port, bobsMail), 0) << "logged out";
}

}  // namespace
