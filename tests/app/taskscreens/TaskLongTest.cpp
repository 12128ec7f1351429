/*
 * Drives the long-task card against the task records and checks what it shows, pays and sends. A
 * test first moves the records on with setLongTask, then opens the card; tests that listen call
 * hear only after that, so heard holds just what the button or goFinsh sends. The records change
 * at once, while an open card shows the next goal only after answerUploads.
 */
#include "TaskScreenFixture.h"
#include "app/gameCenter/FarmEvents.h"
#include "app/lobby/popui/TaskLong.h"
#include "app/manager/PopupRequestEvents.h"
#include "app/public/Enumerations.h"
#include "mvc/ViewRegistry.h"

namespace tasktest {
namespace {

using fw::TaskLong;

class OrderProbe : public fw::ViewBase {
  public:
    using ViewBase::ViewBase;
    void onCreate(const fw::EventArgs& a) override { level = a.json(0); }
    Json level;
};

class LongTaskCard : public TaskScreenFixture {
  protected:
    TaskLong* openCard() { return open<TaskLong>(TaskLong::kPath); }
    eng::Node* bg() { return view->getResourceNode()->getChildByName("img_bg"); }
    // Meets the current goal (and whatever else the same actions count).
    static void meetCurrent() {
        // The loop watches bFinsh through this one pointer, so it counts on setLongTask updating
        // the same record in place. The untouched first goal takes two turns. With no goal left
        // the pointer is null and nothing happens.
        const fw::LongTask* t = tasks().getCurrLongTaskData();
        while (t && !t->bFinsh) tasks().setLongTask(t->cid, t->ctype);
    }
    // Call this only while getCurrLongTaskData returns a goal, because its cid and ctype are read
    // straight away. The third argument of setLongTask makes the call a claim, after which the
    // following goal is the current one.
    static void claimCurrent() {
        meetCurrent();
        const fw::LongTask* t = tasks().getCurrLongTaskData();
        tasks().setLongTask(t->cid, t->ctype, true);
    }
};

TEST_F(LongTaskCard, TheFirstGoalOffersTheWayToItsFieldWithTheCountStillNeeded) {
    tasks().setLongTask(101, fw::EC_LongTaskType::plants);
    TaskLong* card = openCard();
    EXPECT_EQ(text(bg(), "txt_title"), "种植农作物");
    EXPECT_EQ(text(bg(), "txt_1"), "1.种植小麦2次");
    EXPECT_EQ(text(bg(), "txt_sche"), "1/2");
    EXPECT_EQ(text(bg(), "txt_money"), "+600");
    EXPECT_TRUE(shown(bg(), "btn_undone"));
    EXPECT_FALSE(shown(bg(), "btn_receive"));

    hear(fw::kGoPlant);
    click(bg()->getChildByName("btn_undone"));
    ASSERT_EQ(heard.size(), 1u);
    const fw::EventArgs& a = heard[0].second;
    EXPECT_EQ(a.json(0), fw::EC_plantType::plants);
    EXPECT_EQ(a.json(1), 101);
    EXPECT_EQ(a.json(2), true);
    // One of the two plantings was counted before the card opened, so 2 - 1 = 1 is still to do.
    EXPECT_EQ(a.json(3), 1);
    env.runFor(0.5f);
    EXPECT_EQ(card->getParent(), nullptr);
}

TEST_F(LongTaskCard, AMetGoalIsClaimedForItsCoinsAndTheNextGoalFollowsTheUploadsReply) {
    meetCurrent();
    openCard();
    EXPECT_FALSE(shown(bg(), "btn_undone"));
    EXPECT_TRUE(shown(bg(), "btn_receive"));
    const double coins = base().goldCoin;
    click(bg()->getChildByName("btn_receive"));
    EXPECT_DOUBLE_EQ(base().goldCoin, coins + 600);
    EXPECT_TRUE(tasks().getlongTaskCfg()[0].bReceive);
    EXPECT_EQ(text(bg(), "txt_1"), "1.种植小麦2次");  // until the upload is answered
    answerUploads();
    EXPECT_EQ(text(bg(), "txt_1"), "1.完成1级订单1次");
    EXPECT_TRUE(shown(bg(), "btn_undone"));
}

TEST_F(LongTaskCard, OrderAndDishGoalsOpenTheirScreensThroughTheLobbysPopupLayer) {
    // Registered before the click, since the event must carry a view made for this path; the cast
    // to OrderProbe below relies on that.
    fw::RegisterView<OrderProbe> probe(TaskLong::kOrderView);
    claimCurrent();  // the order of level 1 is next
    openCard();
    hear(fw::kPopupUI);
    click(bg()->getChildByName("btn_undone"));
    ASSERT_EQ(heard.size(), 1u);
    const auto* opened = heard[0].second.get<fw::ViewPtr>(0);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ((*opened)->getPath(), TaskLong::kOrderView);
    EXPECT_EQ(static_cast<OrderProbe&>(**opened).level, 1);
}

TEST_F(LongTaskCard, AnAnimalGoalLeadsToThePen) {
    while (tasks().getCurrLongTaskData()->ctype != fw::EC_LongTaskType::animal) claimCurrent();
    openCard();
    hear(fw::kGoPlant);
    static_cast<TaskLong*>(view.get())->goFinsh();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].second.json(0), fw::EC_plantType::animal);
    EXPECT_EQ(heard[0].second.json(1), 201);
}

TEST_F(LongTaskCard, WithEveryGoalClaimedTheCardClosesAsSoonAsItIsOnScreen) {
    while (tasks().getCurrLongTaskData()) claimCurrent();
    view = fw::G::app().createView(TaskLong::kPath);
    scene->addChild(view);
    env.runFor(0.5f);
    EXPECT_EQ(view->getParent(), nullptr);
}

}  // namespace
}  // namespace tasktest
