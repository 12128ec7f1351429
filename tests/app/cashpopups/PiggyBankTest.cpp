/*
 * Follows the piggy bank popup from its opening request to the collected money. The popup asks for
 * its record, the record decides between countdown, missing videos and collecting, and a collect
 * is credited when its answer arrives over the bus. The test plays the server, as requests are
 * only recorded and answers are sent as events. While a collect is under way the close button is
 * locked; it is freed by a failed answer, by the landing or, when there are savings of today,
 * after the tip has closed.
 */
#include "CashFixture.h"
#include "app/lobby/GuideTipsView.h"
#include "app/lobby/popui/JubaopenLayer.h"
#include "app/manager/LocalSettings.h"
#include "app/manager/TaskEvents.h"
#include "engine/ui/Widget.h"

namespace cashtest {
namespace {

using fw::JubaopenLayer;
using Phase = eng::Widget::TouchEventType;

TEST(PiggyBankTexts, AmountYuanAndCountdownForms) {
    struct Case {
        double amount;
        const char* shown;
        const char* yuan;
    } cases[] = {
        {0, "+0", "小于0.01元"},
        {99, "+99", "小于0.01元"},
        {1999, "+1999", "约0.19元"},
        {1000000, "+1000000", "约100.00元"},
        {2500000, "+2.5百万+", "约250.00元"},
        {3000000, "+3百万+", "约300.00元"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JubaopenLayer::amountText(c.amount), c.shown) << c.amount;
        EXPECT_EQ(JubaopenLayer::yuanLabel(c.amount), c.yuan) << c.amount;
    }
    // A whole multiple of 86400 seconds is the start of a day for this countdown. That moment
    // shows zero and not 24 hours, and half a second before the next one is rounded up to 1.
    constexpr double kDay = 20000 * 86400.0;
    EXPECT_EQ(JubaopenLayer::countdownText(kDay), "00:00:00");
    EXPECT_EQ(JubaopenLayer::countdownText(kDay + 1), "23:59:59");
    EXPECT_EQ(JubaopenLayer::countdownText(kDay + 86399.5), "00:00:01");
}

class PiggyBank : public CashFixture {
  protected:
    // Replaces the link that opens the tip, so that the test sees the amount and decides itself
    // when the tip closes. The request for the record has already been sent by then.
    JubaopenLayer* make() {
        auto* v = open<JubaopenLayer>(JubaopenLayer::kPath);
        v->links().openTip = [this](double amount, std::function<void()> closed) {
            tips.push_back(amount);
            tipClosed = std::move(closed);
        };
        return v;
    }
    // Gives null when the name is wrong or the node is not a widget; the callers use the result
    // unchecked.
    static eng::Widget* button(JubaopenLayer* v, const char* name) {
        return dynamic_cast<eng::Widget*>(
            v->getResourceNode()->getChildByPath(std::string("Node_1.") + name));
    }
    // Plays the arrival of a record: it is stored first and the event then carries what the
    // manager holds, so popup and manager agree.
    static void record(const Json& r) {
        task().setJubaopenDate(r);
        fw::G::app().notify(fw::kUpdateJubaopenData, task().jubaopenData);
    }
    // A press needs both phases, in this order, as the handler gets them from the button.
    static void tap(JubaopenLayer* v) {
        v->onReceive(static_cast<int>(Phase::BEGAN));
        v->onReceive(static_cast<int>(Phase::ENDED));
    }
    std::vector<double> tips;
    // Empty until the popup opens a tip; calling it before that throws.
    std::function<void()> tipClosed;
};

TEST_F(PiggyBank, OpeningAsksForTheRecordAndNothingSavedShowsTheCountdown) {
    auto* v = make();
    EXPECT_EQ(sent, std::vector<std::string>{"piggybank.saving_pot"});
    record({{"save_cash", 0}, {"last_save_cash", 0}, {"need_video", 3}});
    eng::Node* ui = v->getResourceNode();
    EXPECT_EQ(text(ui, "Node_1.Text_num"), "+0");
    EXPECT_EQ(text(ui, "Node_1.Image_3.Text_money"), "小于0.01元");
    EXPECT_TRUE(v->countdownOn());
    EXPECT_TRUE(ui->getChildByPath("Node_1.Text_1")->isVisible());
    EXPECT_TRUE(button(v, "Button_3")->isVisible());
    EXPECT_FALSE(button(v, "Button_Receive")->isVisible());
}

TEST_F(PiggyBank, TooFewVideosOnlyAsksForTheMissingOnes) {
    auto* v = make();
    record({{"save_cash", 0}, {"last_save_cash", 3000000}, {"need_video", 5}});
    EXPECT_EQ(text(v->getResourceNode(), "Node_1.Text_num"), "+3百万+");
    // Five videos are needed and three are watched, so the toast asks for the remaining 2.
    base().todayWatchVideoAcc = 3;
    tap(v);
    EXPECT_EQ(lastToast(), "任意观看2次视频即可领取，提现秒到账");
    // The one request is that of the opening.
    EXPECT_EQ(sent.size(), 1u) << "no collect is sent";
}

TEST_F(PiggyBank, ACollectCreditsOnceFliesAndFreesTheCloseButtonOnLanding) {
    listen(fw::kRefreshPiggyBank);
    auto* v = make();
    record({{"save_cash", 0}, {"last_save_cash", 800}, {"need_video", 0}});
    tap(v);
    EXPECT_EQ(sent.back(), "piggybank.getsaving_pot");
    EXPECT_FALSE(button(v, "Button_close")->isTouchEnabled());
    const Json reply{{"get_save_cash", 800}, {"today_save_cash", 0}};
    fw::G::app().notify(fw::kReceiveJubaopenData, reply);
    // The same answer is sent twice on purpose. The first one ends the collect, so the second
    // finds none waiting and is dropped.
    fw::G::app().notify(fw::kReceiveJubaopenData, reply);
    EXPECT_EQ(base().redEnvelopes, 800) << "a repeated answer credits nothing";
    EXPECT_EQ(task().jubaopenData["last_save_cash"], 0);
    // The money is booked already, but the button stays locked until the flight has landed.
    EXPECT_FALSE(button(v, "Button_close")->isTouchEnabled());
    env.runFor(5);
    // The answer names no savings of today, so no tip stands between the landing and the freed
    // button.
    EXPECT_TRUE(tips.empty());
    EXPECT_TRUE(button(v, "Button_close")->isTouchEnabled());
    EXPECT_GE(heard("refreshPiggyBank"), 1);
}

TEST_F(PiggyBank, TodaysSavingsOpenTheTipAndCountUpWhenItCloses) {
    auto* v = make();
    record({{"save_cash", 0}, {"last_save_cash", 500}, {"need_video", 0}});
    tap(v);
    fw::G::app().notify(fw::kReceiveJubaopenData,
                        Json{{"get_save_cash", 500}, {"today_save_cash", 1200}});
    env.runFor(5);
    ASSERT_EQ(tips, std::vector<double>{1200});
    // The flight is over, but now the open tip keeps the button locked.
    EXPECT_FALSE(button(v, "Button_close")->isTouchEnabled());
    // Closing the tip starts the count up to 1200, which is given a second to finish; 1200 / 10000
    // is the 0.12 yuan shown below.
    tipClosed();
    env.runFor(1);
    EXPECT_EQ(text(v->getResourceNode(), "Node_1.Text_num"), "+1200");
    EXPECT_EQ(text(v->getResourceNode(), "Node_1.Image_3.Text_money"), "约0.12元");
    EXPECT_TRUE(button(v, "Button_close")->isTouchEnabled());
}

TEST_F(PiggyBank, TheGuideTipCarriesTodaysSavingsAndItsClosingFreesTheScreen) {
    // Opened without the helper above, so that the popup's own link stays in place and a real tip
    // is made.
    auto* v = open<JubaopenLayer>(JubaopenLayer::kPath);
    record({{"save_cash", 0}, {"last_save_cash", 500}, {"need_video", 0}});
    tap(v);
    fw::G::app().notify(fw::kReceiveJubaopenData,
                        Json{{"get_save_cash", 500}, {"today_save_cash", 1200}});
    env.runFor(5);
    fw::GuideTipsView* tip = nullptr;
    // The popup hands out no pointer to its tip, so it is looked for by type among the scene's
    // children.
    for (const auto& c : scene->getChildren()) {
        if (auto* t = dynamic_cast<fw::GuideTipsView*>(c.get())) tip = t;
    }
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->mode(), fw::GuideTipsView::BLOCK_AND_GRAY_CLOSE);
    EXPECT_NE(tip->text().find("1200"), std::string::npos) << tip->text();
    EXPECT_FALSE(button(v, "Button_close")->isTouchEnabled());
    tip->removeSelf();
    env.runFor(1);
    EXPECT_TRUE(button(v, "Button_close")->isTouchEnabled());
    EXPECT_EQ(text(v->getResourceNode(), "Node_1.Text_num"), "+1200");
}

TEST_F(PiggyBank, AFailedCollectOrAStrayAnswerCreditsNothing) {
    auto* v = make();
    // An answer is accepted only while a collect is waiting for it, so this one changes nothing
    // even though it names an amount.
    fw::G::app().notify(fw::kReceiveJubaopenData,
                        Json{{"get_save_cash", 900}, {"today_save_cash", 0}});
    EXPECT_EQ(base().redEnvelopes, 0) << "no collect was sent";
    tap(v);
    EXPECT_EQ(sent.size(), 1u) << "no record yet: the button does nothing";
    record({{"save_cash", 0}, {"last_save_cash", 900}, {"need_video", 0}});
    tap(v);
    // A null answer stands for a failed collect. Both buttons come back, so the player can try
    // again or leave.
    fw::G::app().notify(fw::kReceiveJubaopenData, Json());
    EXPECT_EQ(base().redEnvelopes, 0);
    EXPECT_TRUE(button(v, "Button_Receive")->isTouchEnabled());
    EXPECT_TRUE(button(v, "Button_close")->isTouchEnabled());
}

TEST_F(PiggyBank, TheVoicePlaysFiveTimesADayAndClosingStopsIt) {
    for (int i = 0; i < 6; ++i) {
        // Emptied before each opening, so that a value found afterwards can only come from this
        // one.
        task().jubaopeng.reset();
        auto* v = make();
        // The first five openings set the handle, the sixth does not.
        EXPECT_EQ(task().jubaopeng.has_value(), i < 5) << i;
        int closed = 0;
        v->setClickCloseCallFunc([&] { ++closed; });
        v->onClose();
        EXPECT_EQ(closed, 1);
        // Holds in the sixth round too, where closing finds no voice to stop.
        EXPECT_FALSE(task().jubaopeng.has_value());
    }
    // The stored count stops at 5: the sixth opening is not counted, as it plays nothing.
    EXPECT_EQ(fw::G::LocalData().getIsPopFenghong(), 5);
}

}  // namespace
}  // namespace cashtest
