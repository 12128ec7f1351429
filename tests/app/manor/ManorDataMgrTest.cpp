/*
 * Checks how the manor manager loads its base record and apprentice pages, collects contributions
 * and rebates, keeps the research records and turns the day at midnight. Calls to the manager
 * leave web gets or game commands behind, which the tests answer by hand before looking at the
 * lists, the wallet, the toasts and the events. Time moves only through the test clock, so the
 * limits on repeated requests can be crossed exactly. Most tests begin with loadBase, because the
 * wallet and the paging depend on a base record.
 */
#include "ManorFixture.h"
#include "app/lobby/LobbyFrame.h"
#include "app/manager/DataEvents.h"
#include "app/manager/ManorEvents.h"
#include "support/BaseRecords.h"

namespace manortest {
namespace {

using fw::ManorDataMgr;

class ManorData : public ManorFixture {
  protected:
    ManorData() { listen(fw::kUpdateManorData, fw::kUpdateManorUserData, fw::kUpdateWalletMoney); }
    std::vector<std::int64_t> uids() const {
        std::vector<std::int64_t> out;
        for (const auto& a : manor().getTwoUserData()) out.push_back(a.uid);
        return out;
    }
    // A page counts as successful with code 0 and carries its apprentices under ChildsList inside
    // data, whereas the top list of the base reply sits beside data.
    void answerPage(const Json& list) {
        answerGet("getmychilds", Json{{"code", 0}, {"data", {{"ChildsList", list}}}});
    }
};

TEST_F(ManorData, OnlyASuccessfulBaseReplyCountsAndAFreshOneIsServedAgainWithItsTopList) {
    // A refusal that carries data changes nothing.
    std::vector<bool> done;
    // The callback still has to be told false here, and draw_val keeps its default of 10000
    // although the refusal carries a 1.
    manor().requestManorBaseData(false, [&](bool ok) { done.push_back(ok); });
    answerGet("getmytopscientist",
              Json{{"code", 5}, {"data", {{"manor_cash", 999}, {"draw_val", 1}}}});
    EXPECT_FALSE(manor().baseData);
    EXPECT_EQ(manor().draw_val, 10000);
    EXPECT_TRUE(heard.empty());

    manor().requestManorBaseData(false, [&](bool ok) { done.push_back(ok); });
    answerGet("getmytopscientist",
              Json{{"code", 0},
                   {"data",
                    {{"manor_cash", 2500},
                     {"low_levs", 5},
                     {"draw_val", 20000},
                     {"draw_num", 3},
                     {"friend_draw_num", 1}}},
                   {"TopScientistList", {apprentice(5, 0, 2), apprentice(9), apprentice(4)}}});
    EXPECT_EQ(done, (std::vector<bool>{false, true}));
    EXPECT_EQ(manor().draw_val, 20000);
    EXPECT_EQ(manor().getStraightBackData().friend_draw_num, 1);
    EXPECT_EQ(uids(), (std::vector<std::int64_t>{5, 9, 4}));  // as sent, lev 2 included
    EXPECT_EQ(heardNames(), (std::vector<std::string>{"updateManorUserData", "updateManorData"}));

    // Reopening within 5 s: no request, the record again, and the top list kept.
    env.clock().advance(4);
    manor().requestManorBaseData(false, [&](bool ok) { done.push_back(ok); });
    // The third answer is false although nothing failed: true is reported for a newly fetched
    // record, not for one served again from memory.
    EXPECT_EQ(done, (std::vector<bool>{false, true, false}));
    // Answered requests no longer count, so 0 means that no new one was made.
    EXPECT_EQ(gotten("getmytopscientist"), 0);
    heard.clear();
    manor().requestManorData();
    answer("manor.query_superior", withData(Json{{"uid", 0}}));
    EXPECT_EQ(gotten("getmytopscientist"), 0);
    EXPECT_EQ(uids(), (std::vector<std::int64_t>{5, 9, 4}));
    EXPECT_EQ(heardNames(), (std::vector<std::string>{"updateManorUserData", "updateManorData"}));
    EXPECT_EQ(gotten("getmychilds"), 1);  // the first page follows

    // After 5 s the load asks again.
    answerPage(Json::array());
    // Together with the 4 s before, this makes 6 s and passes the limit. The old top list is
    // dropped as soon as the new request goes out, so the list is empty while the answer is
    // awaited.
    env.clock().advance(2);
    manor().requestManorData();
    answer("manor.query_superior", serverError(4));  // the load goes on
    EXPECT_EQ(toasts.back(), "获取绑定用户数据错误code=4");
    EXPECT_EQ(gotten("getmytopscientist"), 1);
    EXPECT_TRUE(uids().empty());
}

TEST_F(ManorData, PagesMergeByUidAndStopAtTheApprenticeCountOnTheMonotonicThrottle) {
    loadBase(3, 0, Json::array({apprentice(5), apprentice(6)}));
    manor().requestTwoUserData();
    ASSERT_EQ(gotten("getmychilds"), 1);
    // Paging starts from cursor 1 and not from the highest uid of the first list, which is 6.
    EXPECT_NE(gets.back().url.find("userid=1&lev=1&pid=77"), std::string::npos) << gets.back().url;
    manor().requestTwoUserData();  // one in flight
    EXPECT_EQ(gotten("getmychilds"), 1);

    Json replaced = apprentice(6, 800);
    replaced["fruit_id"] = 0;
    Json textUid = apprentice(1);
    textUid["uid"] = "7&cbType=3";
    // Uid 0, the level 2 record and the uid that is text are left out. Uid 6 is updated in its
    // place, and 12 and 8 are appended in the order they came, which gives 5, 6, 12, 8. That makes
    // two added, and the cursor becomes the highest uid, 12, although 8 came last.
    answerPage(Json::array(
        {apprentice(0), replaced, apprentice(30, 0, 2), apprentice(12), textUid, apprentice(8)}));
    EXPECT_EQ(uids(), (std::vector<std::int64_t>{5, 6, 12, 8}));
    const auto& list = manor().getTwoUserData();
    EXPECT_EQ(list[1].tec, 800);
    EXPECT_EQ(list[1].fruit_id, 101);
    EXPECT_EQ(list[2].fruit_id, 102);
    EXPECT_EQ(manor().twoUserPage.addCount, 2);
    EXPECT_EQ(manor().twoUserPage.maxUid, 12);
    EXPECT_EQ(manor().getTwoUserCurPagePeopleNum(), 4);

    // The throttle counts monotonic time: a wall clock moved on does not open it.
    env.clock().setWall(env.clock().wall() + 60);
    manor().requestTwoUserData();
    EXPECT_EQ(gotten("getmychilds"), 0);
    env.clock().advance(0.6);
    manor().requestTwoUserData();
    ASSERT_EQ(gotten("getmychilds"), 1);
    EXPECT_NE(gets.back().url.find("userid=12&"), std::string::npos);
    // This is the third apprentice added by pages, which reaches the count of 3. Entries of the
    // first list do not count towards it: with two of those and two added, the manager still asked
    // for another page.
    answerPage(Json::array({apprentice(20)}));
    env.clock().advance(1);
    manor().requestTwoUserData();  // three added: every apprentice is there
    EXPECT_EQ(gotten("getmychilds"), 0);
}

TEST_F(ManorData, APageThatBringsNobodyNewEndsThePagingUntilItIsReset) {
    // Twenty apprentices, twelve in the first list; pages that add nobody cannot move the
    // cursor, so asking again would only bring the same page.
    Json top = Json::array();
    for (int uid = 1; uid <= 12; ++uid) top.push_back(apprentice(uid));
    struct Case {
        const char* what;
        Json page;
    };
    for (const Case& c :
         {Case{"an empty page", Json::array()}, Case{"the first list again", top},
          Case{"only an apprentice's apprentices", Json::array({apprentice(40, 0, 2)})}}) {
        manor().resetTwoUserData("all");
        loadBase(20, 0, top);
        manor().requestTwoUserData();
        ASSERT_EQ(gotten("getmychilds"), 1) << c.what;
        answerPage(c.page);
        // Forty tries half a second apart span 20 s, so the silence cannot be due to the throttle.
        for (int i = 0; i < 40; ++i) {
            env.clock().advance(0.5);
            manor().requestTwoUserData();
        }
        EXPECT_EQ(gotten("getmychilds"), 0) << c.what;
        EXPECT_EQ(manor().getTwoUserData().size(), 12u) << c.what;

        // A reset (the next manor load, a collection for all) pages again from the start.
        manor().resetTwoUserData("mid");
        manor().requestTwoUserData();
        EXPECT_EQ(gotten("getmychilds"), 1) << c.what;
        answerPage(Json::array());
        // Moves the clock well past the time limits, so that this case's last requests do not hold
        // back the next one.
        env.clock().advance(10);
    }
}

TEST_F(ManorData, CollectionsAreGuardedAndAnswerEveryOutcome) {
    loadBase(6, 1000,
             Json::array({apprentice(1, 300), apprentice(2), apprentice(3), apprentice(4, 700),
                          apprentice(5)}));
    listen(fw::kShowGetSkillValue, fw::kRefreshLobbyRedTip);
    heard.clear();

    // From the popup, index 1 is the fourth record.
    manor().requestGetSkillValueData("mid", 1, true);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].name, "manor.get_contribute");
    // The popup's index is turned into the apprentice's uid before sending; the server never sees
    // the 1.
    EXPECT_EQ(commands[0].request["draw_id"], 4);
    manor().requestGetSkillValueData("mid", 2, false);  // in flight: dropped silently
    manor().requestGetSkillValueData("all", 0, false);
    EXPECT_EQ(toasts, std::vector<std::string>{"贡献值领取中，请稍候再试"});
    EXPECT_EQ(commands.size(), 1u);

