/*
 * Checks two popups opened through the shared fixture. The first gets a value and a callback,
 * shows the value as text, and on closing runs the callback and leaves its parent. The second is
 * driven through a replaced rewarded-video function: a finished touch asks for the video, the
 * stored answer frees the buttons, and a report on the bus decides whether the popup closes or
 * shows an error.
 */
#include "CashFixture.h"
#include "app/lobby/LobbyFrame.h"
#include "app/lobby/popui/CongratulationsRedView.h"
#include "app/lobby/popui/PopCongratulationsLayer.h"
#include "app/manager/AdsEvents.h"
#include "app/network/NetReply.h"
#include "engine/ui/Widget.h"

namespace cashtest {
namespace {

using fw::CongratulationsRedView;
using fw::PopCongratulationsLayer;
using Phase = eng::Widget::TouchEventType;

using RedPopup = CashFixture;

TEST_F(RedPopup, ShowsTheValueAsItIsAndCallsBackOnceOnClose) {
    struct Case {
        // Numbers appear as written, so 2.5 stays "2.5", while an object has no number to show and
        // falls back to "0".
        Json value;
        std::string label;
    } cases[] = {{1500, "1500"}, {2.5, "2.5"}, {Json{{"count", 3}}, "0"}};
    for (const auto& c : cases) {
        int calls = 0;
        std::function<void()> cb = [&] { ++calls; };
        auto* v = open<CongratulationsRedView>(CongratulationsRedView::kPath,
                                               fw::EventArgs::of(c.value, cb));
        EXPECT_EQ(text(v->getResourceNode(), "Node_1.textRed"), c.label) << c.value;
        v->onBtnClose(nullptr);
        EXPECT_EQ(calls, 1) << c.value;
        EXPECT_EQ(v->getParent(), nullptr) << c.value;
    }
}

TEST_F(RedPopup, ACallbackThatIsNoFunctionIsNotCalledAndThePopupStillCloses) {
    // The second argument sits where the callback is expected but is the integer 0, so closing
    // must cope with an argument of the wrong type.
    auto* v = open<CongratulationsRedView>(CongratulationsRedView::kPath, fw::EventArgs::of(10, 0));
    EXPECT_NO_THROW(v->onBtnClose(nullptr));
    EXPECT_EQ(v->getParent(), nullptr);
}

class SurpriseEnvelope : public CashFixture {
  protected:
    SurpriseEnvelope() {
        // The lobby frame must exist before its flag can be set, and the flag starts true so that
        // the last test can see it cleared.
        fw::G::MainGame().lobbyFrame = std::make_unique<fw::LobbyFrame>();
        fw::G::MainGame().lobbyFrame->isOpenSurpriseView = true;
        v = open<PopCongratulationsLayer>(PopCongratulationsLayer::kPath);
        // No video runs: the role is recorded and the answer kept, so a test can look at the popup
        // between the request and its answer.
        v->adverts().playRewarded = [this](int role, std::function<void(bool)> answered) {
            roles.push_back(role);
            answer = std::move(answered);
        };
    }
    static fw::NetReply reply(std::optional<Json> data, std::optional<Json> err = std::nullopt) {
        fw::NetReply r;
        r.data = std::move(data);
        r.err = std::move(err);
        // A moved-from std::optional still says it holds a value, so this check works after the
        // move above. A reply without data carries socket 0.
        r.socket = data ? std::nullopt : std::optional<int>(0);
        return r;
    }
    void watched(const fw::NetReply& r, int role = fw::EC_UiType::surprised) {
        fw::G::app().notify(fw::kWatchGuangGao, r, std::make_shared<Json>(Json{{"uiType", role}}));
    }
    PopCongratulationsLayer* v;
    std::vector<int> roles;
    std::function<void(bool)> answer;
};

TEST_F(SurpriseEnvelope, ReceivePlaysTheRoleVideoAndTheAnswerFreesTheButtons) {
    v->onReceive(static_cast<int>(Phase::BEGAN));
    // BEGAN alone asks for nothing: after both phases the list of roles holds a single entry.
    v->onReceive(static_cast<int>(Phase::ENDED));
    EXPECT_EQ(roles, std::vector<int>{fw::EC_UiType::surprised});
    EXPECT_FALSE(v->receiveButton()->isTouchEnabled());
    EXPECT_FALSE(v->closeButton()->isTouchEnabled());
    answer(true);
    EXPECT_TRUE(v->receiveButton()->isTouchEnabled());
    EXPECT_TRUE(v->closeButton()->isTouchEnabled());
    EXPECT_NE(v->getParent(), nullptr) << "only the report closes it";
}

TEST_F(SurpriseEnvelope, ReportsOfOtherRolesAreIgnoredAndAFailedReportShowsItsText) {
    // Touch is switched off by hand, so finding it on again later proves that the failed report
    // did it.
    v->receiveButton()->setTouchEnabled(false);
    // This report carries an award and would close the popup if its role were not compared first.
    watched(reply(Json{{"award", Json::object()}}), fw::EC_UiType::getGfit);
    EXPECT_NE(v->getParent(), nullptr);
    watched(reply(std::nullopt, Json{{"code", 5}}));
    EXPECT_EQ(lastToast(), fw::cmd::err(5));
    EXPECT_TRUE(v->receiveButton()->isTouchEnabled());
    EXPECT_NE(v->getParent(), nullptr);
}

TEST_F(SurpriseEnvelope, AReportWithDataClosesItAndClearsTheOpenFlag) {
    watched(reply(Json{{"award", {{"cashcoin", 100}}}}));
    env.runFor(2);
    EXPECT_EQ(v->getParent(), nullptr);
    EXPECT_FALSE(fw::G::MainGame().lobbyFrame->isOpenSurpriseView);
}

}  // namespace
}  // namespace cashtest
