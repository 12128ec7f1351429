// Two players of one stand-in world, each with the friend list manager over their own
// socket client: requests, answers, lists and counts as both of them see them, the visits
// and messages on a farm, and the manager's rules for pages and failed replies.
#include "app/friends/FriendDataMgr.h"
#include "standin/world/Accounts.h"
#include "standin/world/Friends.h"
#include "support/StandinWorld.h"

namespace {

using eng::Json;
using fw::FriendDataMgr;
namespace world = standin::world;

class FriendsStandin : public fwtest::StandinWorld {
  protected:
    FriendsStandin() : alice(login("alice", "device-a")), bob(login("bob", "device-b")) {
        wire(aliceMgr, alice);
        wire(bobMgr, bob);
    }

    void wire(FriendDataMgr& mgr, Player& p) {
        // The player is held by reference, so it must outlive the manager. sent goes up before
        // SendData, which keeps it ahead of answered however soon the reply comes.
        mgr.links().send = [this, &p](std::string_view group, std::string_view cmd,
                                      const Json& request, fw::links::ReplyFn done) {
            ++sent;
            p.net->SendData(std::string(group), std::string(cmd), request,
                            [this, done](const fw::NetReply& r) {
                                // Counted before the callback runs; if that sends a further
                                // request, sent rises again and settle() waits for it as well.
                                ++answered;
                                done(r);
                            });
            return 1;
        };
        mgr.links().seenVisit = [] { return 0.0; };
        mgr.links().seenMessage = [] { return 0.0; };
    }
    // Pumps both clients until every request sent has its answer.
    void settle() {
        ASSERT_TRUE(pumpUntil(env, *alice.net, [&] {
            // pumpUntil() is handed Alice's client only, so Bob's is pumped inside the condition.
            // Without this his replies would never be taken in and the wait would not end well.
            bob.net->CheckCache();
            return answered == sent;
        }));
    }
    static std::vector<std::int64_t> uids(const Json& list) {
        std::vector<std::int64_t> out;
        for (const Json& e : list) out.push_back(e["uid"].get<std::int64_t>());
        return out;
    }
    std::int64_t id(const Player& p) const { return static_cast<std::int64_t>(p.uid); }
    std::vector<std::uint64_t> makePlayers(int n) {
        return model->transact([&](world::Tx& tx) {
            std::vector<std::uint64_t> out;
            for (int i = 0; i < n; ++i) {
                // made goes on counting between calls, so names stay unique within a test and the
                // first player made is "p0".
                out.push_back(world::accounts::create(tx, {"p" + std::to_string(made++)}));
            }
            return out;
        });
    }

