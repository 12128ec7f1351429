// The work screen and its task window over loopback: reached from the five-yuan
// withdrawal's task entry, the rows by their state, a video round and a web-page round each
// paying crystals once, the steps that fail or pay nothing, and the reports of other roles.
#include "WorkFixture.h"
#include "app/lobby/popui/JBRecord.h"
#include "app/lobby/popui/fiveYuanWithdrawLayer.h"
#include "app/manager/AdsEvents.h"
#include "app/manager/WorkEvents.h"
#include "standin/game/GameServer.h"

namespace worktest {
namespace {

using fw::DaGongInfo;

// Adds nothing to the base fixture; it only gives these tests a suite name of their own.
class WorkScreen : public WorkFixture {};

TEST_F(WorkScreen, TheFiveYuanTaskEntryOpensItWithTheServersCrystals) {
    giveCrystals(700);
    auto* five = openInLobby<fw::fiveYuanWithdrawLayer>(fw::fiveYuanWithdrawLayer::kPath);
    ASSERT_NE(five, nullptr);
    five->onJump(2);  // "累积观看打工视频"
    env.runFrames(1);
    auto* v = find<fw::DaGongView>();
    ASSERT_NE(v, nullptr);
    // Before the server answers, the label shows whatever the client holds, so both sides are read
    // at the same moment instead of expecting a fixed number.
    EXPECT_EQ(v->crystalText(), std::to_string(base().getCrystal()));
    ASSERT_TRUE(answered([v] { return v->crystalText() == "700"; }));
    EXPECT_EQ(base().getCrystal(), 700);
    // Without a box game its entry is not offered.
    EXPECT_FALSE(v->getResourceNode()->getChildByPath("frame.Item_2")->isVisible());
    v->onGetRecord();
    advance(0.5f);
    auto* record = find<fw::JBRecord>();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->kind(), fw::JBRecord::Gains);
}

TEST_F(WorkScreen, RowsShowTheirStateAndCoolDown) {
    // The counts are seeded before the screen opens, so that its first answer already carries
    // them: task 2 stands at its daily limit of five, web task 3 at one.
    server.world().transact([this](standin::world::Tx& tx) {
        const auto me = standin::world::Owner::player(uid);
        standin::world::progress::addToday(tx, me, "work.video.2", 5);
        standin::world::progress::addToday(tx, me, "work.webpage.3", 1);
    });
    auto* v = openWork();
    // Task 1 completed five seconds ago, three times of ten.
    work().setWorkVideCountByWorkID(1, 3);
    // Uses up a third of the 15-second wait before the task window is built, so the badge must
    // count from the completion and not from the opening.
    advance(5);
    DaGongInfo* w = openTasks(*v);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->rows().size(), 3u);

    eng::Node* done = w->rowOf(2);
    EXPECT_TRUE(shown(done, "done"));
    EXPECT_FALSE(shown(done, "BtnStart"));
    EXPECT_EQ(textOf(done, "progress"), "(5/5)");
    auto* green = dynamic_cast<eng::Text*>(done->getChildByName("progress"));
    EXPECT_EQ(green->getTextColor().g, 160);
    EXPECT_FALSE(shown(done, "BtnGet"));

    eng::Node* cooling = w->rowOf(1);
    EXPECT_TRUE(shown(cooling, "badge"));
    EXPECT_FALSE(shown(cooling, "BtnStart"));
    const int left = std::stoi(textOf(cooling, "badge.time"));
    // 15 - 5 leaves 10 seconds, and 9 is accepted too because frames run while the window opens
    // can take off a part of a second.
    EXPECT_GE(left, 9);
    EXPECT_LE(left, 10);
    EXPECT_EQ(textOf(cooling, "progress"), "(3/10)");
    EXPECT_EQ(textOf(cooling, "desc"), "观看一段完整视频,最高奖励20结晶");

    // The web task opens with the full badge and no progress; a tick shows its button.
    eng::Node* page = w->rowOf(3);
    EXPECT_TRUE(shown(page, "badge"));
    EXPECT_EQ(textOf(page, "badge.time"), "15");
    EXPECT_FALSE(shown(page, "progress"));
    EXPECT_FALSE(shown(page, "progressCap"));

