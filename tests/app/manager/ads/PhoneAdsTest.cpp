// The ad-play flow on the phones, through the scripted native bridge: the Android result
// text with its delayed answer and report, the iOS listeners.
#include "AdsFixture.h"
#include "app/tools/MessageBox.h"
#include "config/NetConfig.h"

namespace {

using eng::Json;
using eng::platform::TargetScope;

// Plays adverts through showAds on a scripted phone bridge and checks what the caller is told,
// what is reported and what is preloaded. On Android a play hands the bridge a callback, which is
// kept here so that answerPlay can deliver the result text; the caller hears of it only after a
// short wait, run with env.runFor. On iOS the play method returns whether it started, and the
// results come through listeners registered beforehand, so the answer can be there as soon as
// play() returns.
class AndroidAds : public fwtest::AdsFixture {
  protected:
    AndroidAds() {
        base().machine = "dev-1";
        // The lambda reads the member when it is asked, so a test changes the answer by assigning
        // readiness.
        bridge.onAndroid("jdugeReward", [this](auto&, auto&) { return Json(readiness); });
        bridge.onAndroid("advertisement", [this](const std::vector<Json>& args, const auto& cb) {
            playArgs = args;
            result = cb;
            return Json();
        });
    }
    // The activity's answer to the last play.
    void answerPlay(const std::string& text) {
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_TRUE(result);
        result(text);
    }

    // Lives as long as the fixture, so the whole test runs as Android.
    TargetScope android{eng::platform::kAndroid};
    // 0 lets a rewarded video start; 2 means it is not loaded.
    int readiness = 0;
    std::vector<Json> playArgs;
    eng::NativeBridge::TextCallback result;
};

TEST_F(AndroidAds, AWatchedVideoAnswersAfterItsResultAndIsReportedAfterTheNetworksDelay) {
    auto req = rewarded(3);
    (*req)["placement"] = "b0000000000001";
    play(req);
    ASSERT_EQ(playArgs.size(), 2u);
    auto sentReq = eng::json::parse(playArgs[0].get<std::string>());
    ASSERT_TRUE(sentReq);
    // The uid from prepare() and the machine from the constructor, joined by an asterisk.
    EXPECT_EQ((*sentReq)["userid"], "100001*dev-1");
    EXPECT_EQ((*sentReq)["imei"], "dev-1");
    // On the way out this field carries the placement asked for; the third field of the result
    // text replaces it later.
    EXPECT_EQ((*sentReq)["NativeCode"], "b0000000000001");
    EXPECT_EQ(playArgs[1], 0);
    EXPECT_TRUE(bridge.called("showJavaTips"));  // the first videos of a day bring the notice

    // By position: 0 for granted, 1 for a click, the placement code, network 15, an eCPM of 12.5,
    // the show id, and whether it played. Network 15 is translated to 8, the provider_id checked
    // below.
    answerPlay("0:1:PX:15:12.5:S9:true");
    // Nothing reaches the caller from inside the bridge callback; the answer needs the frames run
    // next.
    EXPECT_TRUE(answers.empty());
    env.runFor(0.4f);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].ok);
    EXPECT_EQ(answers[0].result, req);
    EXPECT_EQ(answers[0].code, 0);
    EXPECT_EQ(answers[0].clicked, true);
    auto reports = sentOf("video", "finish");
    ASSERT_EQ(reports.size(), 1u);
    const Json& info = reports[0].request["info"];
    EXPECT_EQ(info["provider_id"], 8);     // Pangle
    EXPECT_EQ(info["adv_location"], 125);  // eCPM 12.5 times 10
    EXPECT_EQ(info["click"], 1);
    EXPECT_EQ(info["adv_show_id"], "S9");
    EXPECT_GE(bridge.count("preLoadRewardAds"), 1u);

    play(rewarded());  // a granted video starts the cool-down
    // This refusal comes at once, without running the clock, and a message box goes with it.
    EXPECT_FALSE(answers.back().ok);
    EXPECT_NE(fw::MessageBox::current(), nullptr);
}

TEST_F(AndroidAds, AFailedOrUnreadyPlayLeavesNoCoolDown) {
    // The play stops before the bridge's advertisement method: the caller is refused at once, a
    // toast is shown and one load goes out.
    readiness = 2;
    play(rewarded());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].ok);
    EXPECT_EQ(fwtest::toastTexts().back(), "广告加载中,请多试几次");
    EXPECT_EQ(bridge.count("preLoadRewardAds"), 1u);
    EXPECT_FALSE(bridge.called("advertisement"));

    readiness = 0;
    play(rewarded());
    answerPlay("1:0:::::false");
    env.runFor(0.4f);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(answers[1].ok);
    EXPECT_EQ(answers[1].code, 0);
    EXPECT_EQ(fwtest::toastTexts().back(), "由于网络原因导致视频失败,请重试");
    EXPECT_TRUE(sentOf("video", "finish").empty());

    play(rewarded());
    // The two calls are the failed play and this last one. Had the refusal or the failure started
    // a cool-down, the last play would not have reached the bridge.
    EXPECT_EQ(bridge.count("advertisement"), 2u);
}

