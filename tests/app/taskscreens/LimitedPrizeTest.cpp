// The limited-time prize: the state a record shows on the current server day, the
// sign-up and the claim with their answers, and that the close button is always given back.
#include "SignInFixture.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/popui/CongratulationsRedView.h"
#include "app/lobby/popui/LimitedtimeLayer.h"
#include "app/manager/DataEvents.h"

namespace tasktest {
namespace {

using fw::LimitedtimeLayer;
using State = LimitedtimeLayer::State;

// Opens the prize screen and stands in for the award flight: the listener stores what should fly
// and the callback that ends it, so a test can stop between the two.
class LimitedPrize : public SignInFixture {
  protected:
    LimitedPrize() {
        subs.emplace_back(fw::G::app().on(
            fw::kOpenOnLimitedTimeLayer,
            [this](const fw::FlyAwardList& list, const std::function<void()>& done) {
                flights.push_back(list);
                flown = done;
            }));
    }
    LimitedtimeLayer* openPrize() { return open<LimitedtimeLayer>(LimitedtimeLayer::kPath); }
    // Valid only after openPrize() has set view.
    LimitedtimeLayer* prize() { return static_cast<LimitedtimeLayer*>(view.get()); }
    eng::Node* bg() { return view->getResourceNode()->getChildByPath("Panel_content.Image_bg"); }
    eng::Widget* widget(const char* name) {
        return static_cast<eng::Widget*>(bg()->getChildByName(name));
    }
    // The close button is locked through its touch flag, unlike the sign-up and receive buttons,
    // whose enabled flag is checked.
    bool closeLocked() { return !widget("Button_close")->isTouchEnabled(); }
    // The record arrives for the screen's request.
    void record(const Json& r) { answer("limit_info", fwtest::dataReply(r)); }
    // Looks the popup up by type among the screen's children and gives null when there is none.
    fw::CongratulationsRedView* redPopup() {
        for (const auto& c : view->getChildren()) {
            if (auto* p = dynamic_cast<fw::CongratulationsRedView*>(c.get())) return p;
        }
        return nullptr;
    }