    // Slightly more than a second, so that a one-second tick surely falls within it.
    advance(1.1f);
    EXPECT_TRUE(shown(page, "BtnStart"));
    EXPECT_FALSE(shown(page, "badge"));
    EXPECT_LT(std::stoi(textOf(cooling, "badge.time")), left);
    // Task 1 is now 5 + 1.1 + 10 = 16.1 seconds past its completion, beyond the 15-second wait, so
    // the badge gives way to the button.
    advance(10);
    EXPECT_TRUE(shown(cooling, "BtnStart"));
    EXPECT_FALSE(shown(cooling, "badge"));
}

TEST_F(WorkScreen, AVideoRoundPaysItsCrystalsOnce) {
    auto* v = openWork();
    DaGongInfo* w = openTasks(*v);
    ASSERT_NE(w, nullptr);
    eng::Node* row = w->rowOf(1);
    EXPECT_TRUE(shown(row, "BtnStart"));
    EXPECT_FALSE(shown(row, "badge"));

    // The video plays while the flow holds it; then the flow's own answer.
    std::vector<std::pair<Json, std::function<void(bool)>>> asked;
    // The real player is kept so that the held request can be passed on to it below; the stub only
    // records the request and its callback, which keeps the round open while busy() is checked.
    const auto real = w->videoPlayer();
    w->videoPlayer() = [&asked](const Json& fields, std::function<void(bool)> played) {
        asked.emplace_back(fields, std::move(played));
    };
    w->onStart(1);
    EXPECT_TRUE(w->busy());
    w->onStart(2);  // busy: nothing more
    // One request after two starts shows that the second was dropped, not queued. It is an
    // assertion because the next line indexes the list.
    ASSERT_EQ(asked.size(), 1u);
    const Json fields = asked[0].first;
    EXPECT_EQ(fields["uiType"], DaGongInfo::kRoleWork);
    EXPECT_EQ(fields["extension_type"], 6);
    EXPECT_EQ(fields["extension"], 1);
    EXPECT_EQ(fields["data"]["WorkID"], 1);
    // Handing over the original callback lets the round finish along its usual path: video,
    // report, work step, payment.
    real(fields, asked[0].second);

    advance(0.6f);  // the report goes out
    ASSERT_TRUE(answered([] { return base().getCrystal() > 0; }));
    advance(0.5f);
    // The reward may be any amount from 5 to 20, so the server's balance is taken as the truth,
    // and the client's count, the label and the toast are each compared with it. This works
    // because the player starts with no crystals.
    const std::int64_t held = serverBalance(Currency::Crystal);
    EXPECT_GE(held, 5);
    EXPECT_LE(held, 20);
    EXPECT_EQ(base().getCrystal(), held);
    EXPECT_EQ(v->crystalText(), std::to_string(held));
    EXPECT_EQ(toasts("获得结晶奖励+" + std::to_string(held)), 1);
    EXPECT_EQ(toasts("打工获得勤劳值 = 1"), 1);
    EXPECT_EQ(today("work.video.1"), 1);
    EXPECT_EQ(work().getWorkVideCountByWorkID(1), 1);
    EXPECT_FALSE(w->busy());
    EXPECT_TRUE(shown(row, "badge"));
    EXPECT_EQ(textOf(row, "progress"), "(1/10)");

    // Gives a repeated report or step time to arrive. A second payment would raise the balance,
    // and a second step would raise today's count to 2.
    advance(3);
    EXPECT_EQ(serverBalance(Currency::Crystal), held);
    EXPECT_EQ(today("work.video.1"), 1);
}

