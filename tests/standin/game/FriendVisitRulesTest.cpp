// What a visit to another player's farm allows: each plot's produce once a day within the
// three allowances, paid in the steal's transaction, one like a day, and no visit to the
// visitor's own farm or to a player who does not exist; what the owner sees of it (one
// visit with its deeds); and who may leave a message there.
#include <gtest/gtest.h>

#include "standin/world/MadeUp.h"
#include "standin/world/Wallet.h"
#include "support/StandinWorld.h"

namespace {

using eng::Json;

// Two players share one server and one world. Requests go out as the visitor or the owner, and
// their effects are read from later answers or straight from the wallet. gtest builds a new
// fixture for each test, so both players log in afresh.
class FriendVisitRules : public fwtest::StandinWorld {
  protected:
    // The visitor logs in before the owner because the members are declared in that order. This
    // leaves the owner the last real player, which the change_orchard check relies on.
    FriendVisitRules() : me(login("visitor")), owner(login("owner")) {}

    Json fid(const Player& p) { return {{"fid", p.uid}}; }
    Json data(const fw::NetReply& r) { return r.data ? *r.data : Json(); }
    // Reads the visitor's red envelopes from the wallet rather than from an answer, so a test can
    // hold what a steal says it paid against what was booked.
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
    // Zero stands for no plot found, and the check after the loop then ends the test. With several
    // plots to steal from, the last one is taken.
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
    // Compares the whole balance, so it also needs the visitor to have had no red envelopes before
    // the steal.
    EXPECT_EQ(red(), first["redbag"].get<std::int64_t>());
    EXPECT_EQ(first["new_steal_less"], farm["new_steal_less"].get<int>() - 1);
    // The repeat is answered with a count of 0 rather than an error, and the balance must stay at
    // the first payment.
    const Json again = data(request(me, "friends", "steal_fruit", steal));
    EXPECT_EQ(again["num"], 0);
    EXPECT_EQ(red(), first["redbag"].get<std::int64_t>());
}

TEST_F(FriendVisitRules, TheQuickStealStopsAtTheVisitorsAllowanceOnOneFarm) {
    const Json all = data(request(me, "friends", "steal_all", fid(owner)));
    EXPECT_LE(all["num"].get<int>(), 3);
    // What is left must match what was taken: a quick steal of 2 leaves 1 of the 3.
    EXPECT_EQ(all["friend_stolen_less_for_me"].get<int>(), 3 - all["num"].get<int>());
    // One day in seconds; the allowance must be back at 3 however much was used.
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
    // A farm has six plots, so 7 names none of them.
    bad["idx"] = 7;
    EXPECT_EQ(errorOf(request(me, "friends", "steal_fruit", bad)), 0x44);
    const Json after = data(request(me, "friends", "change_orchard", fid(owner)));
    EXPECT_TRUE(standin::world::madeup::isMadeUp(after["fid"].get<std::uint64_t>()))
        << "after the last player's farm, the made-up players' from the first";
    // A third login puts a real player after the owner, so the same request now leads there
    // instead of to a made-up farm.
    const Player third = login("third");
    EXPECT_EQ(data(request(me, "friends", "change_orchard", fid(owner)))["fid"], third.uid);
}

}  // namespace

namespace {

TEST_F(FriendVisitRules, AVisitIsNotedOnceWithWhatTheVisitorDid) {
    auto visits = [&] {
        const fw::NetReply r =
            request(owner, "friends", "dynamic_list", {{"start_pos", 0}, {"count", 20}});
        return r.datas.value_or(Json::array());
    };
    auto deeds = [&](const Json& key) {
        std::vector<int> out;
        const fw::NetReply r = request(owner, "friends", "dynamic_details", {{"key", key}});
        for (const Json& d : r.datas.value_or(Json::array())) out.push_back(d["action"]);
        return out;
    };
    // Looked at, looked at again, stolen from and liked: one visit.
    request(me, "friends", "orchard_info", fid(owner));
    request(me, "friends", "orchard_info", fid(owner));
    // The steal must take something, or the visit would lack one of the two deeds expected below.
    ASSERT_GT(data(request(me, "friends", "steal_all", fid(owner)))["num"].get<int>(), 0);
    request(me, "friends", "thumbsup", fid(owner));
    const Json first = visits();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]["uid"], me.uid);
    // Four requests leave two deeds, the steal and the like; the two looks add none.
    EXPECT_EQ(deeds(first[0]["key"]), (std::vector<int>{6, 7}));

    // Another farm between, or another day, makes the next look a new visit.
    const Player third = login("third");
    request(me, "friends", "orchard_info", fid(third));
    request(me, "friends", "orchard_info", fid(owner));
    env.clock().advance(86400);
    request(me, "friends", "orchard_info", fid(owner));
    // The first visit is one, the return from the third player's farm makes two, and the look a
    // day later makes three.
    EXPECT_EQ(visits().size(), 3u);
    EXPECT_EQ(deeds(first[0]["key"]), (std::vector<int>{6, 7})) << "the first keeps its deeds";
}

TEST_F(FriendVisitRules, AMessageNeedsLevelFiveAndAnotherPlayersFarm) {
    const Json message = {{"fid", owner.uid}, {"message", "</7>你好"}};
    EXPECT_EQ(errorOf(request(me, "friends", "action_leave_message", message)), 0xaf);
    model->transact([&](standin::world::Tx& tx) {
        tx.exec("UPDATE players SET level = 5 WHERE uid = ?", me.uid);
    });
    // The visitor is at level five by now, so this refusal comes from the farm rule and has a
    // different code from the one above.
    EXPECT_EQ(errorOf(request(me, "friends", "action_leave_message",
                              {{"fid", me.uid}, {"message", "自言自语"}})),
              0x0a)
        << "one's own farm";
    // One refused message was meant for the owner and the other for the visitor, so both lists
    // must still be empty.
    EXPECT_TRUE(web("getmymessagelist&userid=" + owner.id())["data"]["MessageList"].empty());
    EXPECT_TRUE(web("getmymessagelist&userid=" + me.id())["data"]["MessageList"].empty());
    ASSERT_TRUE(succeeded(request(me, "friends", "action_leave_message", message)));
    const Json list = web("getmymessagelist&userid=" + owner.id());
    ASSERT_EQ(list["data"]["MessageList"].size(), 1u);
    EXPECT_EQ(list["data"]["MessageList"][0]["msg"], "</7>你好");
    EXPECT_TRUE(list["data"]["MessageList"][0]["msgid"].is_number());
}

}  // namespace