    answer("manor.get_contribute", withData(Json{{"value", 700}}));
    // 1000 + 700 = 1700. No updateWalletMoney is heard, although the fixture listens for it: a
    // collection is announced through showGetSkillValue, which carries the kind, the uid and the
    // popup flag.
    EXPECT_EQ(manor().getWalletMoney(), 1700);
    EXPECT_EQ(heardNames(), (std::vector<std::string>{"showGetSkillValue", "refreshLobbyRedTip"}));
    const fw::EventArgs& shown = heard[0].second;
    EXPECT_EQ(shown.json(0), "mid");
    EXPECT_EQ(shown.json(1), 4);
    EXPECT_EQ(shown.json(2), true);

    // A collection for all within 3 s of the last request.
    env.clock().advance(2);
    manor().requestGetSkillValueData("all", 0, false);
    EXPECT_EQ(toasts.back(), "操作频繁，请稍候再试");
    // 3.5 s have now passed since the request that was sent. The refused try in between did not
    // restart the 3 s, or this one would be refused too.
    env.clock().advance(1.5);
    manor().requestGetSkillValueData("all", 0, false);
    // A draw_id of 0 asks for everybody's contribution.
    EXPECT_EQ(commands.back().request["draw_id"], 0);

    struct Case {
        fw::NetReply reply;
        std::string toast;
    };
    fw::NetReply lost;
    lost.code = -3;
    const std::vector<Case> cases = {{withData(Json{{"value", 0}}), "暂时没有可领取的贡献"},
                                     {serverError(12), "领取现金贡献失败code=12"},
                                     {lost, "请求领取现金贡献失败code=-3"}};
    for (const Case& c : cases) {
        // The first case answers the request already sent above. Later cases need a new one, and
        // the 4 s take them past the limit of 3 s.
        if (commands.empty()) {
            env.clock().advance(4);
            manor().requestGetSkillValueData("all", 0, false);
        }
        answer("manor.get_contribute", c.reply);
        EXPECT_EQ(toasts.back(), c.toast);
    }
    // None of the three outcomes may touch the wallet.
    EXPECT_EQ(manor().getWalletMoney(), 1700);
}