TEST_F(WorkScreen, AStepPayingNoCrystalsMovesOnlyItsRow) {
    auto* v = openWork();
    DaGongInfo* w = openTasks(*v);
    ASSERT_NE(w, nullptr);
    // Toasts raised up to here are left out of the check at the end.
    const std::size_t before = fwtest::toastTexts().size();
    // Replaces the server's next answer to this step with one that counts the video but pays 0
    // crystals.
    server.once(
        "work", "watch_video",
        standin::game::script::reply({{"id", 1}, {"count", 1}, {"finish", 0}, {"crystal", 0}}));
    w->onStart(1);
    advance(0.6f);
    // The wait is on the count, because the crystals never change in this round and would give
    // nothing to wait for.
    ASSERT_TRUE(answered([] { return work().getWorkVideCountByWorkID(1) == 1; }));
    advance(0.5f);
    EXPECT_EQ(textOf(w->rowOf(1), "progress"), "(1/10)");
    EXPECT_TRUE(shown(w->rowOf(1), "badge"));
    EXPECT_EQ(base().getCrystal(), 0);
    // rfind with position 0 can match only at the start of the text, so npos means that the toast
    // does not begin with the reward wording.
    for (std::size_t i = before; i < fwtest::toastTexts().size(); ++i)
        EXPECT_EQ(fwtest::toastTexts()[i].rfind("获得结晶奖励", 0), std::string::npos);
}

// (One video a test: a further one asks the web service, which these tests do not run.)
TEST_F(WorkScreen, AReportWithoutDataSendsNoStep) {
    auto* v = openWork();
    DaGongInfo* w = openTasks(*v);
    ASSERT_NE(w, nullptr);
    // The failure hits the report of the finished video, which comes before the work step. With no
    // good report the step must not be sent, so the server's count for task 2 stays at 0.
    server.once("video", "finish", standin::game::script::error(0xa1));
    w->onStart(2);
    advance(2);
    EXPECT_EQ(toasts(fw::cmd::err(0xa1)), 1);
    EXPECT_EQ(today("work.video.2"), 0);
}

TEST_F(WorkScreen, AStepWhoseReplyNeverComesCountsNothing) {
    auto* v = openWork();
    DaGongInfo* w = openTasks(*v);
    ASSERT_NE(w, nullptr);
    // The step gets no answer at all, so the client has to give up by itself.
    server.once("work", "watch_video", standin::game::script::drop());
    w->onStart(1);
    // Waits up to 80 x 0.1 = 8 seconds and stops at the first failure toast.
    for (int i = 0; i < 80 && toasts(DaGongInfo::kFailed) == 0; ++i) advance(0.1f);
    EXPECT_EQ(toasts(DaGongInfo::kFailed), 1);
    EXPECT_EQ(textOf(w->rowOf(1), "progress"), "(0/10)");
    EXPECT_EQ(work().getWorkVideCountByWorkID(1), 0);
    EXPECT_EQ(base().getCrystal(), 0);
    // A given-up step must release the window and bring the button back, or the task could not be
    // tried again.
    EXPECT_FALSE(w->busy());
    EXPECT_TRUE(shown(w->rowOf(1), "BtnStart"));
}

TEST_F(WorkScreen, ReportsOfOtherRolesAreNotBooked) {
    auto* v = openWork();
    DaGongInfo* w = openTasks(*v);
    ASSERT_NE(w, nullptr);
    fw::NetReply ok;
    // The reply is a good one in all three cases, so only the request can be the reason for a
    // refusal.
    ok.data = Json{{"newhardwork", 0}};
    const Json item = w->rows()[0];
    // In turn: another role, no role at all, and the right role without the task's data.
    for (const Json& request : {Json{{"uiType", 0}, {"data", item}}, Json{{"data", item}},
                                Json{{"uiType", DaGongInfo::kRoleWork}}}) {
        fw::G::app().notify(fw::kWatchGuangGao, ok, std::make_shared<Json>(request));
    }
    // Leaves time for a wrongly sent step to reach the server before the zeros are read.
    advance(2);
    EXPECT_EQ(today("work.video.1"), 0);
    EXPECT_EQ(work().getWorkVideCountByWorkID(1), 0);
}