    // Declared before the managers, whose links refer to them, and so destroyed after them.
    Player alice, bob;
    FriendDataMgr aliceMgr, bobMgr;
    int sent = 0, answered = 0, made = 0;
};

TEST_F(FriendsStandin, ASearchAndARequestAgreedMakeBothFriends) {
    // The bus (and so the search's record) belongs to the screens' tests; here the server
    // answers the same request.
    const fw::NetReply search = request(alice, "friends", "search", {{"uid", bob.uid}});
    ASSERT_TRUE(succeeded(search));
    // action tells how the two stand: 0 for nothing yet, 1 once asked, 2 once they are friends.
    // The same search is repeated below to follow it through all three.
    EXPECT_EQ((*search.data)["info"]["action"], 0);

    aliceMgr.reqApplyFriend(id(bob));
    settle();
    EXPECT_EQ((*request(alice, "friends", "search", {{"uid", bob.uid}}).data)["info"]["action"], 1)
        << "asked";
    bobMgr.reqApplyDataList(true);
    settle();
    ASSERT_EQ(uids(bobMgr.getApplyDataList()), std::vector<std::int64_t>{id(alice)});
    EXPECT_TRUE(bobMgr.checkFriendRedDot());

    // 1 agrees to the request and 2 refuses it; uid 0 in place of a player means all requests at
    // once.
    bobMgr.reqApplyOperation(id(alice), 1);
    settle();
    EXPECT_TRUE(bobMgr.getApplyDataList().empty());
    for (auto* mgr : {&aliceMgr, &bobMgr}) {
        // true loads from the first page. The four requests of this loop are waited for together.
        mgr->reqFriendDataList(true);
        mgr->reqFriendCount();
    }
    settle();
    // The stranger first, then the friend; the count leaves the stranger out.
    EXPECT_EQ(uids(aliceMgr.getFriendDataList()), (std::vector<std::int64_t>{0, id(bob)}));
    EXPECT_EQ(uids(bobMgr.getFriendDataList()), (std::vector<std::int64_t>{0, id(alice)}));
    EXPECT_EQ(aliceMgr.getFriendDataList()[1]["name"], "玩家") << "the login's name";
    EXPECT_EQ(aliceMgr.getFriendCount(), 1);
    EXPECT_EQ((*request(alice, "friends", "search", {{"uid", bob.uid}}).data)["info"]["action"], 2)
        << "a friend cannot be asked";

    bobMgr.delectFriendData(id(alice));
    settle();
    // Bob's manager is up to date from the deletion alone, while Alice's count changes only once
    // she asks again.
    EXPECT_EQ(uids(bobMgr.getFriendDataList()), std::vector<std::int64_t>{0});
    EXPECT_EQ(bobMgr.getFriendCount(), 0);
    aliceMgr.reqFriendCount();
    settle();
    EXPECT_EQ(aliceMgr.getFriendCount(), 0) << "gone both ways";
}

TEST_F(FriendsStandin, TheServerRefusesWhatNoPlayerMayDo) {
    struct Case {
        const char* what;
        std::string cmd;
        Json request;
        std::int64_t code;
    };
    // The first four name a player the action cannot apply to: oneself, an id nobody has, or
    // somebody who is not a friend. The last fails on its op, since uid 0 is accepted there and
    // only 1 and 2 are answers.
    const std::vector<Case> cases = {
        {"oneself", "apply_friend", {{"uid", alice.uid}}, 0xc0},
        {"nobody", "apply_friend", {{"uid", 999999}}, 0xc0},
        {"nobody found", "search", {{"uid", 999999}}, 0xc0},
        {"no such friend", "delete_friend", {{"uid", bob.uid}}, 0xc0},
        {"an unknown answer", "apply_operation", {{"uid", 0}, {"op", 3}}, 0x44},
    };
    // A refused request must leave nothing behind: the steps after the loop count on Alice and Bob
    // still having no tie.
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf(request(alice, "friends", c.cmd, c.request)), c.code) << c.what;
    }
    // Asked twice stays one request; asked back makes them friends at once.
    request(alice, "friends", "apply_friend", {{"uid", bob.uid}});
    request(alice, "friends", "apply_friend", {{"uid", bob.uid}});
    EXPECT_EQ(
        request(bob, "friends", "apply_list", {{"start_pos", 0}, {"count", 10}}).datas->size(), 1u);
    // Alice's request is waiting, so Bob asking her counts as agreeing. From then on asking again
    // is refused with 0xc1, and his count is 1 with no apply_operation sent.
    ASSERT_TRUE(succeeded(request(bob, "friends", "apply_friend", {{"uid", alice.uid}})));
    EXPECT_EQ(errorOf(request(alice, "friends", "apply_friend", {{"uid", bob.uid}})), 0xc1);
    EXPECT_EQ((*request(bob, "friends", "friend_count", {{"nan", 0}}).data)["count"], 1);
}

TEST_F(FriendsStandin, RefusingAllClearsTheRequestsAndAgreeingAllStopsAtTheLimit) {
    const auto askers = makePlayers(3);
    model->transact([&](world::Tx& tx) {
        // The asker comes first and the one asked second, so these three requests wait for Bob.
        for (auto a : askers) world::friends::ask(tx, a, bob.uid);
    });
    bobMgr.reqApplyDataList(true);
    settle();
    ASSERT_EQ(bobMgr.getApplyDataList().size(), 3u);
    bobMgr.reqApplyOperation(0, 2);
    settle();
    EXPECT_TRUE(bobMgr.getApplyDataList().empty());
    // Asked of the server as well, because the manager's own list could be empty while the
    // requests still stood.
    EXPECT_EQ(
        request(bob, "friends", "apply_list", {{"start_pos", 0}, {"count", 10}}).datas->size(), 0u);

    // With 99 friends, agreeing to two requests makes one friend; the other request stays.
    const auto many = makePlayers(99 + 2);
    model->transact([&](world::Tx& tx) {
        for (int i = 0; i < 99; ++i) world::friends::befriend(tx, bob.uid, many[i]);
        world::friends::ask(tx, many[99], bob.uid);
        world::friends::ask(tx, many[100], bob.uid);
    });
    // Agreeing to all takes requests until the limit: 99 and 1 make 100, and the second asker
    // finds no room. The call still succeeds, and the request left over is not lost.
    ASSERT_TRUE(succeeded(request(bob, "friends", "apply_operation", {{"uid", 0}, {"op", 1}})));
    EXPECT_EQ((*request(bob, "friends", "friend_count", {{"nan", 0}}).data)["count"], 100);
    EXPECT_EQ(
        request(bob, "friends", "apply_list", {{"start_pos", 0}, {"count", 10}}).datas->size(), 1u);
    // With Bob at 100 friends even a new request to him is turned away, with a code of its own.
    EXPECT_EQ(errorOf(request(alice, "friends", "apply_friend", {{"uid", bob.uid}})), 0xc3);
}

