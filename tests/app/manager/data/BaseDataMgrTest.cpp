/*
 * Drives BaseDataMgr directly and checks its fields, the events it emits and the requests it
 * sends. Nothing leaves the process: DataFixture keeps each request in `sent`, and a test plays
 * the server by calling the stored `done` with a prepared reply. Calls to `listen` collect event
 * names in `events` and first arguments in `firstArgs`, starting from the moment of the call, so
 * its place in a test decides what is recorded. Server records, the no-refresh flag, level and
 * video arithmetic, reset, player change and login are covered in turn.
 */
#include "DataFixture.h"
#include "app/manager/DataEvents.h"
#include "support/BaseRecords.h"

namespace {

using eng::Json;

class BaseDataMgrTest : public fwtest::DataFixture {};

// The device ("mac") and account ("acc") counts differ on purpose, 2 against 1 and 50 against 40,
// so a mix-up of the two would show in the checks.
Json baseRecord() {
    return {{"uid", 777},
            {"server_uct", 1'700'000'000},
            {"redpack", 5000},
            {"cash_coin", 12345},
            {"role", {{"level", 4}, {"experience", {{"molecule", 120}, {"denominator", 500}}}}},
            {"cur_card_combo", 3},
            {"max_card_combo", 9},
            {"sum_card_combo", 20},
            {"today_video_mac", 2},
            {"today_video_acc", 1},
            {"history_video_mac", 50},
            {"history_video_acc", 40},
            {"online_seconds", 60},
            {"day_seconds", 600},
            {"game_seconds", 6000},
            {"day_pass_count", 2},
            {"day_pass_score", 30}};
}

TEST_F(BaseDataMgrTest, TheBaseRecordIsAppliedInOrderWithItsEventsBetween) {
    // What the screens see when each event arrives.
    std::vector<std::string> seen;
    // The handlers read `base` while the emit is running, so each string is a snapshot of a
    // half-applied record.
    subs.emplace_back(fw::G::app().on(fw::kRefreshRedEnvelopes, [&] {
        seen.push_back("red " + std::to_string(int(base->redEnvelopes)) + " cash " +
                       std::to_string(int(base->CashRed)) + " level " +
                       std::to_string(base->level));
    }));
    subs.emplace_back(fw::G::app().on(fw::kUserLoginData, [&](const Json& refresh) {
        seen.push_back("login " + (refresh.is_null() ? std::string("-") : refresh.dump()) +
                       " level " + std::to_string(base->level) + " streak " +
                       std::to_string(base->curcardcombo));
    }));
    listen(fw::kRefreshLevel, fw::kRefreshCashRed);

    base->updateBaseData(fwtest::makeBaseRecord(baseRecord()));
    // At the red envelope event the 5000 has landed while cash and level are still 0; by the login
    // event level 4 and streak 3 are in place. The "-" stands for a null first argument, which a
    // first, non-refresh apply passes.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"red 5000 cash 0 level 0", "login - level 4 streak 3"}));
    EXPECT_TRUE(events.empty());  // no level or cash event while a record is applied

    EXPECT_EQ(base->uid(), 777);
    // The clock is kept eight hours ahead of the record's UTC seconds: 1,700,000,000 becomes
    // 1,700,028,800.
    EXPECT_DOUBLE_EQ(base->serverTime, 1'700'000'000 + 8 * 3600);
    EXPECT_EQ(base->exp, 120);
    EXPECT_EQ(base->curLevelMaxExp, 500);
    EXPECT_EQ(base->historyWatchVideoAcc, 40);
    EXPECT_EQ(base->todayPassScore, 30);

    // A refresh says so.
    seen.clear();
    Json again = baseRecord();
    again["redpack"] = 1;
    base->updateBaseData(fwtest::makeBaseRecord(again), true);
    EXPECT_EQ(seen.back(), "login true level 4 streak 3");
    EXPECT_EQ(base->uid(), 777);
    EXPECT_EQ(base->maxcardcombo, 9);
}

TEST_F(BaseDataMgrTest, TheRefreshAppliesTheReplyOrShowsTheServerError) {
    base->reqRefreshBaseData();
    ASSERT_EQ(sentOf("update").size(), 1u);
    EXPECT_EQ(sent.back().group, "auth");
    EXPECT_EQ(sent.back().request, Json({{"ignore", 0}}));

    // 9 is a marker: neither reply without data may overwrite it. The error reply carries code 13,
    // which is shown; the failed one carries no code and shows nothing.
    base->setRedEnvelopes(9);
    sent.back().done(fwtest::errorReply(13));
    sent.back().done(fwtest::failedReply());
    EXPECT_EQ(errorsShown, std::vector<int>{13});
    EXPECT_EQ(base->redEnvelopes, 9);

    listen(fw::kUserLoginData);
    // The same stored callback is answered a third time, now with data. The event's `true` shows
    // that the reply is applied as a refresh.
    sent.back().done(fwtest::dataReply(baseRecord()));
    EXPECT_EQ(base->redEnvelopes, 5000);
    EXPECT_EQ(firstArgs, std::vector<Json>{true});
}

TEST_F(BaseDataMgrTest, TheOneShotFlagSilencesTheNextHonouringChangeOnly) {
    listen(fw::kRefreshRedEnvelopes, fw::kRefreshCashRed, fw::kRefreshGoldCoin);
    // `withFlag` and `withoutFlag` are the events expected with isNoReshView set and unset;
    // `clearsFlag` says whether the call uses the flag up.
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> withFlag;
        std::vector<std::string> withoutFlag;
        bool clearsFlag;
    };
    const std::vector<Case> cases = {
        {"setRedEnvelopes", [&] { base->setRedEnvelopes(1); }, {}, {"refreshRedEnvelopes"}, true},
        {"addRedEnvelopes", [&] { base->addRedEnvelopes(1); }, {}, {"refreshRedEnvelopes"}, true},
        {"addGoldCoin", [&] { base->addGoldCoin(1); }, {}, {"refreshGoldCoin"}, true},
        {"setCashDrawData",
         [&] { base->setCashDrawData(Json::object()); },
         {},
         {"refreshCashRed"},
         true},
        {"setCashRedData",
         [&] {
             // The flag holds back just the red envelope event here; the cash event still goes
             // out, yet the flag is used up.
             base->setCashRedData({{"red_coin", 8}});
         },
         {"refreshCashRed"},
         {"refreshRedEnvelopes", "refreshCashRed"},
         true},
        {"addCashRed", [&] { base->addCashRed(1); }, {"refreshCashRed"}, {"refreshCashRed"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        base->isNoReshView = true;
        c.change();
        EXPECT_EQ(events, c.withFlag);
        EXPECT_EQ(base->isNoReshView, !c.clearsFlag);
        // addCashRed leaves the flag set, so it is lowered by hand before the second half of each
        // case.
        base->isNoReshView = false;
        events.clear();
        c.change();
        EXPECT_EQ(events, c.withoutFlag);
    }
}

TEST_F(BaseDataMgrTest, ExperienceProgressAndTheLevelTable) {
    // Levels 0 to 100 give 101 entries, so asking for level 101 yields no value.
    ASSERT_EQ(base->expTab.size(), 101u);
    EXPECT_EQ(base->getExpByLevel(46), 50000);
    EXPECT_EQ(base->getExpByLevel(64), 1200000);
    EXPECT_EQ(base->getExpByLevel(100), 1500000);
    EXPECT_FALSE(base->getExpByLevel(101));

    // 50 percent for 250 experience means that level 1 needs 500.
    base->setExp(250);  // level 0, no maximum from the server: the table's level 1
    EXPECT_DOUBLE_EQ(base->getExpProgress(), 50);
    base->setExp(Json{{"molecule", 30}, {"denominator", 40}});
    EXPECT_DOUBLE_EQ(base->getExpProgress(), 75);
    // 60 against the kept maximum of 40 gives 150 percent.
    base->setExp(60);  // a plain number keeps the maximum
    EXPECT_EQ(base->curLevelMaxExp, 40);
    EXPECT_DOUBLE_EQ(base->getExpProgress(), 150);  // not capped
    // From level 99 the progress reads 100, whatever 60 out of 40 would give.
    base->setLevel(99, true);
    EXPECT_DOUBLE_EQ(base->getExpProgress(), 100);

    listen(fw::kRefreshLevel);
    // The event's argument tells whether the level rose: 99 to 100 gives true, 100 to 98 gives
    // false.
    base->setLevel(100);
    base->setLevel(98);
    EXPECT_EQ(firstArgs, (std::vector<Json>{true, false}));
}

TEST_F(BaseDataMgrTest, VideosAreAllowedOnlyWhileDeviceAndAccountHaveSomeLeft) {
    EXPECT_FALSE(base->TimesOnline());  // no allowance reply yet
    // `molecule` is the number used and `denominator` the allowance: the account has 3 of 5, the
    // device 5 of 5.
    base->updateRedPackConfig({{"day_video_progress_acc", {{"molecule", 3}, {"denominator", 5}}},
                               {"day_video_progress_mac", {{"molecule", 5}, {"denominator", 5}}}});
    EXPECT_FALSE(base->TimesOnline());  // the device has used its allowance up
    base->setTodayWatchVideoMac(4);
    EXPECT_TRUE(base->TimesOnline());
    // Now the account is the one at its limit, 5 of 5, while the device still has one left.
    base->setTodayWatchVideoAcc(5);
    EXPECT_FALSE(base->TimesOnline());

    base->addWatchVideo();
    EXPECT_EQ(base->historyWatchVideoMac, 1);
    EXPECT_EQ(tasksAdvanced, std::vector<int>{7});

    // The web counters move only once the web service has given them.
    std::vector<std::pair<double, double>> reported;
    base->links().reportWatchedVideos = [&](double n, double v) { reported.emplace_back(n, v); };
    base->addWatchVideoForApi(3.5);
    EXPECT_TRUE(reported.empty());
    base->webAdvNum = 4;
    base->webAdvVal = 10.4;
    base->addWatchVideoForApi(3.5);
    // The count goes from 4 to 5. The value is 13.5 and not 13.9, because the old 10.4 counts as
    // 10 before 3.5 is added.
    EXPECT_EQ(reported, (std::vector<std::pair<double, double>>{{5, 13.5}}));
}

TEST_F(BaseDataMgrTest, TheCashDrawRatioIsCutToTwoDecimalsAndGuardsAZeroMaximum) {
    EXPECT_EQ(base->getCashDraw(), 0);
    EXPECT_DOUBLE_EQ(base->getCashDraw({{"cur_progress", 1}, {"max_progress", 3}}), 33.33);
    EXPECT_EQ(base->getCashDraw({{"cur_progress", 1}, {"max_progress", 0}}), 0);
    base->setCashDrawData({{"cur_progress", 2}, {"max_progress", 3}});
    // Without an argument the stored data is used. Two thirds tells cutting from rounding, which
    // would give 66.67.
    EXPECT_DOUBLE_EQ(base->getCashDraw(), 66.66);
}

TEST_F(BaseDataMgrTest, ResetClearsTheLoginsValuesAndKeepsIdentityClockAndRecords) {
    base->updateBaseData(fwtest::makeBaseRecord(baseRecord()));
    // Each value is first moved off its default, otherwise the checks after the reset would prove
    // nothing.
    base->goldCoin = 80;
    base->setCashDrawData({{"cur_progress", 1}, {"max_progress", 2}});
    base->webAdvNum = 3;
    base->setWorldPos(3, {10, 20});
    base->setLeaveTime(400);
    base->unlockState = Json::array({Json::array()});
    base->setCjphMaxCD(99);
    base->reset();

    EXPECT_EQ(base->redEnvelopes + base->CashRed + base->goldCoin, 0);
    EXPECT_EQ(base->level, 0);
    EXPECT_EQ(base->curcardcombo + base->todayWatchVideoMac + base->historyWatchVideoAcc, 0);
    EXPECT_EQ(base->getCjphMaxCD(), 30);
    EXPECT_TRUE(base->unlockState.empty());
    // These outlive a reset; a change of uid is what drops a player's own records.
    EXPECT_EQ(base->uid(), 777);
    EXPECT_TRUE(base->isSynced());
    EXPECT_FALSE(base->getCashDrawData().is_null());
    EXPECT_EQ(base->webAdvNum, 3);
    EXPECT_TRUE(base->getWorldPos(3));
    EXPECT_EQ(base->getLeaveTime(), 400);
}

TEST_F(BaseDataMgrTest, ANewPlayerInheritsNothingOfTheLastPlayersOwnRecords) {
    base->setUid(1);
    // The uid has to be set first, since changing it afterwards would discard these levels.
    base->setParkLevel(fwtest::storedReply(Json::array({5, 5, 5, 5})));
    base->setCashRedData({{"red_coin", 900}});
    base->webAdvNum = 9;
    base->signInTipCount = 4;
    base->setUid(1);  // the same player again keeps everything
    EXPECT_EQ(base->getSomeThingLevel(2), 5);

    base->setUid(2);
    EXPECT_EQ(base->getSomeThingLevel(2), 1);
    EXPECT_TRUE(base->getCashRedData().is_null());
    EXPECT_FALSE(base->webAdvNum);
    EXPECT_FALSE(base->signInTipCount);
    // Nor are the last player's levels written under the new player's key.
    base->setSomeThingLevel(2, 6);
    // uploadsOf adds the current uid to the name, so this looks for "parkLevel2". No levels have
    // been downloaded for player 2, and a change made before that must not be uploaded.
    EXPECT_TRUE(uploadsOf("parkLevel").empty());
}

TEST_F(BaseDataMgrTest, LoginTakesTheReplyAndAsksForTheSignInAndUnlockRecords) {
    Json data = {{"updateData", baseRecord()},
                 {"reg_client_type", 1003},
                 {"reg_tm", 1600000000},
                 {"fresh_acc", true},
                 {"offline_seconds", 900},
                 {"name", "阿明"},
                 {"headurl", "https://img.example/a.png"}};
    base->loginData(data);
    EXPECT_EQ(base->name, "阿明");
    EXPECT_EQ(base->new_user, true);
    EXPECT_EQ(base->client_type, 1003);
    EXPECT_EQ(base->getLeaveTime(), 900);
    // The test pins just the range of bubbleTime, not an exact value.
    EXPECT_GE(base->bubbleTime, 1);
    EXPECT_LE(base->bubbleTime, 2);
    ASSERT_EQ(sentOf("download").size(), 2u);
    // The 777 comes from the nested base record, so that record must be applied before the
    // download keys are built.
    EXPECT_EQ(sent[0].request, Json({{"key", "SignIn777"}}));
    EXPECT_EQ(sent[1].request, Json({{"key", "Unlock777"}}));
}

}  // namespace
