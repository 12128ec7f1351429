/*
 * Checks the web requests of the network layer: which address a call builds, what its callback
 * receives and which event follows. The tests tell apart a failed transfer, a body that is not
 * JSON and a JSON reply without data, since callers see each differently. Listeners are attached
 * before the requests are made, and their records are read after frames have run.
 */
#include <gtest/gtest.h>

#include "WebFixture.h"
#include "app/network/HttpNetwork.h"
#include "app/network/NetEvents.h"

namespace {

using fwtest::FakeHttp;
using fwtest::Json;
using Reply = fw::HttpNetwork::Reply;

class HttpNetworkTest : public fwtest::WebFixture {
  protected:
    HttpNetworkTest() { fw::G::BaseDataMgr().setUid(1001); }
    fw::HttpNetwork& net() { return fw::G::HttpNetwork(); }
};

TEST_F(HttpNetworkTest, RankingAddressesCarryOnlyTheOwnIdAndTheDay) {
    answer("getscoreranklist", json({{"code", 0}, {"data", {{"RankList", Json::array()}}}}));
    // Reply can itself be empty, so there are two layers: the outer one tells that the callback
    // ran, the inner one that the body was JSON. Hence the double test and the double star below.
    std::optional<Reply> got;
    net().requestRankScore(1, [&](bool ok, const Reply& r) {
        EXPECT_TRUE(ok);
        got = r;
    });
    net().getGxRank(0);
    net().getXYRank(1);
    // Shares its action with getGxRank; only the type differs, here 1 against 0.
    net().getRankListToDay(1);
    net().requestQinLaoRankData(0);
    run();
    EXPECT_EQ(fake.urls(),
              (std::vector<std::string>{
                  std::string(fwtest::kWebBase) + "getscoreranklist&userid=1001&type=1",
                  std::string(fwtest::kWebBase) + "getcontranklist&userid=1001&type=0",
                  std::string(fwtest::kWebBase) + "getinvitescorerank&userid=1001&type=1",
                  std::string(fwtest::kWebBase) + "getcontranklist&userid=1001&type=1",
                  std::string(fwtest::kWebBase) + "getmyranklist&userid=1001&type=0"}));
    ASSERT_TRUE(got && *got);
    EXPECT_EQ((**got)["code"], 0);
}

TEST_F(HttpNetworkTest, AFailedTransferGivesNoReplyAndATextBodyATrueFlagWithout) {
    struct Case {
        FakeHttp::Reply reply;
        bool ok;
    };
    // The flag speaks of the transfer alone. A busy page with status 200 gives true but no reply,
    // so callers have to test the reply before reading it.
    std::vector<Case> cases = {{failed(), false}, {{200, "<html>busy</html>", ""}, true}};
    for (const auto& c : cases) {
        answer("getscoreranklist", c.reply);
        int calls = 0;
        net().requestRankScore(0, [&](bool ok, const Reply& r) {
            ++calls;
            EXPECT_EQ(ok, c.ok);
            EXPECT_FALSE(r);
        });
        run();
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(HttpNetworkTest, LeaveMessagesNameTheEventByTheIdUsed) {
    auto& own = listen(fw::kLeaveMsgList);
    auto& other = listen(fw::kOtherLeaveMsgList);
    answer("getmymessagelist", failed());
    std::vector<std::optional<std::int64_t>> passed;
    // Unlike the rankings, a failure here still brings a reply, one with empty data. The id is
    // passed on as given: 2002 now, nullopt in the second request.
    net().requestLeaveMsgList(2002, [&](bool ok, const Reply& r, std::optional<std::int64_t> id) {
        EXPECT_FALSE(ok);
        EXPECT_EQ(*r, Json({{"data", Json::object()}}));
        passed.push_back(id);
    });
    run();
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0].json(0), false);
    EXPECT_EQ(other[0].json(1), Json({{"data", Json::object()}}));
    EXPECT_EQ(other[0].json(2), 2002);

    answer("getmymessagelist", json({{"code", 0}, {"data", {{"MessageList", Json::array()}}}}));
    net().requestLeaveMsgList(
        std::nullopt,
        [&](bool, const Reply&, std::optional<std::int64_t> id) { passed.push_back(id); });
    run();
    EXPECT_EQ(passed, (std::vector<std::optional<std::int64_t>>{2002, std::nullopt}));
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].json(0), true);
    // The event carries the id really used, 1001, though the caller gave none and its callback got
    // nullopt. Giving 2002 selected the other event.
    EXPECT_EQ(own[0].json(2), 1001);
    EXPECT_EQ(urlsOf("getmymessagelist").back(),
              std::string(fwtest::kWebBase) + "getmymessagelist&userid=1001");

    // With this flag set the call sends nothing and raises no event: the counts stay at two
    // requests and one event.
    fw::G::NetConfig().AppStoreReview = true;
    net().requestLeaveMsgList();
    run();
    EXPECT_EQ(urlsOf("getmymessagelist").size(), 2u);
    EXPECT_EQ(own.size(), 1u);
}