TEST_F(ManorData, CollectingForAllSetsTheFlagsOfItsPlacesAndCutsTheList) {
    Json top = Json::array();
    for (int i = 1; i <= 20; ++i) {
        const bool has = i == 1 || i == 3 || i == 5 || i == 9;
        top.push_back(apprentice(i, has ? 100 : 0));
    }
    loadBase(20, 0, top);
    // Moves the paging on by hand, so that the return to cursor 1 and count 0 below is visible.
    manor().twoUserPage.maxUid = 40;
    manor().twoUserPage.addCount = 8;
    auto flags = manor().resetAllUserSkillValue(400);
    std::vector<int> set;
    // Flags count from 1. The first six stand for single places in the list and flag 7 for all
    // places after them, so contributions at 1, 3, 5 and 9 set 1, 3, 5 and 7.
    for (int f = 1; f <= ManorDataMgr::kFlags; ++f) {
        if (flags[static_cast<std::size_t>(f)]) set.push_back(f);
    }
    EXPECT_EQ(set, (std::vector<int>{1, 3, 5, 7}));
    EXPECT_EQ(manor().getTwoUserData().size(), 12u);
    // The 100 collected leaves tec and is added to both totals: today_tec goes from 100 to 200 and
    // all_tec from 0 to 100.
    EXPECT_EQ(manor().getTwoUserData()[0].tec, 0);
    EXPECT_EQ(manor().getTwoUserData()[0].today_tec, 200);
    EXPECT_EQ(manor().getTwoUserData()[0].all_tec, 100);
    EXPECT_EQ(manor().twoUserPage.maxUid, 1);
    EXPECT_EQ(manor().twoUserPage.addCount, 0);

    // Contribution of apprentices not in the list: flag 7 when there are more than six.
    struct Case {
        int people;
        bool seven;
    };
    for (const Case& c : {Case{6, false}, Case{7, true}}) {
        // Six seconds make the held base record too old to be served again, so loadBase really
        // fetches the new count.
        env.clock().advance(6);
        loadBase(c.people, 0, Json::array({apprentice(1)}));
        flags = manor().resetAllUserSkillValue(300);
        EXPECT_EQ(flags[7], c.seven) << c.people;
        EXPECT_EQ(std::count(flags.begin(), flags.end(), true), c.seven ? 1 : 0);
    }
}

