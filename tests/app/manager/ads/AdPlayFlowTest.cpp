// The one ad-play flow on the desktop build: the checks of rewarded videos (allowance,
// role limit, cool-down), the grant at once with its report, and the pre-ad notice odds.
#include "AdsFixture.h"
#include "app/tools/MessageBox.h"
#include "config/NetConfig.h"

namespace {

using eng::Json;
using fw::G::NetConfig;

// Sends ad requests through the whole play flow on the desktop, where answers come back within the
// call. Answers, sent reports and toasts are collected by the shared fixture, so each test
// compares what the caller was told, what the server was told and what the player saw.
class AdPlayFlow : public fwtest::AdsFixture {};

TEST_F(AdPlayFlow, ARewardedVideoIsGrantedAtOnceAndReportedOnceWithTestValues) {
    auto req = rewarded(3);
    play(req);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].ok);
    auto reports = sentOf("video", "finish");
    ASSERT_EQ(reports.size(), 1u);
    const Json& info = reports[0].request["info"];
    // The desktop has no ad network, so the report is filled with fixed test values; they are
    // pinned here because the server receives them like real ones.
    EXPECT_EQ(info["provider_id"], 255);
    EXPECT_EQ(info["adc_type"], 1);
    EXPECT_EQ(info["click"], 0);
    EXPECT_EQ(info["adv_location"], 1000);  // TestEcpmRmb 100 times 10
    // rfind from position 0 tests for a prefix: the id must start with acs and the player's id,
    // and the rest is left open.
    EXPECT_EQ(info["adv_show_id"].get<std::string>().rfind("acs100001", 0), 0u);
    // The flow writes into the caller's own request, and isNotifyServer is the mark that stops a
    // second report.
    EXPECT_EQ((*req)["adsTypes"], 255);
    EXPECT_TRUE((*req)["isNotifyServer"].get<bool>());

    fw::AdsManager::saveData(req, 0);  // a marked request is never reported again
    EXPECT_EQ(sentOf("video", "finish").size(), 1u);
}

TEST_F(AdPlayFlow, AdvertsThatPayNothingSkipEveryCheckAndAreNotReported) {
    base().setTodayWatchVideoAcc(50);  // no video left today
    // The used-up allowance would refuse a rewarded video, yet all four of these kinds are
    // answered with true.
    for (int kind : {2, 3, 4, 5}) {
        answers.clear();
        play(fw::makeAdRequest({{"types", kind}}));
        ASSERT_EQ(answers.size(), 1u) << kind;
        EXPECT_TRUE(answers[0].ok) << kind;
    }
    EXPECT_TRUE(sentOf("video", "finish").empty());
}

TEST_F(AdPlayFlow, RefusalsAnswerFalseAndTellThePlayer) {
    struct Case {
        const char* what;
        std::function<void(fw::BaseDataMgr&)> setUp;
        int role;
        const char* toast;  // nullptr: granted
    };
    // The pair around the role limit shows that it is reached at equality: with a limit of 3, 3
    // watched is refused and 2 is let through. Role 4 has no limit entry, so 30 watched does not
    // matter.
    const std::vector<Case> cases = {
        {"account used up", [](auto& b) { b.setTodayWatchVideoAcc(50); }, 0,
         "今日观看次数已达上限,请明日再来"},
        {"device used up", [](auto& b) { b.setTodayWatchVideoMac(50); }, 0,
         "今日观看次数已达上限,请明日再来"},
        {"role limit reached",
         [](auto& b) {
             b.LimitAdvConfig["1"] = 3;
             b.advWatchNumConfig["1"] = 3;
         },
         1, "今日剩余次数不足"},
        {"role limit not reached",
         [](auto& b) {
             b.LimitAdvConfig["1"] = 3;
             b.advWatchNumConfig["1"] = 2;
         },
         1, nullptr},
        {"role without limit", [](auto& b) { b.advWatchNumConfig["4"] = 30; }, 4, nullptr},
    };
    for (const auto& c : cases) {
        // Each row gets a fresh process, as a video granted in one row would otherwise start the
        // cool-down for the next.
        newProcess();
        prepare();
        answers.clear();
        c.setUp(base());
        // Toasts from earlier rows may still be held by the probe, so only those added after this
        // count are compared.
        const auto before = fwtest::toastTexts().size();
        play(rewarded(c.role));
        ASSERT_EQ(answers.size(), 1u) << c.what;
        EXPECT_EQ(answers[0].ok, c.toast == nullptr) << c.what;
        auto toasts = fwtest::toastTexts();
        toasts.erase(toasts.begin(), toasts.begin() + static_cast<std::ptrdiff_t>(before));
        if (c.toast) {
            EXPECT_EQ(toasts, std::vector<std::string>{c.toast}) << c.what;
        } else {
            EXPECT_TRUE(toasts.empty()) << c.what;
        }
    }

    answers.clear();
    // A missing request is answered with false and a toast, so the caller is not left waiting.
    play(nullptr);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].ok);
    EXPECT_EQ(fwtest::toastTexts().back(), "广告加载中,请多试几次");
}

