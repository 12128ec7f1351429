/*
 * Exercises the daily task list from stored progress to paid award. Progress comes in through
 * store before the list opens, or through watched while it is open; claims go out through the
 * fixture's send and wait in sent until a test answers them. The award and the claim flag change
 * on that answer, but the row shows the claimed mark only once the upload that follows is answered
 * too. Countdown seconds pass by calling taskWatchTimer by hand.
 */
#include "TaskScreenFixture.h"
#include "app/gameCenter/FarmEvents.h"
#include "app/lobby/popui/TaskView.h"
#include "app/manager/AdsEvents.h"
#include "app/public/Enumerations.h"
#include "engine/ui/LoadingBar.h"

namespace tasktest {
namespace {

using fw::TaskView;

class DailyTasks : public TaskScreenFixture {
  protected:
    // The stored daily record: progress and claim per task.
    void store(const std::vector<std::pair<int, bool>>& rows) {
        // Rows belong to tasks by position: the first pair is task 1, so task 3 is read back as
        // entry 2 of getTaskCfg. Tests call this before openList, so that the list is drawn from
        // these records.
        Json list = Json::array();
        for (auto [n, received] : rows) list.push_back({{"currNum", n}, {"bReceive", received}});
        tasks().initTaskdata(fwtest::storedReply(list));
    }
    TaskView* openList() { return open<TaskView>(TaskView::kPath); }
    eng::Widget* row(int id) { return static_cast<TaskView*>(view.get())->row(id); }
    // A watched-video report of the daily-task role.
    void watched(int taskId, std::optional<Json> data, int uiType = fw::EC_UiType::dailyTask) {
        // Without data the report is a failure, code 666 with error 0x20, which ends in a toast.
        // The request travels along because uiType and taskID tell whose video it was.
        fw::NetReply r;
        r.code = data ? 200 : 666;
        if (data)
            r.data = *data;
        else
            r.err = Json{{"code", 0x20}};
        auto request = std::make_shared<Json>(Json{{"uiType", uiType}, {"taskID", taskId}});
        fw::G::app().notify(fw::kWatchGuangGao, r, request);
    }
};

TEST_F(DailyTasks, RowsShowCappedProgressAndTheControlsOfTheirState) {
    // Seven pairs for tasks 1 to 7. Task 3 stores 12 but shows 10/10 at 100 percent; task 4, at 4
    // of 10, gets the go-to button; task 5 is full and received, so only the mark is left. Tasks 1
    // and 2 show btn_receive though unfinished, because on a video task that button stands for
    // watching.
    store({{0, false}, {3, false}, {12, false}, {4, false}, {10, true}, {1, false}, {10, false}});
    openList();
    struct Case {
        int id;
        const char* title;
        const char* describe;
        const char* progress;
        float percent;
        bool goTo, claim, mark;
    } cases[] = {
        {1, "签到领红包", "看视频领红包,每日一次", "0/1", 0, false, true, false},
        {2, "Fernwhistle福利视频(3/10)", "每日免费领取铜钱,升级更迅速", "3/10", 30, false, true,
         false},
        {3, "菜地收获(10/10)", "还需收获0次", "10/10", 100, false, true, false},
        {4, "喂养鱼苗(4/10)", "投喂鱼饲料加速鱼苗生长", "4/10", 40, true, false, false},
        {5, "喂养家畜(10/10)", "投喂饲料加速家畜生长", "10/10", 100, false, false, true},
        {7, "观看视频(10/10)", "还差0次", "10/10", 100, false, true, false},
    };
    for (const Case& c : cases) {
        eng::Widget* item = row(c.id);
        ASSERT_NE(item, nullptr) << c.id;
        EXPECT_EQ(text(item, "txt_title"), c.title) << c.id;
        EXPECT_EQ(text(item, "txt_ms"), c.describe) << c.id;
        EXPECT_EQ(text(item, "txt_sche"), c.progress) << c.id;
        auto* bar = dynamic_cast<eng::LoadingBar*>(item->getChildByPath("Image_1.LoadingBar_1"));
        EXPECT_FLOAT_EQ(bar->getPercent(), c.percent) << c.id;
        EXPECT_EQ(shown(item, "btn_undone"), c.goTo) << c.id;
        EXPECT_EQ(shown(item, "btn_receive"), c.claim) << c.id;
        EXPECT_EQ(shown(item, "sprite_ywc"), c.mark) << c.id;
        EXPECT_FALSE(shown(item, "img_djs")) << c.id;
    }
    // The video tasks show their reward bare and 30 points further left.
    EXPECT_EQ(text(row(1), "txt_money"), "700-1000");
    EXPECT_EQ(text(row(3), "txt_money"), "+500");
    EXPECT_FLOAT_EQ(row(1)->getChildByName("img_hb")->getPositionX(),
                    row(3)->getChildByName("img_hb")->getPositionX() - 30);
    EXPECT_EQ(row(8), nullptr);
}

// Kind 0 marks the tasks whose go-to sends no event. Each turn opens a new list, because the go-to
// closes the old one, and empties heard so that the count belongs to one id.
TEST_F(DailyTasks, GoToAsksTheFarmForTheSpeedUpOfItsKindAndCloses) {
    hear(fw::kPlantsSpeed);
    for (auto [id, kind] : {std::pair{3, 0},
                            {4, fw::EC_plantType::fish},
                            {5, fw::EC_plantType::animal},
                            {6, fw::EC_plantType::plants},
                            {7, 0}}) {
        heard.clear();
        openList()->goTo(id);
        if (kind == 0) {
            EXPECT_TRUE(heard.empty()) << id;
        } else {
            ASSERT_EQ(heard.size(), 1u) << id;
            EXPECT_EQ(heard[0].second.json(0), kind) << id;
        }
        env.runFor(0.5f);
        EXPECT_EQ(view->getParent(), nullptr) << "closed after the go-to of " << id;
    }
}

TEST_F(DailyTasks, AClaimPaysTheAwardFromTheServerAndAFailureLeavesTheRowClaimable) {
    store({{0, false}, {0, false}, {10, false}, {0, false}, {0, false}, {0, false}, {10, false}});
    openList();
    click(row(3)->getChildByName("btn_receive"));
    auto claims = sentOf("task_get_red");
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0]->group, "eTask_msg");
    // The type sent is the task id less 3 in both claims tried here: task 3 sends 0 and task 7,
    // below, sends 4.
    EXPECT_EQ(claims[0]->request, (Json{{"type", 0}, {"source", fw::EC_Source::task}}));