TEST_F(FriendsStandin, FriendsComePageByPageUpToTheLimitAndAResetStartsAgain) {
    // Five more than the limit of 100, so that the cut can be seen.
    const auto many = makePlayers(105);
    model->transact([&](world::Tx& tx) {
        for (auto f : many) world::friends::befriend(tx, alice.uid, f);
    });
    aliceMgr.reqFriendDataList(true);
    aliceMgr.reqFriendDataList();  // a next page before the first arrived: dropped
    settle();
    // The second call sent nothing, so a page still on its way blocks the next one and no page can
    // be added twice.
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(aliceMgr.getFriendDataList().size(), 1u + FriendDataMgr::kPage);
    // The rounds have to carry the list to the limit and then leave it there, however often a next
    // page is asked for.
    for (int i = 0; i < 6; ++i) {
        aliceMgr.reqFriendDataList();
        settle();
    }
    // 100 friends and the stranger, in the order they became friends.
    const Json& list = aliceMgr.getFriendDataList();
    ASSERT_EQ(list.size(), 101u);
    // Index 0 is the stranger, so friend n stands at n + 1; many[99] is the last one in, and the
    // five after it do not show.
    EXPECT_EQ(list[1]["uid"], many[0]);
    EXPECT_EQ(list[100]["uid"], many[99]);
    aliceMgr.reqFriendDataList(true);
    settle();
    // The reset throws away the pages gathered so far and keeps the first alone, with the stranger
    // before it.
    EXPECT_EQ(aliceMgr.getFriendDataList().size(), 1u + FriendDataMgr::kPage);
}

TEST_F(FriendsStandin, VisitsAndMessagesOnAFarmAreTheOwnersNewestFirstWithTheirDays) {
    std::int64_t key = 0;
    model->transact([&](world::Tx& tx) {
        // The farm's owner comes first, then the visitor. Only the key of the second visit is
        // kept; both actions are noted under it, and as the newer visit it must be listed first.
        world::friends::noteVisit(tx, bob.uid, alice.uid);
        key = world::friends::noteVisit(tx, bob.uid, alice.uid);
        world::friends::noteVisitAction(tx, key, 2, 35);
        world::friends::noteVisitAction(tx, key, 6, 0);
        tx.exec("UPDATE players SET level = 5 WHERE uid = ?", alice.uid);  // may leave messages
    });
    // The text holds something that looks like a closing tag, and it has to come back unchanged.
    ASSERT_TRUE(succeeded(request(alice, "friends", "action_leave_message",
                                  {{"fid", bob.uid}, {"message", "你好</3>"}})));
    bobMgr.reqDynamicDataList(true);
    bobMgr.reqMessageDynamicList();
    bobMgr.reqDynamicDetailsDataList(key);
    aliceMgr.reqDynamicDataList(true);
    aliceMgr.reqDynamicDetailsDataList(key);  // not her farm
    settle();

    const Json& visits = bobMgr.getDynamicDataList();
    ASSERT_EQ(visits.size(), 2u);
    EXPECT_EQ(visits[0]["key"], key);
    EXPECT_EQ(visits[0]["uid"], alice.uid);
    // The list runs from newest to oldest and only the first visit of a day carries the date, so
    // the older one of the same day goes without.
    EXPECT_EQ(visits[0]["isShowDay"], true);
    EXPECT_EQ(visits[1]["isShowDay"], false) << "same day";
    // Eight characters, as in "01:00:00".
    EXPECT_EQ(visits[0]["timeStr2"].get<std::string>().size(), 8u);
    // The last-seen time is wired to 0, so any visit is newer than it and lights the dot. The
    // message dot below follows the same rule.
    EXPECT_TRUE(bobMgr.checkFriendDynamicRedDot());
    ASSERT_EQ(bobMgr.getMessageDataList().size(), 1u);
    EXPECT_EQ(bobMgr.getMessageDataList()[0]["msg"], "你好</3>");
    EXPECT_EQ(bobMgr.getMessageDataList()[0]["uid"], alice.uid);
    EXPECT_TRUE(bobMgr.checkMessageDynamicRedDot());
    ASSERT_EQ(bobMgr.getDynamicDetailsDataList().size(), 2u);
    // The actions come in the order they were noted, so the one with 35 is first.
    EXPECT_EQ(bobMgr.getDynamicDetailsDataList()[0]["num"], 35);
    EXPECT_TRUE(aliceMgr.getDynamicDataList().empty());
    // Alice made the visit, but its details belong to the owner of the farm, so the valid key
    // gives her an empty list.
    EXPECT_TRUE(aliceMgr.getDynamicDetailsDataList().empty());
}

