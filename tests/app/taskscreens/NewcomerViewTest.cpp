/*
 * Checks the newcomer task screen, which has one page per stage, against records of the kind the
 * server sends. The fixture fixes the server time and replaces the manager's send link, so each
 * request lands in a list and is answered by the test. A test opens the screen with a first
 * record, then may pass later ones to onInfo() to see the pages rebuilt. The stage number, the
 * task counts and the finish day together decide which pages and which withdraw button appear.
 */
#include "TaskScreenFixture.h"
#include "app/lobby/popui/NewcomerView.h"
#include "app/manager/DataEvents.h"
#include "app/manager/NewcomerMgr.h"
#include "app/manager/ServerLinks.h"
#include "app/manager/TaskEvents.h"
#include "app/public/Enumerations.h"
#include "engine/ui/PageView.h"

namespace tasktest {
namespace {

using fw::NewcomerView;

constexpr double kDay = 20000;  // the server day of the tests

class Newcomer : public TaskScreenFixture {
  protected:
    Newcomer() {
        // Server time is in seconds: this is one hour into day 20000, so a finish day of 20000
        // means today and 19999 yesterday.
        base().setServerTime(kDay * 86400 + 3600);
        // The link has to be replaced before the screen opens, because opening already sends a
        // request.
        fw::G::MainGame().get<fw::NewcomerMgr>().links().send =
            [this](std::string_view group, std::string_view cmd, const Json& req,
                   fw::links::ReplyFn done) {
                sent.push_back({std::string(group), std::string(cmd), req, std::move(done)});
                return 0;
            };
    }
    // By default the stage was finished today. Each entry of com is measured against the entry of
    // newusertask_need at the same place.
    static Json record(int phase, Json com, int completed = 0, double finishDay = kDay) {
        return {{"newusertask_phase", phase},
                {"newusertask_com", com},
                {"newusertask_need", {1, 100, 10, 1, 1, 3}},
                {"this_phase_redpacket_count", 150},
                {"this_phase_completed", completed},
                {"newusertask_finish_day", finishDay}};
    }
    NewcomerView* openWith(const Json& r) {
        open<NewcomerView>(NewcomerView::kPath);
        auto info = sentOf("nut_getinfo");
        EXPECT_EQ(info.size(), 1u);
        // A fatal assertion can't be used in a function that returns a value, so a missing request
        // is recorded as a failure and the reply is skipped. Clearing the list afterwards lets
        // later counts start from zero.
        if (!info.empty()) info[0]->done(fwtest::dataReply(r));
        sent.clear();
        return screen();
    }
    NewcomerView* screen() { return static_cast<NewcomerView*>(view.get()); }
    // An index past the last page gives null, as row() does for its items.
    eng::Node* page(std::size_t i) {
        auto pages = screen()->pages()->getPages();
        return i < pages.size() ? pages[i] : nullptr;
    }
    static eng::Node* row(eng::Node* page, std::size_t i) {
        auto* list = dynamic_cast<eng::ListView*>(page->getChildByName("ListView_1"));
        auto items = list->getItems();
        return i < items.size() ? items[i] : nullptr;
    }
};

TEST_F(Newcomer, AFirstStageInProgressShowsOnePageWithItsTasksAndProgress) {
    // Only the third slot meets its need, 10 of 10, hence 1/6. The second has 35 of 100 and is
    // shown a tenth as large, as 3.5/10. Rows do not follow slot order: the finished third slot is
    // in row 0 and the second slot in row 4.
    openWith(record(1, Json::array({0, 35, 10, 0, 0, 1})));
    EXPECT_FALSE(shown(view->getResourceNode(), "bg.prompt"));
    ASSERT_EQ(screen()->pages()->getPages().size(), 1u);
    eng::Node* p = page(0);
    EXPECT_FALSE(shown(p, "BtnUp"));
    EXPECT_FALSE(shown(p, "BtnDown"));
    EXPECT_EQ(text(p, "perNum"), "1/6");  // slot 3 reached its 10
    EXPECT_EQ(text(p, "hongbaobg.hongbaonum"), "1.5元");
    EXPECT_TRUE(shown(p, "btnwithdraw"));
    EXPECT_FALSE(shown(p, "nowbtnwithdraw"));
    struct Case {
        std::size_t row;
        const char* name;
        const char* progress;
        bool done;
    } cases[] = {
        {0, "收获10次果实", "10/10", true},
        {1, "解锁1个新果实图鉴", "0/1", false},
        {4, "领取10科技值", "3.5/10", false},
        {5, "邀请1个有效好友", "0/1", false},
    };
    for (const Case& c : cases) {
        eng::Node* r = row(p, c.row);
        ASSERT_NE(r, nullptr) << c.row;
        EXPECT_EQ(text(r, "name"), c.name) << c.row;
        EXPECT_EQ(text(r, "frequency.frequencynum"), c.progress) << c.row;
        EXPECT_EQ(shown(r, "Completed"), c.done) << c.row;
        EXPECT_EQ(shown(r, "BtnTofinish"), !c.done) << c.row;
    }
    // Task number 1 is the harvest task, the one shown in row 0.
    screen()->onFinish(1);
    EXPECT_EQ(lastToast(), "收获任意10次果实即可完成任务");
}

TEST_F(Newcomer, ACompletedStageWithdrawsFromTheNextServerDay) {
    // These counts equal the needs in record(), so all six tasks are complete.
    const Json done = Json::array({1, 100, 10, 1, 1, 3});
    openWith(record(2, done, 1, kDay));
    ASSERT_EQ(screen()->pages()->getPages().size(), 2u);
    EXPECT_TRUE(shown(page(0), "btnwithdrawcomplete"));
    EXPECT_TRUE(shown(page(0), "BtnDown"));
    EXPECT_EQ(text(page(0), "perNum"), "6/6");
    // The earlier stage shows 1元 although the record says 150, so its amount does not come from
    // the current record.
    EXPECT_EQ(text(page(0), "hongbaobg.hongbaonum"), "1元");
    EXPECT_TRUE(shown(page(1), "BtnUp"));
    EXPECT_TRUE(shown(page(1), "btnwithdraw"));
    EXPECT_FALSE(shown(page(1), "nowbtnwithdraw"));
    click(page(1)->getChildByName("btnwithdraw"));
    EXPECT_EQ(lastToast(), "次日可提现");

    // A day later the record says so: withdraw now.
    screen()->onInfo(record(2, done, 1, kDay - 1));
    env.runFor(1.f);  // the slide from the stage before to the current one
    EXPECT_EQ(screen()->pages()->getCurrentPageIndex(), 1);
    // The finish day is now 19999 and the server day still 20000, so the waiting button gives way
    // to the one that withdraws.
    EXPECT_TRUE(shown(page(1), "nowbtnwithdraw"));
    EXPECT_FALSE(shown(page(1), "btnwithdraw"));
    hear(fw::kGetwithdraw);
    click(page(1)->getChildByName("nowbtnwithdraw"));
    auto withdraw = sentOf("nut_getredpacket");
    ASSERT_EQ(withdraw.size(), 1u);
    EXPECT_EQ(withdraw[0]->request, (Json{{"nan", 0}}));
    // The button goes off before the reply comes, so a second tap can't send another withdrawal.
    EXPECT_FALSE(
        dynamic_cast<eng::Widget*>(page(1)->getChildByName("nowbtnwithdraw"))->isEnabled());
    withdraw[0]->done(fwtest::dataReply(Json::object()));
    EXPECT_EQ(lastToast(), "提现成功");
    EXPECT_EQ(sentOf("nut_getinfo").size(), 1u);  // asked again
}

TEST_F(Newcomer, AllStagesDoneShowThreeCompletedPagesAndCloseWithoutAWithdrawalToCome) {
    // Stage 0 stands for all stages done. The counts are all zero, yet each page shows as
    // completed, so the stage number outweighs them.
    openWith(record(0, Json::array({0, 0, 0, 0, 0, 0})));
    ASSERT_EQ(screen()->pages()->getPages().size(), 3u);
    // The screen opens on the last page, which has no way further down, while the page before it
    // has.
    EXPECT_EQ(screen()->pages()->getCurrentPageIndex(), 2);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(shown(page(i), "btnwithdraw")) << i;
        EXPECT_FALSE(shown(page(i), "nowbtnwithdraw")) << i;
        EXPECT_TRUE(shown(page(i), "btnwithdrawcomplete")) << i;
        EXPECT_FALSE(shown(row(page(i), 0), "BtnTofinish")) << i;
    }
    EXPECT_EQ(text(row(page(2), 5), "name"), "累计邀请3个有效好友");
    EXPECT_TRUE(shown(page(1), "BtnDown"));
    EXPECT_FALSE(shown(page(2), "BtnDown"));
    hear(fw::kRefreshLobbyRedTip);
    screen()->onClickClose();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].second.json(0), fw::EC_redType::Money);
    // The event turns the lobby's money mark off, as no withdrawal is left to come.
    EXPECT_EQ(heard[0].second.json(1), false);
    screen()->onInfo(record(1, Json::array({0, 0, 0, 0, 0, 0})));  // closing: ignored
    // A first-stage record would leave a single page, so three pages still standing show that it
    // was dropped.
    EXPECT_EQ(screen()->pages()->getPages().size(), 3u);
}

}  // namespace
}  // namespace tasktest