TEST_F(WorkScreen, AWebPageBrowsedInFullPaysOnce) {
    auto* v = openWork();
    DaGongInfo* w = openTasks(*v);
    ASSERT_NE(w, nullptr);
    advance(1.1f);  // the web row's first badge goes
    std::vector<Json> opened;
    // The runner below captures this by reference, so a later assignment changes what the next
    // page reports: 1 for a page left too early, 0 for one browsed in full.
    Json result = 1;
    // Calls done before returning, so the page is already over when onStart returns.
    w->pageRunner() = [&](const Json& task, std::function<void(const Json&)> done) {
        opened.push_back(task);
        done(result);
    };
    w->onStart(3);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]["WorkUrl"], "https://page.fernwhistle.invalid/work/3");
    EXPECT_EQ(opened[0]["time"], 60);
    advance(2);
    EXPECT_EQ(today("work.webpage.3"), 0);  // browsed too briefly
    // An unpaid round must leave the window free, since the same task is started again below.
    EXPECT_FALSE(w->busy());

    result = 0;
    w->onStart(3);
    ASSERT_TRUE(answered([] { return base().getCrystal() > 0; }));
    EXPECT_EQ(today("work.webpage.3"), 1);
    EXPECT_EQ(work().getWorkWebCountByWorkID(3), 1);
    EXPECT_EQ(base().getCrystal(), serverBalance(Currency::Crystal));
}

TEST_F(WorkScreen, AWebTaskOpensOnlyAWebAddress) {
    struct Case {
        const char* url;
        bool opens;
    } cases[] = {{"https://page.example.org/work?id=3", true},
                 {"http://page.example.org/work", true},
                 {"javascript:alert(1)", false},
                 {"file:///etc/passwd", false},
                 {"intent://scan/#Intent;scheme=zxing;end", false},
                 {"tel:10086", false},
                 {"https://", false},
                 {"", false}};
    auto* view = openWork();
    for (const Case& c : cases) {
        const Json item{{"WorkID", 9},    {"WorkName", "网页"}, {"szDesc", ""},    {"DayNum", "3"},
                        {"Fruits", "20"}, {"cbType", "1"},      {"WorkUrl", c.url}};
        // The task list is replaced before the window opens, because the rows are read from it
        // afterwards.
        work().setInfo({{"crystal", 0}, {"item", Json::array({item})}});
        DaGongInfo* w = openTasks(*view);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->rows().size(), 1u) << c.url;
        EXPECT_EQ(w->rows()[0]["DayNum"], 3);  // numeric text becomes a number
        int opened = 0;
        // The runner never calls done, so an opened page keeps the window busy. That is why busy()
        // must equal c.opens below.
        w->pageRunner() = [&opened](const Json&, std::function<void(const Json&)>) { ++opened; };
        w->onStart(9);
        EXPECT_EQ(opened, c.opens ? 1 : 0) << c.url;
        EXPECT_EQ(w->busy(), c.opens) << c.url;
        if (!c.opens) {
            EXPECT_EQ(lastToast(), DaGongInfo::kBadAddress) << c.url;
        }
        // Only one task window can be open at a time, so this one has to go before the next case
        // opens its own.
        w->removeM();
        advance(1);
    }
}

TEST_F(WorkScreen, TheWebWindowShowsOnlyItsNote) {
    auto* v = openWork();
    DaGongInfo* w = openTasks(*v, DaGongInfo::Pages);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->rows().empty());
    eng::Node* ui = w->getResourceNode();
    EXPECT_TRUE(shown(ui, "frame.note"));
    EXPECT_EQ(textOf(ui, "frame.note"), DaGongInfo::kNoPages);
    EXPECT_TRUE(shown(ui, "frame.head1"));
    EXPECT_FALSE(shown(ui, "frame.head0"));
    // One window at a time; closing it lets the next one open.
    v->onClickTask(DaGongInfo::Videos);
    // The same pointer shows that a request made while a window is open neither replaces it nor
    // adds another.
    EXPECT_EQ(v->taskWindow(), w);
    w->removeM();
    // The screen forgets the window at once, before any further frame has run.
    EXPECT_EQ(v->taskWindow(), nullptr);
    advance(1);
    EXPECT_NE(openTasks(*v), nullptr);
}

}  // namespace
}  // namespace worktest
