// What the stand-in answers for the manor: each player's apprentices, contributions,
// rebates and wallet, and manor withdrawals paid from that player's wallet only.
#include "standin/world/Manor.h"
#include "standin/world/Wallet.h"
#include "support/StandinWorld.h"

namespace {

using eng::Json;
namespace world = standin::world;

class ManorStandin : public fwtest::StandinWorld {
  protected:
    ManorStandin() : alice(login("alice-openid")), bob(login("bob-openid")) {}

    std::vector<std::uint64_t> invite(const Player& master, int count, std::int64_t value) {
        return model->transact([&](world::Tx& tx) {
            return world::manor::invitePlayers(tx, master.uid, count, value);
        });
    }
    std::int64_t wallet(const Player& p) {
        return model->transact([&](world::Tx& tx) {
            return world::wallet::balance(tx, p.uid, world::Currency::ManorCash);
        });
    }
    static std::vector<std::int64_t> uids(const Json& list) {
        std::vector<std::int64_t> out;
        for (const Json& r : list) out.push_back(r["uid"].get<std::int64_t>());
        return out;
    }

    Player alice;
    Player bob;
};

TEST_F(ManorStandin, EachPlayerSeesOnlyTheirOwnApprenticesPageByPage) {
    const auto hers = invite(alice, 14, 100);
    // Her apprentice's own apprentices are not hers to count or list.
    model->transact([&](world::Tx& tx) { world::manor::invitePlayers(tx, hers[0], 2, 100); });
    const Json top = web("getmytopscientist&userid=" + alice.id());
    EXPECT_EQ(top["code"], 0);
    EXPECT_EQ(top["data"]["low_levs"], 14);
    ASSERT_EQ(top["TopScientistList"].size(), 12u);
    EXPECT_EQ(uids(top["TopScientistList"]).back(), static_cast<std::int64_t>(hers[11]));

    // The first page goes on after the first list, and the page after the last is empty.
    const std::string pages = "&lev=1&pid=" + alice.id();
    EXPECT_EQ(uids(web("getmychilds&userid=1" + pages)["data"]["ChildsList"]),
              (std::vector<std::int64_t>{static_cast<std::int64_t>(hers[12]),
                                         static_cast<std::int64_t>(hers[13])}));
    EXPECT_TRUE(web("getmychilds&userid=" + std::to_string(hers[13]) + pages)["data"]["ChildsList"]
                    .empty());
    EXPECT_EQ(web("getmytopscientist&userid=" + bob.id())["data"]["low_levs"], 0);

    // Pages follow the cursor; `pid` names whose apprentices, and must be a player online.
    const Json page =
        web("getmychilds&userid=" + std::to_string(hers[11]) + "&lev=1&pid=" + alice.id());
    EXPECT_EQ(uids(page["data"]["ChildsList"]),
              (std::vector<std::int64_t>{static_cast<std::int64_t>(hers[12]),
                                         static_cast<std::int64_t>(hers[13])}));
    EXPECT_NE(web("getmychilds&userid=1&lev=1&pid=999999")["code"], 0);
    EXPECT_TRUE(web("getmychilds&userid=1&lev=1&pid=" + bob.id())["data"]["ChildsList"].empty());
}

TEST_F(ManorStandin, CollectionsMoveContributionIntoTheWalletAndARebateIsPaidOnce) {
    const auto hers = invite(alice, 2, 1500);  // a tenth reaches her: 1500 each
    const fw::NetReply one = request(alice, "manor", "get_contribute", {{"draw_id", hers[0]}});
    ASSERT_TRUE(succeeded(one));
    EXPECT_EQ((*one.data)["value"], 1500);
    EXPECT_EQ((*request(alice, "manor", "get_contribute", {{"draw_id", 0}}).data)["value"], 1500);
    EXPECT_EQ((*request(alice, "manor", "get_contribute", {{"draw_id", 0}}).data)["value"], 0);
    // Bob collects nothing of hers.
    EXPECT_EQ((*request(bob, "manor", "get_contribute", {{"draw_id", hers[1]}}).data)["value"], 0);
    EXPECT_EQ(wallet(alice), 3000);
    EXPECT_EQ(wallet(bob), 0);

    // The rebate once the total reached its condition, and only to the inviter.
    const std::string rebate = "drawfriendrebate&fuid=" + std::to_string(hers[0]) + "&userid=";
    EXPECT_NE(web(rebate + alice.id())["code"], 0);  // 1500 of 10000
    model->transact([&](world::Tx& tx) { world::manor::contribute(tx, hers[0], 100000); });
    request(alice, "manor", "get_contribute", {{"draw_id", hers[0]}});
    EXPECT_NE(web(rebate + bob.id())["code"], 0);
    const Json paid = web(rebate + alice.id());
    ASSERT_EQ(paid["code"], 0);
    EXPECT_EQ(paid["data"]["draw_val"], world::manor::kRebateValue);
    EXPECT_EQ(paid["data"]["draw_num"], 1);
    EXPECT_NE(web(rebate + alice.id())["code"], 0);
    EXPECT_EQ(wallet(alice), 3000 + 10000 + world::manor::kRebateValue);
    EXPECT_EQ(
        web("getmytopscientist&userid=" + alice.id())["TopScientistList"][0]["friend_draw_flag"],
        1);
}

TEST_F(ManorStandin, AManorWithdrawalIsPaidFromThePlayersOwnWalletOnce) {
    model->transact([&](world::Tx& tx) {
        world::wallet::pay(tx, alice.uid, world::Currency::ManorCash, 5000, 0);
    });
    const Json options = web("getmymanorcashinfo&userid=" + alice.id());
    ASSERT_EQ(options["code"], 0);
    const Json& first = options["data"]["ManorCashInfoList"][0];
    const std::string pay =
        "wxpayment&cid=" + std::to_string(first["cfg_id"].get<int>()) + "&cbType=3&userid=";

    // Bob has nothing in his wallet: refused, and nothing moves.
    const Json refused = web(pay + bob.id());
    EXPECT_NE(refused["code"], 0);
    EXPECT_FALSE(refused["msg"].get<std::string>().empty());
    EXPECT_EQ(wallet(alice), 5000);

    const Json paid = web(pay + alice.id());
    ASSERT_EQ(paid["code"], 0);
    EXPECT_EQ(wallet(alice), 5000 - first["red_coin"].get<std::int64_t>());
    EXPECT_EQ(paid["data"]["RedScore"], first["cash_val"]);
    // Its limit reached, the next is refused.
    EXPECT_NE(web(pay + alice.id())["code"], 0);
    EXPECT_EQ(wallet(alice), 5000 - first["red_coin"].get<std::int64_t>());
    EXPECT_EQ(web("getmycashlog&type=3&userid=" + alice.id())["data"]["LogList"].size(), 1u);
    EXPECT_TRUE(web("getmycashlog&type=3&userid=" + bob.id())["data"]["LogList"].empty());
}

}  // namespace
