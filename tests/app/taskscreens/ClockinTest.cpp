/*
 * Drives the clock-in screen through its own widgets. The tests put steps and a streak into the
 * task manager and base data before the screen opens, then read labels, bars, stamps and toasts
 * from the built rows. Claims are captured as requests and answered by hand, so a test can look at
 * the screen before and after a reply. Rows count from 1 in row() and onClaim(), while the request
 * index and ClockinData count from 0.
 */
#include "TaskScreenFixture.h"
#include "app/lobby/popui/ClockinLayer.h"
#include "app/lobby/popui/Rulesplay.h"
#include "app/public/Enumerations.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"

namespace tasktest {
namespace {

using fw::ClockinLayer;

class Clockin : public TaskScreenFixture {
  protected:
    void steps(const Json& info) { tasks().setClockinDate({{"info", info}}); }
    ClockinLayer* openClockin() { return open<ClockinLayer>(ClockinLayer::kPath); }
    // The static cast is right only while view holds a ClockinLayer, so openClockin() has to run
    // first.
    eng::Widget* row(int i) { return static_cast<ClockinLayer*>(view.get())->row(i); }
    // The bar is used without a null check, so the item passed in must have a LoadingBar_1 child.
    static float percent(eng::Node* item) {
        return dynamic_cast<eng::LoadingBar*>(item->getChildByName("LoadingBar_1"))->getPercent();
    }
};

TEST_F(Clockin, TheStreakReadsInTwoDigitsAndTheSpeedUpCounterStopsAtSix) {
    // Two digits is a minimum width, not a cut: 9 is padded to 09, while 123 keeps its three
    // digits.
    for (auto [days, shownAs] :
         {std::pair<long long, const char*>{0, "00"}, {9, "09"}, {10, "10"}, {123, "123"}}) {
        EXPECT_EQ(ClockinLayer::streakText(days), shownAs);
    }
    Json list = Json::array();
    // The entries add up to 4 + 3 = 7 and the streak is also 7. The day label shows it in full as
    // 07, while the speed-up counter stays at 6/6.
    for (int n : {0, 0, 0, 0, 4, 3, 0}) list.push_back({{"currNum", n}, {"bReceive", false}});
    tasks().initTaskdata(fwtest::storedReply(list));
    base().curcardcombo = 7;
    openClockin();
    eng::Node* bg = view->getResourceNode()->getChildByName("Image_bg");
    EXPECT_EQ(text(bg, "Text_daynum"), "07");
    EXPECT_EQ(text(bg, "Image_speed.Text_num"), "6/6");
}

TEST_F(Clockin, RowsShowTheirGoalsAndAnOpenGoalTellsTheDaysMissingOncePerToast) {
    base().curcardcombo = 3;
    // Status 0 is a goal still open, 1 one already claimed and 2 one ready to claim. Row 2 reads
    // 5/5 although the streak is only 3, so a claimable row shows its full goal. The open row
    // shows the streak itself, 3 of 10 or 30 percent. Awards are shown at 10000 to the yuan
    // without the fraction: 15000 reads as 1元.
    steps(Json::array({{{"days", 3}, {"status", 1}, {"award", 15000}},
                       {{"days", 5}, {"status", 2}, {"award", 50000}},
                       {{"days", 10}, {"status", 0}, {"award", 50000}}}));
    openClockin();
    struct Case {
        int index;
        const char* title;
        const char* progress;
        float percent;
        bool stamp, button;
        const char* award;
    } cases[] = {
        {1, "3日打卡领钱", "3/3", 100, true, false, "奖励1元"},
        {2, "5日打卡领钱", "5/5", 100, false, true, "奖励5元"},
        {3, "10日打卡领钱", "3/10", 30, false, true, "奖励5元"},
    };
    for (const Case& c : cases) {
        eng::Widget* item = row(c.index);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(text(item, "Text_depict"), c.title);
        EXPECT_EQ(text(item, "LoadingBar_1.Text_6"), c.progress);
        EXPECT_FLOAT_EQ(percent(item), c.percent);
        EXPECT_EQ(shown(item, "Image_ywc"), c.stamp);
        EXPECT_EQ(shown(item, "Button_receive"), c.button);
        EXPECT_EQ(text(item, "Button_receive.Text_moneynum"), c.award);
    }
    // Rows stack from the top of a content three rows high or the view's own height.
    auto* scroll = dynamic_cast<eng::ScrollView*>(row(1)->getParent());
    ASSERT_NE(scroll, nullptr);
    const float top = scroll->getContentSize().height;  // above three rows of 130
    EXPECT_EQ(scroll->getInnerContainerSize().height, top);
    EXPECT_FLOAT_EQ(row(1)->getPositionY(), top);
    // Each row lies 130 below the one before, so the third starts 260 under the top.
    EXPECT_FLOAT_EQ(row(3)->getPositionY(), top - 2 * 130);

    auto* v = static_cast<ClockinLayer*>(view.get());
    // The goal of 10 less the streak of 3 leaves the 7 days named in the toast.
    v->onClaim(3);
    EXPECT_EQ(fwtest::toastTexts(), std::vector<std::string>{"再打卡7天即可领取奖励"});
    v->onClaim(3);
    EXPECT_EQ(fwtest::toastTexts().size(), 1u);
    env.runFor(4.f);  // the toast has gone: the next tap tells again
    EXPECT_TRUE(fwtest::toastTexts().empty());
    v->onClaim(3);
    EXPECT_EQ(fwtest::toastTexts().size(), 1u);
    // None of the three taps on the open goal reached the server.
    EXPECT_TRUE(sentOf("clock_get").empty());
}

TEST_F(Clockin, AClaimCreditsTheRowsAwardAndMarksOnlyThatRow) {
    // Both rows start out claimable, so a claim that marked more than its own row would show up on
    // row 2.
    steps(Json::array({{{"days", 1}, {"status", 2}, {"award", 20000}},
                       {{"days", 3}, {"status", 2}, {"award", 30000}}}));
    openClockin();
    click(row(1)->getChildByName("Button_receive"));
    auto claims = sentOf("clock_get");
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0]->request, (Json{{"index", 0}, {"source", fw::EC_Source::clock}}));