TEST_F(AndroidAds, OutcomesOtherThanRewardedAnswerFalse) {
    struct Case {
        const char* text;
        bool withResult;
        std::optional<int> code;
        const char* toast;
    };
    // Outcome 3 is passed on as code 3, while 2 and an empty text give code 0. The unknown 7 gives
    // neither the request nor a code. Just outcome 3 speaks of a failed video; the others say that
    // claiming the reward failed.
    for (const Case& c : std::vector<Case>{
             {"2:0:P:8:1:S:true", true, 0, "由于网络原因导致领取失败,请重试"},
             {"3:1:P:8:1:S:false", true, 3, "由于网络原因导致视频失败,请重试"},
             {"7", false, std::nullopt, "由于网络原因导致领取失败,请重试"},
             {"", true, 0, "由于网络原因导致领取失败,请重试"},  // no outcome counts as 2
         }) {
        answers.clear();
        // Run before each play, so that what the row before left behind does not decide this one.
        fw::G::AdsGlobals().reloadModules();
        play(rewarded());
        answerPlay(c.text);
        env.runFor(0.4f);
        ASSERT_EQ(answers.size(), 1u) << c.text;
        EXPECT_FALSE(answers[0].ok) << c.text;
        EXPECT_EQ(answers[0].result != nullptr, c.withResult) << c.text;
        EXPECT_EQ(answers[0].code, c.code) << c.text;
        EXPECT_EQ(fwtest::toastTexts().back(), c.toast) << c.text;
    }
    EXPECT_TRUE(sentOf("video", "finish").empty());
}

TEST_F(AndroidAds, StoreReviewModeSendsNoReport) {
    fw::G::NetConfig().AppStoreReview = true;
    play(rewarded());
    answerPlay("0:0:P:28:3:S:true");
    // Longer than the 0.4 seconds used elsewhere, so a late report would still show up in the
    // check below.
    env.runFor(1.f);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].ok);
    EXPECT_TRUE(sentOf("video", "finish").empty());
}

TEST_F(AndroidAds, AnInterstitialThatIsNotLoadedIsPreloadedAndRefusedQuietly) {
    bridge.onAndroid("jdugeInteral", [](auto&, auto&) { return Json(2); });
    // A rewarded video with the same readiness shows a toast; an interstitial is refused without
    // one.
    play(fw::makeAdRequest({{"types", 3}}));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].ok);
    EXPECT_TRUE(bridge.called("preLoadInteralAds"));
    EXPECT_TRUE(fwtest::toastTexts().empty());
}

class IosAds : public fwtest::AdsFixture {
  protected:
    // Scripts the rewarded play: it starts, then answers `results` one after the other.
    void scriptReward(bool ready, std::vector<Json> results) {
        // Both values are captured by copy, because the lambda runs after scriptReward has
        // returned.
        bridge.onIos("PlayVerdaneRewardAd", [this, ready, results](const Json&, const auto&) {
            if (!ready) return Json(false);
            // Listeners are looked up at play time, so the flow must have registered them before
            // it calls the play method.
            bridge.listenerOf("registerSucPlayRewardAdHandler")(Json::object());
            for (const Json& r : results) bridge.listenerOf("registerRewardAdHandler")(r);
            return Json(true);
        });
    }

    TargetScope iphone{eng::platform::kIPhone};
};

TEST_F(IosAds, ARewardedResultFillsTheRequestAndAnswersOnce) {
    const Json result{
        {"network_placement_id", "NP"}, {"network_firm_id", 8}, {"rewarded", true}, {"click", true},
        {"adsource_price", 12.7},       {"request_id", "R1"},   {"show_id", "S1"}};
    // The same result arrives twice, yet the caller must get a single answer, or a reward could be
    // given twice.
    scriptReward(true, {result, result});
    auto req = rewarded(1);
    play(req);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].ok);
    EXPECT_EQ(answers[0].result, req);
    EXPECT_EQ(answers[0].clicked, true);
    EXPECT_EQ((*req)["NativeCode"], "NP");
    // iOS has its own translation of network numbers: firm 8 becomes "17" here.
    EXPECT_EQ((*req)["adsTypes"], "17");
    // The price of 12.7 is cut to a whole 12, so the report below carries 12 * 10 = 120. Android
    // keeps the fraction and reports 125 for 12.5.
    EXPECT_EQ((*req)["ecpmRmb"], 12);
    EXPECT_EQ((*req)["showID"], "R1");  // without tag_id: request_id
    EXPECT_EQ((*req)["request_id"], "R1");
    EXPECT_TRUE(bridge.called("CloseVerdaneNativeAd"));
    EXPECT_TRUE(bridge.called("CloseVerdaneBannerAd"));

    env.runFor(0.4f);
    auto reports = sentOf("video", "finish");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].request["info"]["adv_location"], 120);
    EXPECT_EQ(reports[0].request["info"]["click"], 1);
}

TEST_F(IosAds, ARewardedVideoNotReadyIsLoadedAndRefusedWithOneToast) {
    scriptReward(false, {});
    play(rewarded());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].ok);
    // The whole list is compared, so a second toast would fail too.
    EXPECT_EQ(fwtest::toastTexts(), std::vector<std::string>{"广告准备中,请稍后"});
    EXPECT_TRUE(bridge.called("LoadVerdaneRewardAd"));
}

TEST_F(IosAds, InterstitialsNeverAnswerAndANativeAdvertNotReadyAnswersClosed) {
    bridge.onIos("PlayVerdaneInterstitialAd", [this](const Json&, const auto&) {
        // The listener does fire, so the empty answers below are the flow's choice and not the
        // lack of a result.
        bridge.listenerOf("registerInterstitalAdHandler")(Json::object());
        return Json(true);
    });
    play(fw::makeAdRequest({{"types", 3}}));
    play(fw::makeAdRequest({{"types", 5}}));
    EXPECT_TRUE(answers.empty());

    // The native play has no script here and is taken as not ready. The caller is told so with
    // code 3 and without the request.
    play(fw::makeAdRequest({{"types", 4}, {"placement", "b0000000000004"}}));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].ok);
    EXPECT_EQ(answers[0].code, 3);
    EXPECT_EQ(answers[0].result, nullptr);
}

}  // namespace
