// Two clients logged in at once as two players of one stand-in world: neither sees nor
// changes the other's records, balances, videos or mail, over the socket or the web.
#include <gtest/gtest.h>

#include "app/table/PlantTable.h"
#include "standin/world/Friends.h"
#include "support/StandinWorld.h"

namespace {

using eng::Json;

// Both players are logged in before a test body starts, each on a device of its own, so a test can
// send as either one at once.
class TwoPlayers : public fwtest::StandinWorld {
  protected:
    TwoPlayers() : alice(login("alice", "device-a")), bob(login("bob", "device-b")) {}

    fw::NetReply upload(Player& p, const std::string& key, const std::string& text) {
        // The size is the text's length in bytes, not characters: "alice's farm" gives 12.
        return request(p, "data", "upload",
                       {{"key", key}, {"stream_size", text.size()}, {"stream", text}});
    }
    std::string download(Player& p, const std::string& key) {
        const fw::NetReply r = request(p, "data", "download", {{"key", key}});
        // A refusal becomes a marker string, so one comparison covers both outcomes; no test may
        // store that same text as a record.
        return r.data ? (*r.data)["stream"].get<std::string>() : "<refused>";
    }
    Json base(Player& p) { return request(p, "auth", "update").data.value_or(Json()); }

    // Members are initialised in the order declared here, so alice logs in before bob.
    Player alice, bob;
};

TEST_F(TwoPlayers, KeepTheirRecordsToThemselves) {
    // The keys below are built from the players' ids, so equal ids would make the cross-player
    // checks meaningless.
    ASSERT_NE(alice.uid, bob.uid);
    ASSERT_TRUE(upload(alice, "gravelLantern" + alice.id(), "alice's farm").data);
    ASSERT_TRUE(upload(bob, "gravelLantern" + bob.id(), "bob's farm").data);
    EXPECT_EQ(download(alice, "gravelLantern" + alice.id()), "alice's farm");
    EXPECT_EQ(download(bob, "gravelLantern" + bob.id()), "bob's farm");

    // Another player's key is refused both ways, and changes nothing.
    EXPECT_EQ(download(alice, "gravelLantern" + bob.id()), "<refused>");
    EXPECT_TRUE(upload(alice, "gravelLantern" + bob.id(), "taken over").err);
    EXPECT_EQ(download(bob, "gravelLantern" + bob.id()), "bob's farm");
}

TEST_F(TwoPlayers, PayEachOnlyTheirOwnRewards) {
    // Taken before any payment, so the checks below compare gains and don't depend on what a new
    // account starts with.
    const Json aliceBefore = base(alice), bobBefore = base(bob);
    const int sid = fw::makePlantTable().at(0).sid;
    // Only alice harvests. This award is a plain number, while a video's award is an object
    // holding cashcoin.
    const auto harvest =
        request(alice, "eTask_msg", "harvest_get_red", {{"id", sid}, {"level", 1}, {"source", 3}});
    ASSERT_TRUE(harvest.data);
    const Json video = {
        {"info", {{"adc_type", 1}, {"adv_location", 1000}, {"adv_show_id", "acs-alice-1"}}}};
    const auto alicesPay = request(alice, "video", "finish", video);
    ASSERT_TRUE(alicesPay.data);
    // The same show reported by the other player is its own video.
    Json bobsVideo = video;
    bobsVideo["info"]["adv_show_id"] = "acs-bob-1";
    const auto bobsPay = request(bob, "video", "finish", bobsVideo);
    ASSERT_TRUE(bobsPay.data);

    const Json aliceAfter = base(alice), bobAfter = base(bob);
    const auto cash = [](const fw::NetReply& r) {
        return (*r.data)["award"]["cashcoin"].get<std::int64_t>();
    };
    // Her gain must be exactly the harvest plus her own video: from 100, a harvest of 20 and a
    // video of 5 must give 125. Bob's pay landing here would break the sum.
    EXPECT_EQ(aliceAfter["cash_coin"].get<std::int64_t>(),
              aliceBefore["cash_coin"].get<std::int64_t>() +
                  (*harvest.data)["award"].get<std::int64_t>() + cash(alicesPay));
    EXPECT_EQ(bobAfter["cash_coin"].get<std::int64_t>(),
              bobBefore["cash_coin"].get<std::int64_t>() + cash(bobsPay))
        << "bob is paid his own video only";
    // Two videos were reported in all, so a counter shared between the players would read 2.
    EXPECT_EQ(aliceAfter["today_video_acc"], 1);
    EXPECT_EQ(bobAfter["today_video_acc"], 1);
    EXPECT_EQ(aliceAfter["today_video_mac"], 1) << "each device counts its own videos";

    // Each one's balances on the web are their own.
    const Json aliceCash = web("getmycashinfolist&userid=" + alice.id());
    const Json bobCash = web("getmycashinfolist&userid=" + bob.id());
    // The web must agree with the socket's last snapshot, so no paying request may come between
    // the two.
    EXPECT_EQ(aliceCash["data"]["red_coin_ex"], aliceAfter["cash_coin"]);
    EXPECT_EQ(bobCash["data"]["red_coin_ex"], bobAfter["cash_coin"]);
    // A player who is not logged in gets nothing.
    EXPECT_NE(web("getmycashinfolist&userid=999999")["code"], 0);
}

TEST_F(TwoPlayers, OnlyTheAddresseeReadsAndOpensAMail) {
    // Friends, and she gives of the welcome gifts' herbicide she received.
    model->transact(
        [&](standin::world::Tx& tx) { standin::world::friends::befriend(tx, alice.uid, bob.uid); });
    const Json mailbox = web("getmyemaillist&userid=" + alice.id());
    for (const Json& m : mailbox["data"]["EmailList"]) {
        // Only mails carrying tool 400 are opened, which gives her the stock that the gift below
        // draws on.
        if (m["tool_type"] != 400) continue;
        ASSERT_TRUE(request(alice, "person", "recv_mail", {{"gid", m["eid"]}}).data);
    }
    const Json gift = {
        {"to_userid", bob.uid}, {"item_type", 2}, {"item_id", 400}, {"item_count", 3}};
    ASSERT_EQ((*request(alice, "person", "send_mail", gift).data)["result"], 0);
    // Beside the farm's welcome gifts, which every new mailbox holds.
    auto fromPlayers = [this](const Player& p) {
        Json out = Json::array();
        // The reply is kept in a named value because the loop walks a part of it, and a temporary
        // could be gone before the first pass.
        const Json reply = web("getmyemaillist&userid=" + p.id());
        for (const Json& m : reply["data"]["EmailList"]) {
            // Welcome mails are told apart by their exact text, so a change to that greeting would
            // upset the counts below.
            if (m["emal_msg"] != "欢迎来到农场") out.push_back(m);
        }
        return out;
    };
    const Json bobsMail = fromPlayers(bob);
    ASSERT_EQ(bobsMail.size(), 1u);
    EXPECT_TRUE(fromPlayers(alice).empty());

    const Json gid = {{"gid", bobsMail[0]["eid"]}};
    // Alice tries first, while the mail is still unopened, so the refusal can't come from its
    // being already taken. Bob's success afterwards, with all 3 items, shows her attempt used
    // nothing up.
    EXPECT_TRUE(request(alice, "person", "recv_mail", gid).err) << "not hers to open";
    const fw::NetReply opened = request(bob, "person", "recv_mail", gid);
    ASSERT_TRUE(opened.data);
    EXPECT_EQ((*opened.data)["count"], 3);
}

}  // namespace