    // Refused: the catalogue's text; lost: nothing. The task stays open either way.
    claims[0]->done(fwtest::errorReply(0x21));
    EXPECT_EQ(lastToast(), fw::cmd::err(0x21));
    static_cast<TaskView*>(view.get())->sendInfo(7);
    // sentOf is asked again after each sendInfo, because it returns pointers into sent and a
    // further request may move the elements. Answered claims stay in sent, so this one has index 1
    // and the next has index 2.
    sentOf("task_get_red")[1]->done(fwtest::failedReply());
    EXPECT_EQ(fwtest::toastTexts().size(), 1u);
    EXPECT_FALSE((*tasks().getTaskCfg())[2].bReceive);
    EXPECT_EQ(sentOf("task_get_red")[1]->request["type"], 4);

    const double cash = base().CashRed;
    static_cast<TaskView*>(view.get())->sendInfo(3);
    sentOf("task_get_red")[2]->done(fwtest::dataReply({{"award", 500}}));
    EXPECT_TRUE((*tasks().getTaskCfg())[2].bReceive);
    EXPECT_DOUBLE_EQ(base().CashRed, cash + 500);
    answerUploads();  // the upload's reply redraws the row
    EXPECT_TRUE(shown(row(3), "sprite_ywc"));
    EXPECT_FALSE(shown(row(3), "btn_receive"));
    EXPECT_FALSE(shown(row(3), "btn_undone"));
}

TEST_F(DailyTasks, AClaimAnsweredAfterTheListClosedIsStillPaidAndCounted) {
    store({{0, false}, {0, false}, {10, false}, {0, false}, {0, false}, {0, false}, {0, false}});
    openList();
    click(row(3)->getChildByName("btn_receive"));
    // The scene and the fixture both let go of the list before the reply comes, so the payment and
    // the claim flag must not depend on the view.
    view->removeFromParent();  // the player closed the list meanwhile
    view.reset();
    env.runFrames(1);
    const double cash = base().CashRed;
    sentOf("task_get_red")[0]->done(fwtest::dataReply({{"award", 700}}));
    EXPECT_DOUBLE_EQ(base().CashRed, cash + 700);
    EXPECT_TRUE((*tasks().getTaskCfg())[2].bReceive);
}

