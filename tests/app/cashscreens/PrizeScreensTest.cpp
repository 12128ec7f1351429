// The ultimate prize, the crystal records, the five-yuan withdrawal and the withdrawal
// activity against the stand-in game server, its answers made to fit each case.
#include "CashScreensFixture.h"
#include "app/cash/CashEvents.h"
#include "app/lobby/popui/JBRecord.h"
#include "app/lobby/popui/WithdrawalActivityLayer.h"
#include "app/lobby/popui/WithdrawalActivityRecordLayer.h"
#include "app/lobby/popui/WithdrawalActivityResultLayer.h"
#include "app/lobby/popui/finalGoal.h"
#include "app/lobby/popui/fiveYuanWithdrawLayer.h"
#include "app/manager/LocalSettings.h"
#include "app/network/cmd.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"

namespace cashscreens {
namespace {

namespace script = standin::game::script;
using standin::game::Request;
using standin::game::Session;

// The molecule is what the player has and the denominator what is needed, except in rate_info,
// where prize puts the progress itself in the denominator.
Json fraction(std::int64_t molecule, std::int64_t denominator) {
    return {{"molecule", molecule}, {"denominator", denominator}};
}

class PrizeScreens : public CashScreens {
  protected:
    // Answers the next request of the command with the record, noting what it asked.
    void answerOnce(const char* group, const char* name, const Json& record) {
        // Serves one request; further calls for the same command queue their records in order. The
        // record is captured by value because the handler runs after this function has returned.
        server.once(group, name, [this, record](Session& s, const Request& r) {
            asked.push_back(r.data);
            script::reply(record)(s, r);
        });
    }
    // Request data in order of arrival, from every command answered through answerOnce. Tests use
    // its size to wait for a request and to prove that none was sent twice.
    std::vector<Json> asked;
};

// ---- the ultimate prize

Json prize(std::int64_t rate, std::int64_t videos = 100, std::int64_t logins = 7, int level = 1,
           std::int64_t draws = 0) {
    // Progress is out of 1000000. The defaults meet the video, login and level conditions and use
    // none of the 30 draws, so a test has to spoil just the condition it's about.
    return {{"rate_info", fraction(0, rate)},
            {"draw_info", fraction(draws, 30)},
            {"level_condition", fraction(1, level)},
            {"draw_amount", 188},
            {"withdraw_have", false},
            {"login_condition", fraction(logins, 7)},
            {"video_condition", fraction(videos, 100)}};
}

TEST_F(PrizeScreens, TheUltimatePrizeShowsItsProgressAndChecksInOrder) {
    answerOnce("ultimate", "get_info", prize(500000));
    // The argument is bFirst; with true, an opening may show the day's tip.
    auto* v = open<fw::finalGoal>(fw::finalGoal::kPath, fw::EventArgs::of(true));
    ASSERT_TRUE(pump([&] { return !asked.empty(); }));
    settle(0.4f);
    eng::Node* box = v->getResourceNode()->getChildByName("Image_1");
    EXPECT_EQ(text(box, "txt_jindu"), "当前进度:50.00%");
    EXPECT_EQ(text(box, "txt_num"), "1.88元");
    // The bar stands at 54 while the text reads 50.00%, so its percentage is not the printed
    // progress.
    EXPECT_FLOAT_EQ(dynamic_cast<eng::LoadingBar*>(box->getChildByName("Slider_1"))->getPercent(),
                    54.f);
    EXPECT_NE(v->tip(), nullptr) << "the first opening of the day encourages";
    // The tip takes itself away; nothing here closes it.
    settle(2.5f);
    EXPECT_EQ(v->tip(), nullptr);
    v->tixian();
    EXPECT_EQ(lastToast(), "进度满100%可提现");

    struct Case {
        Json record;
        const char* toast;
    };
    // Progress is full in all four, so the other checks speak. The first case fails videos, logins
    // and level and names the videos: 100 - 10 = 90 to go. The second fails logins and level and
    // names 7 - 2 = 5 days. The last fails nothing but the draws, 30 of 30.
    const std::vector<Case> cases = {
        {prize(1000000, 10, 2, 50), "再观看90个视频可提现"},
        {prize(1000000, 100, 2, 50), "再登陆5天可提现"},
        {prize(1000000, 100, 7, 50), "个人等级达到50级可提现"},
        {prize(1000000, 100, 7, 1, 30), "提现次数已满"},
    };
    for (const Case& c : cases) {
        answerOnce("ultimate", "get_info", c.record);
        auto* full = open<fw::finalGoal>(fw::finalGoal::kPath, fw::EventArgs::of(true));
        // Read after the screen is opened, so a request already noted by then is not counted as
        // new. That is why the wait also ends once the screen holds a progress.
        const std::size_t before = asked.size();
        ASSERT_TRUE(pump([&] { return asked.size() == before + 1 || full->prize().progress; }));
        settle(0.3f);
        EXPECT_EQ(full->tip(), nullptr) << "a full prize or a second opening: no tip";
        full->tixian();
        EXPECT_EQ(lastToast(), c.toast);
    }
    // This is the screen of the last case, with its draws used up: the sprite takes the place of
    // the withdraw button.
    eng::Node* last = views.back()->getResourceNode()->getChildByName("Image_1");
    EXPECT_TRUE(last->getChildByName("sprite_ytx")->isVisible());
    EXPECT_FALSE(last->getChildByName("Button_1_1")->isVisible());
}

TEST_F(PrizeScreens, TheUltimateWithdrawalIsAskedOnceAtATimeAndARefusalIsTold) {
    Json record = prize(1000000);
    // Without draw_amount the label must stay empty instead of showing a default sum.
    record.erase("draw_amount");
    answerOnce("ultimate", "get_info", record);
    auto* v = open<fw::finalGoal>(fw::finalGoal::kPath, fw::EventArgs::of(false));
    ASSERT_TRUE(pump([&] { return v->prize().progress == 1000000; }));
    EXPECT_EQ(text(v->getResourceNode(), "Image_1.txt_num"), "") << "no amount made up";
    EXPECT_EQ(fw::G::LocalData().getIsPopFinalTime(), 0) << "no bFirst, no stamp";

    // Counts by message id in the server's own log, so a second request would be seen even if the
    // screen ignored its answer.
    const auto getFinals = [&] {
        const std::uint32_t id = fw::cmd::get("ultimate", "getFinal")->msg;
        return std::count(server.requestLog().begin(), server.requestLog().end(), id);
    };
    // The reply is held back for half a second so the second press falls while the first request
    // is still open. That press must send nothing, and withdrawing() must drop again when the
    // refusal arrives.
    server.once("ultimate", "getFinal", script::delay(server, 0.5));
    v->tixian();
    v->tixian();
    EXPECT_TRUE(v->withdrawing());
    ASSERT_TRUE(pump([&] { return !v->withdrawing(); }));
    EXPECT_EQ(lastToast(), "任务未完成") << "the stand-in's refusal, told";
    EXPECT_EQ(getFinals(), 1);

    // An err of 0 in rst is what counts as success. After it the screen refuses a further press
    // with the words for tomorrow.
    answerOnce("ultimate", "getFinal", {{"rst", {{"err", 0}, {"err_dec", ""}}}});
    v->tixian();
    ASSERT_TRUE(pump([&] { return lastToast() == "提现成功!"; }));
    v->tixian();
    EXPECT_EQ(lastToast(), "今日已提现,请明日再来") << "withdrawn for the day";
}

// ---- the crystal records

Json gain(std::int64_t date, std::int64_t source, std::int64_t count) {
    // Each record is wrapped in an info object, the shape the screen reads its fields from.
    return {{"info", {{"date", date}, {"source", source}, {"count", count}}}};
}

TEST_F(PrizeScreens, CrystalGainsNewestFirstInTheirColoursAndPagedFromTheNumberHeld) {
    // Served out of order, 100, 300, 200, so the dates below prove that the screen does the
    // sorting.
    answerOnce("work", "crystal_record",
               Json::array({gain(100, 13, 5), gain(300, 14, -650), gain(200, 15, 7)}));
    // Argument 0 opens the crystal gains; the exchange test passes 1.
    auto* v = open<fw::JBRecord>(fw::JBRecord::kPath, fw::EventArgs::of(0));
    ASSERT_TRUE(pump([&] { return v->shown().size() == 3; }));
    settle(0.1f);
    std::vector<std::int64_t> dates;
    for (const Json& r : v->shown()) dates.push_back(r["info"]["date"].get<std::int64_t>());
    EXPECT_EQ(dates, (std::vector<std::int64_t>{300, 200, 100}));
    const auto row = [&](std::size_t i) {
        return v->table()->cellAtIndex(i)->getChildByName("row");
    };
    auto* loss = dynamic_cast<eng::Text*>(row(0)->getChildByPath("BG.Text"));
    EXPECT_EQ(loss->getString(), "-650");
    EXPECT_EQ(loss->getTextColor(), (eng::Color4B{255, 87, 44, 255}));
    EXPECT_EQ(text(row(0), "BG.Text_1"), "观看网页");
    // Row 1 is the gain dated 200. Its source has no words of its own, so the text already in the
    // row's template has to survive.
    EXPECT_EQ(text(row(1), "BG.Text_1"), "打工收益") << "source 15 keeps the template's text";
    auto* plus = dynamic_cast<eng::Text*>(row(2)->getChildByPath("BG.Text"));
    EXPECT_EQ(plus->getString(), "+5");
    EXPECT_EQ(plus->getTextColor(), (eng::Color4B{6, 150, 26, 255}));
    EXPECT_EQ(asked[0]["start_pos"], 0);
    EXPECT_FALSE(v->records().isNeedRequst()) << "a short page was the last";

    // Twenty rows are a full page, so there may be more, while the three rows above were enough to
    // end the paging. The empty second page is queued for the request that scrolling sets off.
    Json twenty = Json::array();
    for (int i = 0; i < 20; ++i) twenty.push_back(gain(1000 - i, 13, 10));
    answerOnce("work", "crystal_record", twenty);
    answerOnce("work", "crystal_record", Json::array());
    auto* paged = open<fw::JBRecord>(fw::JBRecord::kPath, fw::EventArgs::of(0));
    ASSERT_TRUE(pump([&] { return paged->shown().size() == 20; }));
    paged->table()->setContentOffset({0, 0});
    // The count of 3 is one request from the first screen and two from this one. The second asks
    // from 20, the number of rows held, not from a page number.
    ASSERT_TRUE(pump([&] { return asked.size() == 3; }));
    EXPECT_EQ(asked[2]["start_pos"], 20);
}

TEST_F(PrizeScreens, ExchangesShowTheirMoneyOnlyWhenPaid) {
    // Status 1 is paid, 2 is in progress and 3 has failed. Money is in fen, so 150 reads 1.50元,
    // and it is hidden for the row still in progress. The failed row is marked with aLine.
    answerOnce(
        "work", "exchange_record",
        Json::array({{{"info", {{"date", 5}, {"count", 650}, {"money", 150}, {"status", 1}}}},
                     {{"info", {{"date", 4}, {"count", 650}, {"money", 100}, {"status", 2}}}},
                     {{"info", {{"date", 3}, {"count", 1500}, {"money", 200}, {"status", 3}}}}}));
    auto* v = open<fw::JBRecord>(fw::JBRecord::kPath, fw::EventArgs::of(1));
    ASSERT_TRUE(pump([&] { return v->shown().size() == 3; }));
    settle(0.1f);
    EXPECT_TRUE(v->getResourceNode()->getChildByPath("Root.View.Panel_1")->isVisible());
    const auto item = [&](std::size_t i) {
        return v->table()->cellAtIndex(i)->getChildByPath("row.item1");
    };
    EXPECT_EQ(text(item(0), "money"), "1.50元");
    EXPECT_TRUE(item(0)->getChildByName("money")->isVisible());
    EXPECT_FALSE(item(0)->getChildByName("aLine")->isVisible());
    EXPECT_EQ(text(item(0), "state"), "成功");
    EXPECT_EQ(text(item(1), "state"), "处理中");
    EXPECT_FALSE(item(1)->getChildByName("money")->isVisible());
    EXPECT_EQ(text(item(2), "state"), "失败");
    EXPECT_TRUE(item(2)->getChildByName("aLine")->isVisible());
}

// ---- the five-yuan withdrawal

Json fiveInfo(int day, int rate = 0, int taken = 0) {
    Json need = Json::array(), got = Json::array(), every = Json::array();
    // Seven days of twelve tasks, where a need of 0 means no such task. Tasks 0 and 3 are used on
    // each day but the second; task 0 is ready to claim and task 3 is not.
    for (int d = 0; d < 7; ++d) {
        Json n = Json::array(), g = Json::array(), e = Json::array();
        for (int k = 0; k < 12; ++k) {
            const bool used = d != 1 && (k == 0 || k == 3);  // day 2 has no task at all
            n.push_back(used ? 5 : 0);
            g.push_back(used && k == 0 ? 1 : 0);
            e.push_back(used ? 4 : 0);
        }
        need.push_back(n);
        got.push_back(g);
        every.push_back(e);
    }
    Json done = Json::array();
    // Progress is held per task and not per day. Task 0 has 9 against a need of 5, to show the
    // cap, and task 3 has 1, which is short.
    for (int k = 0; k < 12; ++k) done.push_back(k == 0 ? 9 : 1);
    return {{"day", day},
            {"now_rate", rate},
            {"redpacket_haveget", taken},
            {"sevendaytask_need", need},
            {"sevendaytask_com", done},
            {"sevendaytask_get", got},
            {"sevendaytask_everyrate", every}};
}

// The server counts days and tasks from 0, the screen from 1: day 0 opens as day 1, and onClaim(1,
// 1) sends day 0, taskID 0.
TEST_F(PrizeScreens, FiveYuanDaysOpenAsTheServerSaysAndAClaimTakesTheDot) {
    answerOnce("task", "sdt_getinfo", fiveInfo(0));
    auto* v = open<fw::fiveYuanWithdrawLayer>(fw::fiveYuanWithdrawLayer::kPath);
    ASSERT_TRUE(pump([&] { return v->info().has_value(); }));
    EXPECT_EQ(v->selectedDay(), 1);
    // Twelve tasks are served but those with a need of 0 get no row, which leaves two.
    ASSERT_EQ(v->taskRows().size(), 2u);
    EXPECT_EQ(text(v->taskRows()[0], "Text_progress"), "任务进度:5/5");
    EXPECT_EQ(text(v->taskRows()[0], "Text_description"), "提现进度+4");
    // Button_receive2 marks a task ready to claim, Button_receive1 one not yet done and
    // Button_receive3 one already claimed.
    EXPECT_TRUE(v->taskRows()[0]->getChildByName("Button_receive2")->isVisible());
    EXPECT_TRUE(v->taskRows()[1]->getChildByName("Button_receive1")->isVisible());
    EXPECT_NE(v->dayItem(1)->getChildByName("redDot"), nullptr);
    // The player is on the first day, so the second is locked and the selection must not move.
    v->onDay(2);
    EXPECT_EQ(lastToast(), "第二天解锁");
    EXPECT_EQ(v->selectedDay(), 1);

    answerOnce("task", "sdt_getrateaward", {{"task_rate", 4}});
    v->onClaim(1, 1);
    // This press falls while the first claim waits for its answer. It must be dropped: the two
    // requests counted below are the info and one claim.
    v->onClaim(1, 1);
    ASSERT_TRUE(pump([&] { return lastToast() == "领取成功"; }));
    EXPECT_EQ(asked.back(), (Json{{"day", 0}, {"taskID", 0}}));
    EXPECT_EQ(asked.size(), 2u) << "one claim in flight per button";
    EXPECT_TRUE(v->taskRows()[0]->getChildByName("Button_receive3")->isVisible());
    EXPECT_EQ(
        text(v->getResourceNode(), "Panel_content.Image_bg.Image_info.Image_progressbg.Text_3"),
        "提现进度4/100");
    EXPECT_NE(v->dayItem(1)->getChildByName("redDot"), nullptr) << "a task is still open";

    // Day 6 opens as day 7. With the money taken, the withdraw button gives way to the withdrawn
    // mark, even at full progress.
    answerOnce("task", "sdt_getinfo", fiveInfo(6, 100, 1));
    auto* late = open<fw::fiveYuanWithdrawLayer>(fw::fiveYuanWithdrawLayer::kPath);
    ASSERT_TRUE(pump([&] { return late->info().has_value(); }));
    EXPECT_EQ(late->selectedDay(), 7);
    EXPECT_EQ(late->dayItem(2)->getChildByName("redDot"), nullptr) << "a day without tasks";
    late->onDay(2);
    EXPECT_TRUE(late->taskRows().empty());
    eng::Node* info = late->getResourceNode()->getChildByPath("Panel_content.Image_bg.Image_info");
    EXPECT_FALSE(info->getChildByName("Button_withdraw")->isVisible());
    EXPECT_TRUE(info->getChildByName("Image_withdrawnstatus1")->isVisible());
}

TEST_F(PrizeScreens, FiveYuanRefusalsSayTheirCode) {
    answerOnce("task", "sdt_getinfo", fiveInfo(0, 50));
    auto* v = open<fw::fiveYuanWithdrawLayer>(fw::fiveYuanWithdrawLayer::kPath);
    ASSERT_TRUE(pump([&] { return v->info().has_value(); }));
    v->onWithdraw();
    EXPECT_EQ(lastToast(), "提现进度不满足");
    // The first two codes have words of their own. Any code without them falls into the general
    // message, in decimal: 0x99 is shown as 153.
    for (auto [code, toast] :
         {std::pair{1216u, "任务已领取"}, {1219u, "天数不到"}, {0x99u, "服务器错误:err153"}}) {
        server.once("task", "sdt_getrateaward", script::error(code));
        // The same button is pressed in each pass, so a refusal must also end its claim in flight;
        // otherwise the second pass would send nothing and time out.
        v->onClaim(1, 1);
        ASSERT_TRUE(pump([&, t = toast] { return lastToast() == t; })) << toast;
    }
    EXPECT_TRUE(v->taskRows()[0]->getChildByName("Button_receive2")->isVisible());
}

// ---- the withdrawal activity

Json counts(Json item, int next = 10, Json ads = Json::array({0, 0, 0, 0}), int lev = 3,
            int balance = 0) {
    // The lists go by menu, four entries each: item holds the draws left and advset_need the
    // videos still to watch. Money is in fen, so a balance of 29 reads 0.29.
    return {{"item", item},       {"next_level", next},    {"contribute", 250},
            {"advset_need", ads}, {"exp_bazzar_lev", lev}, {"balance", balance}};
}

TEST_F(PrizeScreens, TheActivitysCountsDrawsAndWithdrawal) {
    // Menu 1 is served 4 draws, but a next_level of 255 turns them into 0. Menu 3 has 2 draws
    // behind 3 videos, menu 4 has one free draw, and the balance is one fen under the 30 needed.
    answerOnce("cash_activity", "count",
               counts(Json::array({4, 0, 2, 1}), 255, Json::array({0, 0, 3, 0}), 0, 29));
    auto* v = open<fw::WithdrawalActivityLayer>(fw::WithdrawalActivityLayer::kPath);
    ASSERT_TRUE(pump([&] { return v->collect() != 0; }));
    EXPECT_EQ(v->surplusCountList(), (std::array<int, 4>{0, 0, 2, 1}))
        << "no level-up draws at 255";
    EXPECT_EQ(v->collect(), 2);
    eng::Node* root = v->getResourceNode();
    EXPECT_EQ(text(root, "Panel_bottom.Text_totalMoney"), "0.29");
    EXPECT_EQ(text(root, "Panel_top.Panel_condition3.Text_num"), "25");
    EXPECT_EQ(text(root, "Panel_center.Panel_menu.Panel_menuItem3.Text_money"), "(50元)");
    v->onStart();
    EXPECT_EQ(lastToast(), "抽奖次数不足");
    // Menu 3 has draws left, so this start gets past the count and is stopped by the videos.
    v->selectMenu(fw::WithdrawalActivityLayer::Menu_3);
    v->onStart();
    EXPECT_EQ(lastToast(), "需要看广告3次");
    v->onWithdrawAll();
    EXPECT_EQ(lastToast(), "满0.3元可提现");
    EXPECT_TRUE(root->getChildByPath("Panel_center.Panel_menu.Panel_menuItem4.FileNode_redDot")
                    ->isVisible());
    EXPECT_FALSE(root->getChildByPath("Panel_center.Panel_menu.Panel_menuItem2.FileNode_redDot")
                     ->isVisible());

    answerOnce("cash_activity", "count",
               counts(Json::array({0, 0, 0, 1}), 10, Json::array({0, 0, 0, 0}), 9, 30));
    // The second argument selects menu 4 on opening, which is why the draw below asks for kind 4
    // without a call to selectMenu.
    auto* done = open<fw::WithdrawalActivityLayer>(fw::WithdrawalActivityLayer::kPath,
                                                   fw::EventArgs::of(eng::NodePtr(), 4));
    ASSERT_TRUE(pump([&] { return done->collect() == 9; }));
    eng::Node* c4 = done->getResourceNode()->getChildByPath("Panel_top.Panel_condition4");
    EXPECT_TRUE(c4->getChildByName("Text_conditionFinish")->isVisible());
    EXPECT_FALSE(c4->getChildByName("Text_num")->isVisible());

    // One draw at a time, run to the winning cell.
    Json drawn = counts(Json::array({0, 0, 0, 0}));
    // The draw's answer carries no contribute, so the screen has to accept a record without it.
    drawn.erase("contribute");
    // win_index counts from 0 and the cells from 1, so 5 is cell 6.
    drawn["info"] = {{"count", 150}, {"win_index", 5}};
    drawn["balance"] = 180;
    server.once("cash_activity", "lottery", [&](Session& s, const Request& r) {
        asked.push_back(r.data);
        script::reply(drawn)(s, r);
    });
    // Puts the light on cell 8, so the number of steps is known: four rounds of 8, then 1, then 6
    // to the winning cell, 39 in all.
    done->setActionIndex(8);
    done->onStart();
    done->onStart();
    ASSERT_TRUE(pump([&] { return done->playTotalCount() > 0; }));
    EXPECT_EQ(done->playTotalCount(), 32 + 1 + 6);
    EXPECT_EQ(asked.back(), (Json{{"kind", 4}}));
    // The light has to run its whole course before drawing() drops, so this wait is given a larger
    // limit.
    ASSERT_TRUE(pump([&] { return !done->drawing(); }, 6000));
    EXPECT_EQ(done->actionIndex(), 6);
    EXPECT_EQ(text(done->getResourceNode(), "Panel_bottom.Text_totalMoney"), "1.8");
    EXPECT_EQ(service.countOf("wxpayment"), 0u);
    // Only a draw request carries kind, so one match shows that the second press was dropped.
    EXPECT_EQ(
        std::count_if(asked.begin(), asked.end(), [](const Json& j) { return j.contains("kind"); }),
        1);

    answerOnce("cash_activity", "withdraw",
               {{"resp", {{"err", 0}, {"err_dec", ""}}}, {"balance", 0}});
    done->onWithdrawAll();
    done->onWithdrawAll();
    ASSERT_TRUE(
        pump([&] { return text(done->getResourceNode(), "Panel_bottom.Text_totalMoney") == "0"; }));
}

TEST_F(PrizeScreens, TheLightRunsItsStepsAndBrakes) {
    using A = fw::WithdrawalActivityLayer;
    // The count is 32 for four rounds, plus 1, plus 8 - from, plus to. From 1 to 8 that is 32 + 1
    // + 7 + 8 = 48. The start is counted as a step, so the light makes 47 moves: four rounds and 7
    // cells.
    EXPECT_EQ(A::stepsOf(8, 8), 41);
    EXPECT_EQ(A::stepsOf(1, 1), 41);
    EXPECT_EQ(A::stepsOf(8, 1), 34);
    EXPECT_EQ(A::stepsOf(1, 8), 48);
    const int total = A::stepsOf(8, 8);
    std::vector<float> waits;
    // Made and left add up to the total, and there is one wait fewer than there are steps, 40 for
    // 41. The light starts at 0.12, is down to 0.02 by the eleventh wait, and slows over the last
    // five.
    for (int made = 1; made < total; ++made) waits.push_back(A::stepWait(made, total - made));
    EXPECT_NEAR(waits.front(), 0.12f, 1e-5);
    EXPECT_NEAR(waits[10], 0.02f, 1e-5);
    const std::vector<float> brakes(waits.end() - 5, waits.end());
    // The gaps between these waits grow by 0.04 each time, 0.06, 0.10, 0.14 and 0.18, so the light
    // brakes harder towards its end.
    const std::vector<float> expected = {0.04f, 0.10f, 0.20f, 0.34f, 0.52f};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(brakes[i], expected[i], 1e-5);
}

TEST_F(PrizeScreens, TheActivityRecordPagesWithoutRepeatsOrFloods) {
    // Dates run on from the start given and the status cycles through 1, 2 and 3, so the first row
    // is in state 1.
    const auto page = [](int n, std::int64_t from) {
        Json rows = Json::array();
        for (int i = 0; i < n; ++i)
            rows.push_back({{"info", {{"date", from + i}, {"money", 30}, {"status", 1 + i % 3}}}});
        return rows;
    };
    // A page of 30 leaves the list open and one of 5 ends it. Both are queued before the screen
    // opens, in the order they will be asked for.
    answerOnce("cash_activity", "record", page(30, 0));
    answerOnce("cash_activity", "record", page(5, 30));
    auto* v = open<fw::WithdrawalActivityRecordLayer>(fw::WithdrawalActivityRecordLayer::kPath);
    ASSERT_TRUE(pump([&] { return v->rows() == 30; }));
    auto* list = dynamic_cast<eng::ListView*>(
        v->getResourceNode()->getChildByPath("Panel_content.ListView_record"));
    eng::Node* first = list->getItem(0);
    EXPECT_EQ(text(first, "Text_time"), "70/01/01   08:00:00");
    EXPECT_EQ(text(first, "Text_value"), "+0.3元");
    EXPECT_TRUE(first->getChildByName("Text_state1")->isVisible());
    EXPECT_FALSE(first->getChildByName("Text_state2")->isVisible());
    v->onListEnd();
    // Reaching the end again while a page is on its way must not ask again, or the same rows would
    // be added twice.
    v->onListEnd();
    ASSERT_TRUE(pump([&] { return v->rows() == 35; }));
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1]["start_pos"], 30) << "from the rows held";
    EXPECT_TRUE(v->ended());
    // Once the short page has ended the list, reaching the end sends nothing more; the pause gives
    // a stray request time to show.
    v->onListEnd();
    settle(0.2f);
    EXPECT_EQ(asked.size(), 2u);
    // The result may be empty, meaning no jump, which differs from a jump to 0 as in the last
    // line. Callers must test it before use.
    EXPECT_EQ(fw::WithdrawalActivityRecordLayer::jumpPercent(5, 3, 90, 770), std::nullopt);
    EXPECT_NEAR(*fw::WithdrawalActivityRecordLayer::jumpPercent(30, 60, 90, 770), 42.25f, 0.01f);
    EXPECT_FLOAT_EQ(*fw::WithdrawalActivityRecordLayer::jumpPercent(60, 60, 90, 770), 0.f);
}

TEST_F(PrizeScreens, TheResultTakesTouchesOnceItsOpeningHasPlayed) {
    auto* v = open<fw::WithdrawalActivityResultLayer>(fw::WithdrawalActivityResultLayer::kPath,
                                                      fw::EventArgs::of(150));
    EXPECT_EQ(text(v->getResourceNode(), "Panel_content.FileNode_result.Text_result"), "+1.5元");
    // The button is locked while the opening animation plays, so an early tap can't dismiss a
    // result not yet seen. After 0.6 seconds it must take touches.
    EXPECT_FALSE(v->confirmButton()->isTouchEnabled());
    settle(0.6f);
    EXPECT_TRUE(v->confirmButton()->isTouchEnabled());
}

}  // namespace
}  // namespace cashscreens