TEST_F(FriendsStandin, AStrangerIsNeitherOneselfNorAFriendAndRecommendationsSayWhoWasAsked) {
    model->transact([&](world::Tx& tx) { world::friends::befriend(tx, alice.uid, bob.uid); });
    // The stranger may differ from call to call, so one good pick would prove little.
    for (int i = 0; i < 20; ++i) {
        std::optional<std::int64_t> stranger;
        aliceMgr.reqRecommendStranger([&](std::int64_t uid) { stranger = uid; });
        settle();
        // Empty would mean that the callback never ran, whereas 0 is its way of saying that there
        // is nobody.
        ASSERT_TRUE(stranger);
        EXPECT_NE(*stranger, 0);
        EXPECT_NE(*stranger, id(alice));
        EXPECT_NE(*stranger, id(bob)) << "a friend";
    }

    // Bob asked by a third player is recommended to them as asked.
    const auto third = makePlayers(1).front();
    model->transact([&](world::Tx& tx) { world::friends::ask(tx, third, bob.uid); });
    // Logs in to the account just made: its name is "p0" because this is the test's first call of
    // makePlayers(). The uid check below guards that.
    Player carol = login("p0");
    ASSERT_EQ(carol.uid, third);
    bool seen = false;
    // A list of recommendations need not contain Bob, so it is asked for until he turns up, at
    // most 200 times. Every list on the way is also checked for Carol herself.
    for (int i = 0; i < 200 && !seen; ++i) {
        const fw::NetReply recommended = request(carol, "friends", "recommend_list");
        ASSERT_TRUE(recommended.datas);
        for (const Json& r : *recommended.datas) {
            EXPECT_NE(r["uid"], carol.uid);
            if (r["uid"] == bob.uid) {
                EXPECT_EQ(r["action"], 1);
                seen = true;
            }
        }
    }
    EXPECT_TRUE(seen);

    // With everyone a friend, nobody is left to visit.
    model->transact([&](world::Tx& tx) {
        // Collected first and befriended after, so the query is finished before the rows it may
        // depend on change.
        std::vector<std::uint64_t> everyone;
        tx.rows(
            "SELECT uid FROM players WHERE uid <> ?",
            [&](const world::Row& r) { everyone.push_back(static_cast<std::uint64_t>(r.num(0))); },
            alice.uid);
        for (std::uint64_t uid : everyone) world::friends::befriend(tx, alice.uid, uid);
    });
    std::optional<std::int64_t> stranger;
    aliceMgr.reqRecommendStranger([&](std::int64_t uid) { stranger = uid; });
    settle();
    // Fails on an empty optional too, so this also shows that the callback ran.
    EXPECT_EQ(stranger, 0) << "nobody left to visit";
}

TEST_F(FriendsStandin, AFailedReplyLeavesTheListsAndTheStrangerCallbackStillRuns) {
    // A first load that works gives the manager a list that the failure could spoil.
    aliceMgr.reqFriendDataList(true);
    settle();
    // Every command is answered with this error from here on, so it must come after the first
    // settle().
    server.inject("*", standin::game::script::error(0x08));
    aliceMgr.reqFriendDataList(true);
    std::optional<std::int64_t> stranger;
    aliceMgr.reqRecommendStranger([&](std::int64_t uid) { stranger = uid; });
    settle();
    // The failed reload was a reset, yet the old list stands: the stranger alone, as Alice has no
    // friends here.
    EXPECT_EQ(uids(aliceMgr.getFriendDataList()), std::vector<std::int64_t>{0});
    // A failure reads the same as nobody to visit, so a caller waiting on the callback is always
    // released.
    EXPECT_EQ(stranger, 0);
}

TEST(FriendDataMgrId, OnlyDigitsOfAnIdsWidthAreSearched) {
    struct Case {
        std::string typed;
        std::optional<std::uint64_t> id;
    };
    // The whole text must be digits: a sign, a space or a letter refuses it and is not skipped.
    // Leading zeros are dropped from the value, twelve digits is the widest accepted and needs
    // more than 32 bits, and full-width digits fail because in UTF-8 they are other bytes than '0'
    // to '9'.
    const std::vector<Case> cases = {
        {"100001", 100001u},
        {"007", 7u},
        {"", std::nullopt},
        {"12a", std::nullopt},
        {"-5", std::nullopt},
        {" 1", std::nullopt},
        {"1234567890123", std::nullopt},
        {"123456789012", 123456789012u},
        {"１２", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FriendDataMgr::parsePlayerId(c.typed), c.id) << c.typed;
    }
}

}  // namespace