// Each taskWatchTimer call takes one second off the countdown: 00:10 becomes 00:09 after one call,
// and after nine more the countdown is hidden and the watch button is back.
TEST_F(DailyTasks, TheSecondVideoTaskWaitsTenSecondsBetweenVideosAndPaysCoinsBesides) {
    openList();
    const double coins = base().goldCoin, cash = base().CashRed;
    watched(2, Json{{"award", {{"cashcoin", 800}, {"savecoin", 0}, {"redpack", 0}}}});
    EXPECT_DOUBLE_EQ(base().CashRed, cash + 800);
    EXPECT_DOUBLE_EQ(base().goldCoin, coins + fw::EC_AdvAddGolCoin);
    EXPECT_EQ((*tasks().getTaskCfg())[1].currNum, 1);
    EXPECT_TRUE(shown(row(2), "img_djs"));
    EXPECT_EQ(text(row(2), "img_djs.txt_djs"), "00:10");
    EXPECT_FALSE(shown(row(2), "btn_receive"));

    tasks().taskWatchTimer();
    EXPECT_EQ(text(row(2), "img_djs.txt_djs"), "00:09");
    EXPECT_FALSE(shown(row(2), "btn_receive"));
    for (int i = 0; i < 9; ++i) tasks().taskWatchTimer();
    EXPECT_FALSE(shown(row(2), "img_djs"));
    EXPECT_TRUE(shown(row(2), "btn_receive"));

    // Nine more: the tenth claims the task and starts no countdown.
    for (int i = 0; i < 9; ++i) {
        watched(2, Json{{"award", {{"cashcoin", 1}}}});
        // Ten ticks use up the wait before the next report. With the first video, these nine bring
        // the count to 1 + 9 = 10.
        for (int s = 0; s < 10; ++s) tasks().taskWatchTimer();
    }
    answerUploads();
    EXPECT_TRUE((*tasks().getTaskCfg())[1].bReceive);
    EXPECT_FALSE(tasks().bStartTimer);
    EXPECT_TRUE(shown(row(2), "sprite_ywc"));
    EXPECT_FALSE(shown(row(2), "btn_receive"));
    EXPECT_FALSE(shown(row(2), "img_djs"));
}

TEST_F(DailyTasks, TheFirstVideoTaskIsClaimedAtOnceWithoutCoinsAndOtherReportsAreIgnored) {
    openList();
    const double coins = base().goldCoin;
    watched(1, Json{{"award", {{"cashcoin", 700}, {"savecoin", 30}, {"redpack", 40}}}},
            fw::EC_UiType::getGfit);
    // The same task id under another uiType leaves the count at 0. So does the failed report that
    // follows, which adds a toast.
    EXPECT_EQ((*tasks().getTaskCfg())[0].currNum, 0);
    watched(1, std::nullopt);
    EXPECT_EQ(lastToast(), fw::cmd::err(0x20));
    EXPECT_EQ((*tasks().getTaskCfg())[0].currNum, 0);

    const double vouchers = base().redEnvelopes;
    watched(1, Json{{"award", {{"cashcoin", 700}, {"savecoin", 30}, {"redpack", 40}}}});
    EXPECT_DOUBLE_EQ(base().goldCoin, coins);
    EXPECT_DOUBLE_EQ(base().redEnvelopes, vouchers + 40);
    EXPECT_FALSE(tasks().bStartTimer);
    answerUploads();
    EXPECT_TRUE(shown(row(1), "sprite_ywc"));
    EXPECT_FALSE(shown(row(1), "btn_receive"));
}

TEST_F(DailyTasks, TheWatchControlAsksForAVideoOfItsTask) {
    TaskView* v = openList();
    std::vector<Json> asked;
    // The recorder takes the place of the video call, so the request can be read. On an unfinished
    // video task btn_receive must ask for a video and send no claim, hence the check for an empty
    // task_get_red list.
    v->playVideo = [&](const Json& request) { asked.push_back(request); };
    click(row(2)->getChildByName("btn_receive"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["taskID"], 2);
    EXPECT_EQ(asked[0]["uiType"], fw::EC_UiType::dailyTask);
    EXPECT_EQ(asked[0]["types"], 1);
    EXPECT_TRUE(sentOf("task_get_red").empty());
}

}  // namespace
}  // namespace tasktest