    const double cash = base().CashRed;
    // The reply carries an award of 1 while the stored step holds 20000. The balance grows by
    // 20000, so the amount comes from the row and not from the reply.
    claims[0]->done(fwtest::dataReply({{"index", 0}, {"award", 1}}));
    EXPECT_DOUBLE_EQ(base().CashRed, cash + 20000);
    EXPECT_EQ(tasks().ClockinData[0]["status"], 1);
    EXPECT_TRUE(shown(row(1), "Image_ywc"));
    EXPECT_FALSE(shown(row(1), "Button_receive"));
    EXPECT_FALSE(shown(row(1), "Image_moneybg"));
    EXPECT_TRUE(shown(row(2), "Button_receive"));
    EXPECT_EQ(tasks().ClockinData[1]["status"], 2);

    static_cast<ClockinLayer*>(view.get())->onClaim(2);
    // The answered first claim stays in the captured list, which puts the second one at index 1.
    sentOf("clock_get")[1]->done(fwtest::failedReply());
    EXPECT_EQ(lastToast(), ClockinLayer::kFailed);
    EXPECT_TRUE(shown(row(2), "Button_receive"));
    EXPECT_DOUBLE_EQ(base().CashRed, cash + 20000);
}

TEST_F(Clockin, WithoutStepsTheListIsEmptyAndTheHelpOpensOneRulesPopupAtATime) {
    openClockin();
    EXPECT_EQ(row(1), nullptr);
    eng::Node* bg = view->getResourceNode()->getChildByName("Image_bg");
    auto* scroll = dynamic_cast<eng::ScrollView*>(bg->getChildByName("ScrollView_1"));
    EXPECT_EQ(scroll->getInnerContainerSize().height, scroll->getContentSize().height);

    auto* help = dynamic_cast<eng::Widget*>(bg->getChildByName("Panel_help"));
    click(help);
    // The help button is off while its popup is open, which keeps a second tap from stacking
    // another one; closing the popup turns it on again.
    EXPECT_FALSE(help->isEnabled());
    fw::ViewBase* rules = nullptr;
    for (const auto& c : view->getChildren()) {
        if (auto* r = dynamic_cast<fw::Rulesplay*>(c.get())) rules = r;
    }
    ASSERT_NE(rules, nullptr);
    eng::Node* rbg = rules->getResourceNode()->getChildByName("Image_bg");
    EXPECT_FALSE(rbg->getChildByName("Text_3")->isVisible());
    EXPECT_NE(rbg->getChildByName("Text_3_rich"), nullptr);
    EXPECT_NE(rbg->getChildByName("Text_4_rich"), nullptr);
    static_cast<fw::Rulesplay*>(rules)->onClose();
    EXPECT_TRUE(help->isEnabled());

    int closed = 0;
    static_cast<ClockinLayer*>(view.get())->setClickCloseCallFunc([&] { ++closed; });
    click(bg->getChildByName("Button_close"));
    // The callback runs within the click itself, whereas the view is only checked to have left the
    // scene half a second later.
    EXPECT_EQ(closed, 1);
    env.runFor(0.5f);
    EXPECT_EQ(view->getParent(), nullptr);
}

}  // namespace
}  // namespace tasktest