TEST_F(ManorData, ARebateIsPaidOnlyOnAPositiveAmountAndTellsInOrder) {
    loadBase(2, 1000, Json::array({apprentice(1, 0, 1, 20000), apprentice(2)}));
    listen(fw::kComeBackReward);
    heard.clear();
    // Code 0 is not enough for success: an amount of 0 is reported as a failed collection. A
    // refusal shows the server's own msg, and a missing answer shows the network text. Each
    // failure has to leave the way open for the next request.
    const std::vector<std::pair<std::optional<Json>, std::string>> refusals = {
        {Json{{"code", 0}, {"data", {{"draw_val", 0}, {"draw_num", 1}}}}, "领取失败"},
        {Json{{"code", 3}, {"msg", "条件未达成"}}, "条件未达成"},
        {std::nullopt, "网络繁忙"}};
    for (const auto& [reply, text] : refusals) {
        manor().requestManorComeBackReward(1, 1);
        EXPECT_NE(gets.back().url.find("userid=77&fuid=1"), std::string::npos);
        answerGet("drawfriendrebate", reply);
        EXPECT_EQ(toasts.back(), text);
    }
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(manor().getWalletMoney(), 1000);

    manor().requestManorComeBackReward(1, 1);
    answerGet("drawfriendrebate",
              Json{{"code", 0}, {"data", {{"draw_val", 10000}, {"draw_num", 2}}}});
    // The wallet is announced first, with the new total of 1000 + 10000 and not the amount paid. A
    // listener to comeBackReward therefore finds the wallet already updated.
    EXPECT_EQ(heardNames(), (std::vector<std::string>{"updateWalletMoney", "comeBackReward"}));
    EXPECT_EQ(heard[0].second.json(0), 11000);
    EXPECT_EQ(toasts.back(), "领取成功");
    EXPECT_EQ(manor().friend_draw_num, 2);
    EXPECT_EQ(manor().getTwoUserData()[0].friend_draw_flag, 1);
}

