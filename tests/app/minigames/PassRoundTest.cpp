// The round result, raised by "PassRound" in the lobby over loopback: a lost round and an
// envelope without a video are acknowledged; a won round plays a rewarded video through the
// advert flow, whose report the stand-in pays once and the reward popup shows; a failed or
// lost report leaves the popup usable again.
#include "MiniGameFixture.h"
#include "app/lobby/popui/CongratulationsView.h"
#include "app/lobby/popui/MiniGameEvents.h"
#include "app/lobby/popui/PassRoundView.h"
#include "app/manager/AdsEvents.h"
#include "app/manager/DataEvents.h"
#include "app/network/cmd.h"
#include "app/public/Enumerations.h"
#include "engine/ui/Sprite.h"
#include "standin/game/Errors.h"

namespace minigametest {
namespace {

using fw::PassRoundView;
using Phase = eng::Widget::TouchEventType;
namespace cat = fw::EC_DataType;

// An empty reply still gives one entry, the red envelope with value 0. With winnings present that
// entry comes first and adds up two of them: redpack 300 and savecoin 20 make 320.
TEST(PassRoundAwards, TheRedEnvelopeAlwaysThenEachKindWon) {
    EXPECT_EQ(PassRoundView::awardList(Json::object()),
              Json::parse(R"([{"category":9,"value":0}])"));
    const Json all = {
        {"award", {{"redpack", 300}, {"savecoin", 20}, {"phonecoin", 5}, {"cashcoin", 7}}},
        {"grow_lucky_progress", 2},
        {"get_score", 40}};
    // The pairs are compared in list order, so the test fixes the order of the kinds as well as
    // their values. The order of the keys in the input plays no part in it.
    std::vector<std::pair<int, double>> got;
    for (const auto& e : PassRoundView::awardList(all))
        got.emplace_back(e["category"].get<int>(), e["value"].get<double>());
    EXPECT_EQ(got, (std::vector<std::pair<int, double>>{{cat::red, 320},
                                                        {cat::CRed, 2},
                                                        {cat::JiFen, 40},
                                                        {cat::HuaFei, 5},
                                                        {cat::CashRed, 7}}));
}

class PassRound : public MiniGameFixture {
  protected:
    // The taps are set after the login, so events raised on the way into the lobby do not count in
    // the tests.
    void SetUp() override {
        MiniGameFixture::SetUp();
        subs.push_back(fwtest::tap(
            fw::kAdFailed, [this](const std::string&, const fw::EventArgs&) { ++adFailed; }));
        subs.push_back(
            fwtest::tap(fw::kRefreshRedEnvelopes,
                        [this](const std::string&, const fw::EventArgs&) { ++refreshed; }));
    }
    // Raises the round as a game would, through the app's event, and looks the popup up
    // afterwards; the result is null if none opened. The callback puts its answer into ends, so a
    // test can tell how often the round was answered.
    PassRoundView* raise(bool won, int var = -1) {
        fw::G::app().notify(fw::kPassRound, won, kind, Json(3), Json(),
                            fw::RoundEnd([this](bool got) { ends.push_back(got); }), var);
        env.runFor(1.6f);  // the opening, and the close button's delay
        return find<PassRoundView>();
    }
    // Calls the handler directly with both phases of a touch. This goes past the button's enabled
    // state, so a second tap on a disabled button still reaches the handler's own guard.
    static void tap(PassRoundView* v) {
        v->onOpen(static_cast<int>(Phase::BEGAN));
        v->onOpen(static_cast<int>(Phase::ENDED));
    }
    // First moves the clock so that the video can run and its report go out, then waits for the
    // answer with the clock still. It needs countReports() before the tap: without it reports
    // stays 0 and the condition cannot come true. The last two frames let the screen take in the
    // result.
    void waitForReport() {
        advance(1);
        answered([this] { return reports > 0; });
        env.runFrames(2);
    }
    // Counts the report event whatever its outcome, so a refused report ends the wait just as a
    // paid one does.
    void countReports() {
        subs.push_back(fwtest::tap(
            fw::kWatchGuangGao, [this](const std::string&, const fw::EventArgs&) { ++reports; }));
    }