    std::vector<fw::FlyAwardList> flights;
    // Ends the stored flight when called; it is empty until a flight has been announced.
    std::function<void()> flown;
};

TEST_F(LimitedPrize, TheRecordDecidesTheStateOnTodaysServerDay) {
    const std::int64_t d = today();
    // The cases show which field wins. A count of 0 means given out, whatever the other fields
    // say. Days of 0 means not signed up yet. A sign-up on day d - 1 can be claimed on day d, but
    // only with need_watch at 1; with 0, or when signed up today, it stays signed up.
    struct Case {
        Json record;
        State state;
    } cases[] = {{{{"redbag_count", 0}, {"days", d - 1}, {"need_watch", 1}}, State::GivenOut},
                 {{{"redbag_count", 150}, {"days", 0}, {"need_watch", 1}}, State::SignUp},
                 {{{"redbag_count", 150}, {"days", d - 1}, {"need_watch", 1}}, State::Claimable},
                 {{{"redbag_count", 150}, {"days", d}, {"need_watch", 1}}, State::SignedUp},
                 {{{"redbag_count", 150}, {"days", d - 1}, {"need_watch", 0}}, State::SignedUp}};
    for (const Case& c : cases) EXPECT_EQ(LimitedtimeLayer::stateOf(c.record, d), c.state);

    openPrize();
    // Until a record arrives only the tip is visible, with no button to act on.
    EXPECT_TRUE(shown(bg(), "tips"));
    EXPECT_FALSE(shown(bg(), "Button_signup"));
    record({{"redbag_count", 150}, {"days", d}, {"need_watch", 1}});
    EXPECT_EQ(prize()->state(), State::SignedUp);
    for (const char* label : {"Image_hongbaobg.Text_num", "Panel_2.Text_tips.Text_num",
                              "Panel_2.Text_tips1.Text_num"}) {
        // The count is in hundredths: 150 is shown as 1.5 in all three labels.
        EXPECT_EQ(text(bg(), label), "1.5");
    }
    EXPECT_TRUE(shown(bg(), "Button_signup"));
    EXPECT_FALSE(widget("Button_signup")->isEnabled());

    // The same record the next day, in the same session: today is the server's today.
    env.clock().advance(kDay);
    prize()->onRecord({{"redbag_count", 150}, {"days", d}, {"need_watch", 1}});
    // The record still says day d, but the server day is now d + 1, so the same data moves from
    // signed up to claimable.
    EXPECT_EQ(prize()->state(), State::Claimable);
    EXPECT_TRUE(shown(bg(), "Button_receive"));
    EXPECT_FALSE(shown(bg(), "Panel_2.Text_tips"));
    EXPECT_TRUE(shown(bg(), "Panel_2.Text_tips1"));

    // The other fields may be missing here, since a count of 0 settles the state without them.
    prize()->onRecord({{"redbag_count", 0}});
    EXPECT_EQ(text(bg(), "tips"), LimitedtimeLayer::kGivenOut);
    EXPECT_FALSE(shown(bg(), "Image_hongbaobg"));
}

TEST_F(LimitedPrize, ASignUpLocksTheCloseUntilItsAnswer) {
    openPrize();
    answer("limit_info", fwtest::failedReply());
    env.runFrames(1);
    EXPECT_EQ(lastToast(), LimitedtimeLayer::kNoRecord);
    EXPECT_TRUE(shown(bg(), "tips"));

    // A days value of 0 offers the sign-up even with need_watch at 0.
    prize()->onRecord({{"redbag_count", 150}, {"days", 0}, {"need_watch", 0}});
    click(widget("Button_signup"));
    EXPECT_TRUE(closeLocked());
    // The reply can arrive and still refuse: a result of 1 is a failure that gives the sign-up
    // button back, while 0 leaves it off. The close button is released either way.
    answer("limit_signup", fwtest::dataReply({{"result", 1}}));
    EXPECT_EQ(lastToast(), LimitedtimeLayer::kSignUpFailed);
    EXPECT_TRUE(widget("Button_signup")->isEnabled());
    EXPECT_FALSE(closeLocked());

    click(widget("Button_signup"));
    answer("limit_signup", fwtest::dataReply({{"result", 0}}));
    EXPECT_FALSE(widget("Button_signup")->isEnabled());
    EXPECT_FALSE(closeLocked());
    EXPECT_TRUE(sentOf("limit_info").empty());  // not asked again after a sign-up

    int closed = 0;
    prize()->setClickCloseCallFunc([&] { ++closed; });
    click(widget("Button_close"));
    EXPECT_EQ(closed, 1);
    // Closing keeps the record in the base data, with its count unchanged.
    EXPECT_EQ(base().limitedtimeData["redbag_count"], 150);
}

TEST_F(LimitedPrize, AClaimPlaysItsOwnVideoThenTheRedEnvelopeThenAsksAgain) {
    openPrize();
    // The record is handed straight to the screen, so the request sent on opening stays unanswered
    // in the list, which matters for the count at the end.
    prize()->onRecord({{"redbag_count", 150}, {"days", today() - 1}, {"need_watch", 1}});
    // A claim is a chain: the video's finish report, then limit_receive, then the red-envelope
    // popup, the flight and a new limit_info. The close button is locked from the tap on, and a
    // failure in either of the first two steps must free both buttons.
    click(widget("Button_receive"));
    EXPECT_TRUE(closeLocked());
    // Another screen's video does not claim.
    watched({{"types", 1}, {"uiType", fw::EC_UiType::getGfit}}, Json{{"award", {}}});
    EXPECT_TRUE(sentOf("limit_receive").empty());

    answer("finish", errorReply(0xab));  // the report failed
    EXPECT_EQ(lastToast(), fw::cmd::err(0xab));
    EXPECT_TRUE(widget("Button_receive")->isEnabled());
    EXPECT_FALSE(closeLocked());

    env.clock().advance(15);
    click(widget("Button_receive"));
    answer("finish", fwtest::dataReply({{"award", Json::object()}}));
    ASSERT_EQ(sentOf("limit_receive").size(), 1u);
    // The video was reported properly but the claim itself failed, so the next try begins with a
    // video again.
    answer("limit_receive", fwtest::dataReply(Json::object()));  // an empty answer fails
    env.runFrames(1);
    EXPECT_TRUE(widget("Button_receive")->isEnabled());
    EXPECT_FALSE(closeLocked());

    env.clock().advance(15);
    click(widget("Button_receive"));
    answer("finish", fwtest::dataReply({{"award", Json::object()}}));
    answer("limit_receive", fwtest::dataReply({{"redbag_count", 150}}));
    // After a successful claim the receive button stays off, so the prize can't be claimed twice,
    // while the screen can be closed again.
    EXPECT_FALSE(widget("Button_receive")->isEnabled());
    EXPECT_FALSE(closeLocked());
    ASSERT_NE(redPopup(), nullptr);
    // The popup gets the raw count of 150, not the 1.5 shown on the prize screen.
    EXPECT_EQ(text(redPopup()->getResourceNode(), "Node_1.textRed"), "150");

    // The flight begins only when the popup closes. It names the piggy bank as its target and
    // carries no count.
    redPopup()->onBtnClose(nullptr);
    ASSERT_EQ(flights.size(), 1u);
    ASSERT_EQ(flights[0].size(), 1u);
    EXPECT_EQ(flights[0][0].uiType, fw::EC_wPoskey::piggyBank);
    EXPECT_TRUE(flights[0][0].count.is_null());
    flown();
    // One is the opening request that was never answered, the other was sent when the flight
    // ended.
    EXPECT_EQ(sentOf("limit_info").size(), 2u);  // asked again; its answer redraws
}

TEST_F(LimitedPrize, ClosingBeforeAnyRecordCallsBackButKeepsNothing) {
    openPrize();
    int closed = 0;
    prize()->setClickCloseCallFunc([&] { ++closed; });
    prize()->onClose();
    EXPECT_EQ(closed, 1);
    // With no record received there is nothing to store, so the base data stays null instead of
    // taking an empty record.
    EXPECT_TRUE(base().limitedtimeData.is_null());
}

}  // namespace
}  // namespace tasktest