TEST_F(ManorData, RecordsAreCutToTheirCountSortedNewestFirstAndCachedTwoSeconds) {
    std::vector<std::vector<fw::ManorResearchRow>> got;
    subs.push_back(fw::G::app().on(
        fw::kRefreshResearchRecordData,
        [&](const std::vector<fw::ManorResearchRow>& rows) { got.push_back(rows); }));
    manor().requestResearchRecordData();
    manor().requestResearchRecordData();  // in flight: the held (empty) list at once
    EXPECT_EQ(commands.size(), 1u);
    // The count of 3 limits the four items, and the one with day 0 is not kept. The rest come out
    // as 300, 200, 100.
    answer("manor.tec_info", withData(Json{{"count", 3},
                                           {"item",
                                            {{{"day", 100}, {"f2", 1}},
                                             {{"day", 300}, {"f2", 3}},
                                             {{"day", 200}, {"f2", 2}},
                                             {{"day", 0}, {"f2", 0}}}}}));
    ASSERT_EQ(got.size(), 2u);
    ASSERT_EQ(got[1].size(), 3u);
    EXPECT_EQ(got[1][0].day, 300);
    EXPECT_EQ(got[1][2].day, 100);
    // At 1.5 s the held rows are told again without a command, which makes the third entry in got.
    // One more second passes the 2 s limit.
    env.clock().advance(1.5);
    manor().requestResearchRecordData();
    EXPECT_TRUE(commands.empty());
    env.clock().advance(1);
    manor().requestResearchRecordData();
    answer("manor.tec_info", serverError(9));
    EXPECT_EQ(toasts.back(), "记录数据错误code=9");
    EXPECT_EQ(got.size(), 3u);  // a failure tells nothing
    // Asks again at once: a failed reply does not start a new 2 s wait. A count of 0 then gives an
    // empty list even though an item was sent.
    manor().requestResearchRecordData();
    answer("manor.tec_info", withData(Json{{"count", 0}, {"item", {{{"day", 5}}}}}));
    EXPECT_TRUE(got.back().empty());
}

TEST_F(ManorData, TheWalletBeforeAnyBaseRecordAndItsUnit) {
    EXPECT_EQ(manor().getWalletMoney(), 0);
    // Without a base record there is no balance to add to, so nothing is stored or announced. When
    // the record arrives its 2500 is taken as it is; the 500 is not put on top.
    manor().addWalletMoney(500);
    EXPECT_FALSE(manor().baseData);
    EXPECT_TRUE(heard.empty());
    answerGet("getmytopscientist", Json{{"code", 0}, {"data", {{"manor_cash", 2500}}}});
    EXPECT_EQ(heardNames(), (std::vector<std::string>{"updateWalletMoney", "updateManorUserData",
                                                      "updateManorData"}));
    EXPECT_EQ(heard[0].second.json(0), 2500);

    // 10000 units make 1.00, and further decimals are cut off, not rounded: 9999 gives 0.99 and
    // 10050 stays at 1.00.
    for (const auto& [units, text] : std::vector<std::pair<double, std::string>>{
             {9999, "0.99"}, {10000, "1.00"}, {10050, "1.00"}, {15000, "1.50"}, {9, "0.00"}}) {
        EXPECT_EQ(ManorDataMgr::switchSkillUnit(units), text) << units;
    }
}

TEST_F(ManorData, TheLobbyTickOverMidnightMakesTodaysContributionYesterdays) {
    // The game's clock one second before its midnight.
    constexpr double kMidnight = 19676.0 * 86400;
    // The game's day runs 8 hours ahead of the server's time, so those hours are taken off to land
    // 1.5 s before the game's midnight.
    base().updateBaseData(fwtest::makeBaseRecord({{"server_uct", kMidnight - 1.5 - 8 * 3600}}));
    loadBase(1, 0, Json::array({apprentice(1)}));
    fw::LobbyFrame frame;
    // This tick still falls on the old day and gives the frame a day to compare with. After the 2
    // s below, the clock is half a second past midnight and the next tick sees the change.
    frame.timeCD(0.5);
    // The per-frame hook keeps nothing of its own: the throttles still stand.
    for (int i = 0; i < 30; ++i) frame.timeCD(1.0 / 60);
    EXPECT_EQ(manor().getTwoUserData()[0].today_tec, 100);
    heard.clear();
    env.clock().advance(2);
    frame.timeCD(1);
    const auto& a = manor().getTwoUserData()[0];
    EXPECT_EQ(a.last_tec, 100);
    EXPECT_EQ(a.today_tec, 0);
    EXPECT_EQ(heardNames(), std::vector<std::string>{"updateManorUserData"});
    // Just 2 s have gone by since the load, within the 5 s in which a record is served again. The
    // new request is therefore due to the day change and not to the record's age.
    manor().requestManorBaseData(false);  // the record is old now
    EXPECT_EQ(gotten("getmytopscientist"), 1);

    // Without a base record the change leaves the manager alone.
    manor().reset();
    heard.clear();
    manor().resetByWeeHours();
    EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace manortest
