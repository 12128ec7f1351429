// The reply of the watched-video report: counters, the award's flight by role, the risk
// upload, level and experience, and "WatchGuangGao" for every outcome.
#include "AdsFixture.h"
#include "app/manager/AdsEvents.h"
#include "app/manager/DataEvents.h"
#include "app/manager/TaskDataMgr.h"
#include "app/models/MainGame.h"
#include "app/public/Enumerations.h"

namespace {

using eng::Json;

// Sends watched-video reports through AdsManager::saveData and checks both the request that goes
// out and what the reply changes. Replies are delivered by calling the recorded done callback, so
// the whole round trip runs inside the test. A successful reply credits the award according to the
// role, moves the counters and the level, and may ask for a risk upload. kWatchGuangGao is raised
// for failed replies as well, and the constructor listens for it before a report is made.
class VideoReport : public fwtest::AdsFixture {
  protected:
    VideoReport() {
        // Savings are added to this number and piggy() reads it as a double, so it has to exist
        // before the first report.
        fw::G::MainGame().get<fw::TaskDataMgr>().jubaopenData = {{"save_cash", 0}};
        watched = &listen(fw::kWatchGuangGao);
    }
    // Reports a request of the role and answers the report with `reply`.
    fw::AdRequest report(int role, const fw::NetReply& reply) {
        auto req = rewarded(role);
        fw::AdsManager::saveData(req, 0);
        auto sends = sentOf("video", "finish");
        EXPECT_FALSE(sends.empty());
        // The newest send is answered, as earlier ones stay in the list. The guard is needed
        // because EXPECT lets the helper run on with an empty list.
        if (!sends.empty()) sends.back().done(reply);
        return req;
    }
    double piggy() {
        return fw::G::MainGame().get<fw::TaskDataMgr>().jubaopenData["save_cash"].get<double>();
    }

    std::vector<fw::EventArgs>* watched = nullptr;
};

TEST_F(VideoReport, TheAwardFliesByTheRoleThatAsked) {
    struct Case {
        int role;
        double red, cash, savings;  // what is credited
    };
    const Json award{{"redpack", 50}, {"cashcoin", 20}, {"savecoin", 10}};
    for (const Case& c : std::vector<Case>{{5, 0, 0, 10},    // a gift plot: only the savings
                                           {2, 0, 0, 0},     // a neighbour's gift: nothing
                                           {8, 0, 0, 0},     // daily tasks credit their own
                                           {15, 0, 0, 0},    // the moon lady too
                                           {0, 50, 20, 10},  // no role: all three
                                           {11, 50, 20, 10}}) {
        // Credits add up in the player's data, so each role starts from a new process. prepare()
        // must follow to put back the recording send and the uid, and the savings are set to 0
        // again because the constructor ran just once.
        newProcess();
        prepare();
        fw::G::MainGame().get<fw::TaskDataMgr>().jubaopenData = {{"save_cash", 0}};
        report(c.role, reportReply(award));
        EXPECT_EQ(base().redEnvelopes, c.red) << c.role;
        EXPECT_EQ(base().CashRed, c.cash) << c.role;
        EXPECT_EQ(piggy(), c.savings) << c.role;
    }
}

TEST_F(VideoReport, ASuccessfulReplyAdvancesTheCountersAndTheLevelThenTellsTheScreens) {
    // One report takes the watch number from 2 to 3, still under the limit of 5.
    base().LimitAdvConfig["1"] = 5;
    base().advWatchNumConfig["1"] = 2;
    auto& levels = listen(fw::kRefreshLevel);
    const Json award{
        {"redpack", 0},
        {"role", {{"level", 7}, {"experience", {{"molecule", 30}, {"denominator", 80}}}}}};
    auto req = report(1, reportReply(award));
    // Today's counts and the day totals are copied from the pairs in reportReply, 4 of 50 and 5 of
    // 60, not counted up here. The history count is stepped locally, from 0 to 1.
    EXPECT_EQ(base().todayWatchVideoAcc, 4);
    EXPECT_EQ(base().dayTotalVideoAcc, 50);
    EXPECT_EQ(base().todayWatchVideoMac, 5);
    EXPECT_EQ(base().dayTotalVideoMac, 60);
    EXPECT_EQ(base().historyWatchVideoAcc, 1);
    EXPECT_EQ(base().getadvWatchNum(1), 3);
    EXPECT_EQ(base().level, 7);
    EXPECT_EQ(base().exp, 30);
    EXPECT_EQ(levels.size(), 1u);
    ASSERT_EQ(watched->size(), 1u);
    const fw::EventArgs& heard = watched->front();
    ASSERT_TRUE(heard.get<fw::AdRequest>(1));
    // The event carries the reply at 0 and the request at 1. It is the same request object, so a
    // listener can tell whether the video was its own.
    EXPECT_EQ(*heard.get<fw::AdRequest>(1), req);
    EXPECT_TRUE(heard.get<fw::NetReply>(0)->data);
}

TEST_F(VideoReport, AFailedReplyChangesNothingButIsStillAnnounced) {
    report(1, errorReply(0x11));
    EXPECT_EQ(base().historyWatchVideoAcc, 0);
    EXPECT_EQ(base().todayWatchVideoAcc, 0);
    ASSERT_EQ(watched->size(), 1u);
    const auto* reply = watched->front().get<fw::NetReply>(0);
    ASSERT_TRUE(reply);
    // The code is read from err; the reply's own code field holds 666 for an error.
    EXPECT_EQ(reply->errCode(), 0x11);
}

TEST_F(VideoReport, ARiskFlagUploadsAFreshDeviceRiskTokenOnTheDesktop) {
    report(0, reportReply(Json::object(), true));
    // Gives the token request time to go out before the urls are searched.
    run(5);
    EXPECT_FALSE(urlsOf("getdevicerisknew").empty());
}

TEST_F(VideoReport, APhoneReportsTheAdvertsOwnValue) {
    eng::platform::TargetScope android(eng::platform::kAndroid);
    auto req = fw::makeAdRequest(
        {{"types", 1}, {"adsTypes", "13"}, {"ecpmRmb", 12.5}, {"showID", "show-7"}});
    // The second argument is reported as click. The value 12.5 goes out as 12.5 * 10 = 125, and
    // the text "13" as the number 13.
    fw::AdsManager::saveData(req, 1);
    auto sends = sentOf("video", "finish");
    ASSERT_EQ(sends.size(), 1u);
    const Json& info = sends[0].request["info"];
    EXPECT_EQ(info["adv_location"], 125);
    EXPECT_EQ(info["provider_id"], 13);
    EXPECT_EQ(info["click"], 1);
    EXPECT_EQ(info["adv_show_id"], "show-7");
    EXPECT_EQ(info["extension"], 0) << "no reward source";
}

TEST_F(VideoReport, TheReportNamesTheRewardSourceOfTheRequest) {
    const fw::ExtensionEntryPtr laba = fw::EC_ExtensionCfg().Adv.find("Laba");
    // Stops the test before the entry's fields are read if the name is not in the table.
    ASSERT_TRUE(laba);
    auto req = fw::makeAdRequest(
        {{"types", 1}, {"extension", {{"id", laba->id}, {"source", laba->source}}}});
    fw::AdsManager::saveData(req, 0);
    auto sends = sentOf("video", "finish");
    ASSERT_EQ(sends.size(), 1u);
    // The request holds both id and source, but the source alone is sent in this field.
    EXPECT_EQ(sends[0].request["info"]["extension"], laba->source);
}

}  // namespace