TEST_F(AdPlayFlow, TheCoolDownRunsOnTheMonotonicClockAndShowsTheSecondsRoundedUp) {
    // Equal bounds leave just one possible cool-down, 10 seconds, which makes the texts below
    // predictable.
    NetConfig().MinTime = 10;
    NetConfig().MaxTime = 10;
    play(rewarded());  // the first video of a run is never held back
    play(rewarded());
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(answers[0].ok);
    EXPECT_FALSE(answers[1].ok);
    ASSERT_NE(fw::MessageBox::current(), nullptr);
    EXPECT_EQ(fw::MessageBox::current()->text(), "观看太过频繁，请10秒再试！");

    // 10 - 2.8 leaves 7.2 seconds, shown as 8. Rounding down would invite the player to try again
    // too early.
    env.clock().advance(2.8);
    env.clock().setWall(env.clock().wall() - 86400);  // the device clock set back a day
    play(rewarded());
    EXPECT_FALSE(answers.back().ok);
    EXPECT_EQ(fw::MessageBox::current()->text(), "观看太过频繁，请8秒再试！");  // 7.2 left

    // Together with the 2.8 this makes 10.1 seconds, just past the limit; the refused tries in
    // between did not restart the wait.
    env.clock().advance(7.3);
    play(rewarded());
    EXPECT_TRUE(answers.back().ok);
    // Four plays were tried and two were refused, and a refusal sends no report.
    EXPECT_EQ(sentOf("video", "finish").size(), 2u);
}

TEST_F(AdPlayFlow, ARestartLoadsTheCoolDownAfresh) {
    play(rewarded());
    // The clock is not moved, so without the restart the second video would fall into the
    // cool-down of the first.
    fw::G::startFrame(fw::G::FrameStart::WithoutLoginScene);  // a restart of the client
    prepare();
    play(rewarded());
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(answers[1].ok);
}

TEST(AdsNotice, ComesWithTheFirstThreeVideosThenByFallingOdds) {
    struct Case {
        double watched;
        int roll;
        bool shows;
    };
    // With 0 or 2 videos watched even a roll of 1 shows the notice. Later the roll must exceed a
    // bound, as the two rows at 15 show: 30 does not, 31 does.
    for (const Case& c : std::vector<Case>{{0, 1, true},
                                           {2, 1, true},
                                           {3, 50, false},
                                           {10, 51, true},
                                           {15, 30, false},
                                           {15, 31, true},
                                           {20, 1, false},
                                           {21, 10, false},
                                           {40, 11, true}}) {
        EXPECT_EQ(fw::tools::adsNoticeShows(c.watched, c.roll), c.shows)
            << c.watched << " watched, roll " << c.roll;
    }
}

TEST_F(AdPlayFlow, TheReportDelayDependsOnTheProvidingNetwork) {
    // Networks 8 and 17 get the shorter delay, while 13 and the number 0 get 0.5 seconds. The id
    // may be passed as text or as a number.
    EXPECT_DOUBLE_EQ(fw::tools::getDelayRequestTime("8"), 0.3);
    EXPECT_DOUBLE_EQ(fw::tools::getDelayRequestTime("17"), 0.3);
    EXPECT_DOUBLE_EQ(fw::tools::getDelayRequestTime("13"), 0.5);
    EXPECT_DOUBLE_EQ(fw::tools::getDelayRequestTime(0), 0.5);
}

}  // namespace
