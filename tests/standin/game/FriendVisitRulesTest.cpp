// What a visit to another player's farm allows: each plot's produce once a day within the
// three allowances, paid in the steal's transaction, one like a day, and no visit to the
// visitor's own farm or to a player who does not exist.
#include <gtest/gtest.h>

#include "standin/world/Wallet.h"
#include "support/StandinWorld.h"

namespace {

using eng::Json;

class FriendVisitRules : public fwtest::StandinWorld {
  protected:
    FriendVisitRules() : me(login("visitor")), owner(login("owner")) {}

    Json fid(const Player& p) { return {{"fid", p.uid}}; }
    Json data(const fw::NetReply& r) { return r.data ? *r.data : Json(); }
    std::int64_t red() {
        std::int64_t v = 0;
        model->transact([&](standin::world::Tx& tx) {
            v = standin::world::wallet::balance(tx, me.uid, standin::world::Currency::RedPack);
        });
        return v;
    }

    Player me;
    Player owner;
};

TEST_F(FriendVisitRules, APlotIsStolenOnceADayAndPaidOnce) {
    const Json farm = data(request(me, "friends", "orchard_info", fid(owner)));
    ASSERT_EQ(farm["info"].size(), 6u);
    int ripe = 0;
    for (const Json& p : farm["info"]) {
        if (p["steal"].get<std::int64_t>() > 0) ripe = p["idx"].get<int>();
    }
    ASSERT_GT(ripe, 0);
    Json steal = fid(owner);
    steal["idx"] = ripe;
    const Json first = data(request(me, "friends", "steal_fruit", steal));
    ASSERT_EQ(first["num"], 1);
    EXPECT_GT(first["list"][0]["coins"].get<std::int64_t>(), 0);
    EXPECT_EQ(red(), first["redbag"].get<std::int64_t>());
    EXPECT_EQ(first["new_steal_less"], farm["new_steal_less"].get<int>() - 1);
    const Json again = data(request(me, "friends", "steal_fruit", steal));
    EXPECT_EQ(again["num"], 0);
    EXPECT_EQ(red(), first["redbag"].get<std::int64_t>());
}

TEST_F(FriendVisitRules, TheQuickStealStopsAtTheVisitorsAllowanceOnOneFarm) {
    const Json all = data(request(me, "friends", "steal_all", fid(owner)));
    EXPECT_LE(all["num"].get<int>(), 3);
    EXPECT_EQ(all["friend_stolen_less_for_me"].get<int>(), 3 - all["num"].get<int>());
    env.clock().advance(86400);
    const Json tomorrow = data(request(me, "friends", "orchard_info", fid(owner)));
    EXPECT_EQ(tomorrow["friend_stolen_less_for_me"], 3);
}

TEST_F(FriendVisitRules, LikesCountOnceADayAndBadFarmsAreRefused) {
    EXPECT_EQ(data(request(me, "friends", "thumbsup", fid(owner)))["friend_thumbsup"], 1);
    EXPECT_EQ(errorOf(request(me, "friends", "thumbsup", fid(owner))), 0x48);
    EXPECT_EQ(errorOf(request(me, "friends", "orchard_info", fid(me))), 0x0a);
    EXPECT_EQ(errorOf(request(me, "friends", "orchard_info", {{"fid", 999999}})), 0x0a);
    Json bad = fid(owner);
    bad["idx"] = 7;
    EXPECT_EQ(errorOf(request(me, "friends", "steal_fruit", bad)), 0x44);
    EXPECT_EQ(errorOf(request(me, "friends", "change_orchard", fid(owner))), 0x0a)
        << "no third player yet";
    const Player third = login("third");
    EXPECT_EQ(data(request(me, "friends", "change_orchard", fid(owner)))["fid"], third.uid);
}

}  // namespace

namespace {

TEST_F(FriendVisitRules, AMessageLeftOnAFarmIsInThatFarmsList) {
    ASSERT_TRUE(succeeded(request(me, "friends", "action_leave_message",
                                  {{"fid", owner.uid}, {"message", "</7>你好"}})));
    const Json list = web("getmymessagelist&userid=" + owner.id());
    ASSERT_EQ(list["data"]["MessageList"].size(), 1u);
    EXPECT_EQ(list["data"]["MessageList"][0]["msg"], "</7>你好");
    EXPECT_TRUE(list["data"]["MessageList"][0]["msgid"].is_number());
}

}  // namespace