    fw::ExtensionEntryPtr kind =
        std::make_shared<fw::ExtensionEntry>(fw::ExtensionEntry{31, 131, "闯关"});
    std::vector<fw::Subscription> subs;
    // One entry for each answer the round got. Comparing the whole vector catches a missing answer
    // and a doubled one alike.
    std::vector<bool> ends;
    int adFailed = 0, refreshed = 0, reports = 0;
};

// The answer is true although the round was lost: the flag says that the popup was acknowledged,
// not that the player won.
TEST_F(PassRound, ALostRoundIsAcknowledgedWithoutAVideo) {
    auto* v = raise(false);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->roundNode()->isVisible());
    EXPECT_EQ(v->roundNode()->getName(), "lose");
    EXPECT_TRUE(v->closeButton()->isVisible());
    tap(v);
    advance(1);
    EXPECT_EQ(find<PassRoundView>(), nullptr);
    EXPECT_EQ(ends, std::vector<bool>{true});
    EXPECT_EQ(find<fw::CongratulationsView>(), nullptr);
}

TEST_F(PassRound, AnEnvelopeWithoutAVideoShowsItsOwnPictureAndRefreshesOnClose) {
    auto* v = raise(true, PassRoundView::kNoVideo);
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->roundNode()->getChildByName("tip")->isVisible());
    auto* picture = dynamic_cast<eng::Sprite*>(v->roundNode()->getChildByName("picture"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getTexture()->getName(), PassRoundView::kNoVideoPicture);
    // Closing without opening the envelope still answers the round with true, and it raises both
    // the refresh and the advert-failed event.
    v->onClose();
    advance(1);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(adFailed, 1);
    EXPECT_EQ(ends, std::vector<bool>{true});

    // The second envelope is opened by a tap instead of closed. The round is answered again, but
    // refreshed stays at 1, so the refresh belongs to the closing path.
    auto* again = raise(true, PassRoundView::kNoVideo);
    tap(again);
    advance(1);
    EXPECT_EQ(ends, (std::vector<bool>{true, true}));
    EXPECT_EQ(refreshed, 1);
}

TEST_F(PassRound, AWonRoundPaysItsVideoOnceThroughTheRewardPopup) {
    countReports();
    auto* v = raise(true);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->roundNode()->getName(), "win");
    // Read before the tap, so that the rise seen later can come from nothing but this video's
    // report.
    const std::int64_t serverBefore = serverBalance(standin::world::Currency::CashCoin);
    tap(v);
    EXPECT_FALSE(v->openButton()->isEnabled());
    tap(v);  // within two seconds: ignored
    waitForReport();
    EXPECT_EQ(reports, 1);
    EXPECT_GT(serverBalance(standin::world::Currency::CashCoin), serverBefore);
    advance(1);
    EXPECT_EQ(find<PassRoundView>(), nullptr);
    auto* prize = find<fw::CongratulationsView>();
    ASSERT_NE(prize, nullptr);
    ASSERT_FALSE(prize->awards().empty());
    EXPECT_EQ(prize->awards()[0].category, cat::red);
    EXPECT_TRUE(prize->shownAsPaid()) << "the advert flow credited the report";
    EXPECT_TRUE(ends.empty());  // the reward popup answers now

    // The round's answer now hangs on the reward popup, so the test leaves it up for a while,
    // closes it and gives the closing time to run. The single entry in ends shows that the two
    // popups together answered once.
    advance(3.5f);
    prize->onClose(nullptr);
    advance(3);
    EXPECT_EQ(ends, std::vector<bool>{true});
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(adFailed, 0);
}

TEST_F(PassRound, AFailedReportLeavesThePopupUsableAndTheCloseStillAnswers) {
    countReports();
    auto* v = raise(true);
    // Scripted before the tap, so that the error meets the report of this very video.
    server.once("video", "finish", standin::game::script::error(standin::game::err::kBadVideo));
    const std::int64_t serverBefore = serverBalance(standin::world::Currency::CashCoin);
    tap(v);
    waitForReport();
    // The same pointer is expected: the popup stayed up through the failure and was not replaced
    // by a new one.
    ASSERT_EQ(find<PassRoundView>(), v);
    EXPECT_EQ(lastToast(), fw::cmd::err(standin::game::err::kBadVideo));
    EXPECT_EQ(adFailed, 1);
    EXPECT_TRUE(v->openButton()->isEnabled());
    EXPECT_EQ(serverBalance(standin::world::Currency::RedPack), serverBefore);
    // After the failure the player gives up. The close raises the advert-failed event a second
    // time, hence 2, and the round gets its one answer.
    v->onClose();
    advance(1);
    EXPECT_EQ(adFailed, 2);
    EXPECT_EQ(ends, std::vector<bool>{true});
    EXPECT_EQ(find<fw::CongratulationsView>(), nullptr);
}

TEST_F(PassRound, AReportThatNeverComesEndsCleanlyAndTheOpenButtonWorksAgain) {
    countReports();
    auto* v = raise(true);
    server.once("video", "finish", standin::game::script::drop());
    tap(v);
    // advance() checks the socket client's time-outs after each 0.1 s step; merely running frames
    // for seven seconds would not do that.
    advance(7);  // the report times out
    answered([this] { return reports > 0; });
    ASSERT_EQ(find<PassRoundView>(), v);
    EXPECT_TRUE(v->openButton()->isEnabled());
    // The round is still open at this point, because neither a close nor a paid video has answered
    // it.
    EXPECT_TRUE(ends.empty());
    EXPECT_EQ(find<fw::CongratulationsView>(), nullptr);
}

TEST_F(PassRound, OtherScreensReportsAreIgnored) {
    auto* v = raise(true);
    // The popup is tapped first, so that it is waiting for a report of its own when the foreign
    // one arrives.
    tap(v);
    fw::NetReply reply;
    reply.data = Json{{"award", {{"redpack", 100}}}};
    // The report carries an award but names another uiType. If the popup did not tell reports
    // apart by that context, it would take this one as its own and go away.
    fw::G::app().notify(fw::kWatchGuangGao, reply, std::make_shared<Json>(Json{{"uiType", 7}}));
    env.runFrames(2);
    EXPECT_EQ(find<PassRoundView>(), v);
}

}  // namespace
}  // namespace minigametest