TEST_F(HttpNetworkTest, LuckAndMailEventsFollowTheirCallbacksAlsoOnFailure) {
    auto& lucky = listen(fw::kBankMyLucky);
    auto& mail = listen(fw::kMailListSecuccs);
    answer("getmyhotval", failed());
    answer("getmyemaillist", json({{"code", 0}, {"data", {{"EmailList", Json::array()}}}}));
    net().requestMyLucky();
    net().requestMailData();
    run();
    ASSERT_EQ(lucky.size(), 1u);
    EXPECT_EQ(lucky[0].size(), 1u);
    // The event follows a failure too, with a single null argument, so listeners have to expect
    // null.
    EXPECT_TRUE(lucky[0].json(0).is_null());
    ASSERT_EQ(mail.size(), 1u);
    EXPECT_EQ(mail[0].json(0), true);
    EXPECT_EQ(mail[0].json(1)["data"]["EmailList"], Json::array());
}

TEST_F(HttpNetworkTest, TheAdvertCounterIsTakenOnlyFromAReplyWithData) {
    auto& base = fw::G::BaseDataMgr();
    answer("getadvinfonum", json({{"code", 0}, {"data", {{"adv_num", 3}, {"adv_val", 120}}}}));
    net().requestAdvInfo();
    run();
    EXPECT_EQ(base.webAdvNum, 3);
    EXPECT_EQ(base.webAdvVal, 120);
    EXPECT_TRUE(logs.contains("watched adverts"));

    // An error code, a failed transfer and a text body each leave 3 and 120 standing; a reset to 0
    // would lose the adverts already counted.
    for (auto reply :
         {json({{"code", 1}, {"msg", "no"}}), failed(), FakeHttp::Reply{200, "x", ""}}) {
        answer("getadvinfonum", reply);
        net().requestAdvInfo();
        run();
        EXPECT_EQ(base.webAdvNum, 3);
        EXPECT_EQ(base.webAdvVal, 120);
    }
}

TEST_F(HttpNetworkTest, TheBaseAddressIsTheOneOfTheFirstUse) {
    // This first use fixes the base address; without it, the change on the next line would come
    // before the first use.
    net();
    fw::G::NetConfig().BaseWebUrl = "http://elsewhere.test/?action=";
    net().requestMyLucky();
    run();
    ASSERT_EQ(fake.urls().size(), 1u);
    EXPECT_EQ(fake.urls()[0].rfind(fwtest::kWebBase, 0), 0u);
}

TEST_F(HttpNetworkTest, PostUrlPostsTheBodyUnchangedAndHandsBackTheText) {
    answer("anything", {200, "fine", ""});
    std::string url = std::string(fwtest::kWebBase) + "anything&a=1";
    std::pair<bool, std::string> got;
    net().postUrl(url, "tok en", [&](bool ok, const std::string& body) { got = {ok, body}; });
    // Body and callback can be left out; the post then goes out with an empty body.
    net().postUrl(url);
    run();
    ASSERT_EQ(fake.requests().size(), 2u);
    EXPECT_EQ(fake.requests()[0].method, eng::http::Method::Post);
    EXPECT_EQ(fake.requests()[0].url, url);
    EXPECT_EQ(fake.requests()[0].body, "tok en");
    EXPECT_EQ(fake.requests()[0].timeoutSeconds, 15);
    EXPECT_EQ(fake.requests()[1].body, "");
    EXPECT_EQ(got, std::make_pair(true, std::string("fine")));
    EXPECT_FALSE(logs.contains("tok en"));
}

}  // namespace
