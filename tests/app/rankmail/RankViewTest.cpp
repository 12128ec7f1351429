/*
 * Drives the ranking screen, its reward table and yesterday's ranking with scripted replies in
 * place of a server. The fixture swaps the ranking manager's fetch for one that logs each call as
 * "action/day" and answers from a map, so a test can check both what was asked for and what was
 * drawn. A reply has to be stored, or an action held, before a screen opens or changes board,
 * because the fetch goes out at that moment. Today's ranking is fetched afresh by each opening,
 * while yesterday's stays in the manager, so tests that need a new list of yesterday's call
 * resetRank first.
 */
#include <map>
#include <set>

#include "RankMailFixture.h"
#include "app/lobby/popui/InviteFriendLayer.h"
#include "app/lobby/popui/RankHelpView.h"
#include "app/lobby/popui/RankReward.h"
#include "app/lobby/popui/RankView.h"
#include "app/lobby/popui/YesterdayRank.h"
#include "app/manager/ActivityEvents.h"
#include "app/manager/DayChange.h"
#include "app/manager/RankDataMgr.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Widget.h"
#include "mvc/Bus.h"
#include "support/BaseRecords.h"

namespace rankmail {
namespace {

using fw::RankView;

// `n` ranked rows with falling scores (1000, 999, ...), ranks 1..n unless `ranked` is false.
Json rows(int n, bool ranked = true) {
    Json out = Json::array();
    for (int i = 1; i <= n; ++i) {
        Json r = {{"uid", 10000 + i},
                  {"nick_name", "玩家" + std::to_string(i)},
                  {"head", ""},
                  {"score", 1000 - i}};
        // Without rank_num the screen has to number a row by its position, which the paging tests
        // rely on.
        if (ranked) r["rank_num"] = i;
        out.push_back(r);
    }
    return out;
}

// The player's own entry as it stands in a list; rank 0 means the player has no place in it.
Json own(int rank, double score) {
    return {{"uid", kMe}, {"nick_name", "我的农场"}, {"rank_num", rank}, {"score", score}};
}

class Ranks : public RankMailFixture {
  protected:
    Ranks() {
        // Calls done before returning, so a stored reply has reached the manager by the time fetch
        // returns. Day 0 is today and day 1 yesterday. An action with no stored reply fails, and a
        // held one is logged but gets no done at all.
        mgr<fw::RankDataMgr>().links().fetch = [this](const std::string& action, int day,
                                                      fw::RankDataMgr::Fetched done) {
            fetched.push_back(action + "/" + std::to_string(day));
            if (held.count(action)) return;  // answered later, or never
            auto it = replies.find(action);
            if (it == replies.end()) return done(false, std::nullopt);
            done(true, it->second);
        };
        mgr<fw::RankDataMgr>().links().ownUid = [] { return kMe; };
    }
    // Replaces the stored score reply before opening, so one test can open the screen several
    // times with different lists.
    RankView* openWith(const Json& list) {
        replies["getscoreranklist"] = Json{{"code", 0}, {"data", {{"RankList", list}}}};
        return open<RankView>(RankView::kPath);
    }
    // Null when the table has no cell at that index, as for an index past the end of the page.
    static eng::Node* cellItem(RankView* v, std::size_t i) {
        eng::TableViewCell* cell = v->table()->cellAtIndex(i);
        return cell ? cell->getChildByName("item") : nullptr;
    }
    // Visibility is read before the text, so a hidden label counts as empty whatever text it still
    // holds.
    static std::string status(RankView* v) {
        return shown(v->getResourceNode(), "bg.Text_status")
                   ? text(v->getResourceNode(), "bg.Text_status")
                   : "";
    }
    static eng::Widget* pager(RankView* v, const char* name) {
        return dynamic_cast<eng::Widget*>(
            v->getResourceNode()->getChildByPath(std::string("bg.node_pager.") + name));
    }

    // Reply bodies by action name, without the day: today's and yesterday's fetch of one action
    // get the same body.
    std::map<std::string, Json> replies;
    // The fetches in call order, such as "getscoreranklist/0"; tests clear it to count from a
    // later point.
    std::vector<std::string> fetched;
    std::set<std::string> held;
};

TEST_F(Ranks, PagesOfAHundredRowsWithThePagerOnlyAboveAHundred) {
    struct Case {
        int rows;
        bool pager;
        std::string label;
        // Pages are counted by rounding up: 0 rows give 0 pages, 100 give 1 and 101 give 2. Only
        // the last case needs the pager.
        std::string status;
    } cases[] = {
        {0, false, "0/0", "暂无排行榜数据"}, {100, false, "1/1", ""}, {101, true, "1/2", ""}};
    for (const Case& c : cases) {
        auto* v = openWith(rows(c.rows));
        SCOPED_TRACE(c.rows);
        EXPECT_EQ(shown(v->getResourceNode(), "bg.node_pager"), c.pager);
        EXPECT_EQ(text(v->getResourceNode(), "bg.node_pager.Text_page"), c.label);
        EXPECT_EQ(status(v), c.status);
        EXPECT_EQ(v->table()->isVisible(), c.rows > 0);
    }
    EXPECT_EQ(fetched, (std::vector<std::string>(3, "getscoreranklist/0")))
        << "each opening fetches afresh";
}

TEST_F(Ranks, PageTwoNumbersItsRowsOnAndThePagerPausesAfterATurn) {
    auto* v = openWith(rows(101, false));
    EXPECT_EQ(pager(v, "Button_prev")->getOpacity(), 125);
    EXPECT_EQ(pager(v, "Button_next")->getOpacity(), 255);
    // A wait longer than the half-second hold, so what is read next is the button's settled state,
    // not the pause.
    env.runFor(0.6f);
    EXPECT_FALSE(pager(v, "Button_prev")->isTouchEnabled()) << "page 1 has no page before";
    EXPECT_TRUE(pager(v, "Button_next")->isTouchEnabled());

    v->onChangePage(2);
    EXPECT_EQ(text(v->getResourceNode(), "bg.node_pager.Text_page"), "2/2");
    EXPECT_FALSE(pager(v, "Button_prev")->isTouchEnabled()) << "held for half a second";
    env.runFor(0.6f);
    EXPECT_TRUE(pager(v, "Button_prev")->isTouchEnabled());
    EXPECT_EQ(pager(v, "Button_next")->getOpacity(), 125);

    // Page 2 holds just the last of the 101 rows. It carries no rank, so its number comes from its
    // position: 100 rows on page 1, plus index 0, plus 1.
    eng::Node* row = cellItem(v, 0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(text(row, "Text_rank"), "101");
    EXPECT_FALSE(row->getChildByName("imgRank")->isVisible()) << "no medal on page 2";
    EXPECT_FALSE(row->getChildByName("Text_mony")->isVisible()) << "board 1 pays to 100";
    EXPECT_EQ(v->table()->cellAtIndex(1), nullptr);
}

TEST_F(Ranks, RowsShowMedalRewardAndCutNickname) {
    Json list = rows(40);
    list[0]["nick_name"] = "八个汉字的名字啊";
    list[1]["nick_name"] = "";
    auto* v = openWith(list);
    struct Case {
        std::size_t index;
        bool medal;
        // Index i is place i + 1: places 1 and 3 have medals, place 4 is the first without one,
        // and place 36 falls in a lower reward band.
        std::string reward;
    } cases[] = {{0, true, "30元"}, {2, true, "5元"}, {3, false, "2元"}, {35, false, "0.5元"}};
    for (const Case& c : cases) {
        // The minimum offset is the top of the list. Each case starts from there, and an index
        // beyond 4 then scrolls to the end, because cells exist only for rows near the visible
        // part.
        v->table()->setContentOffset(v->table()->minContainerOffset());
        v->table()->reloadData();
        if (c.index > 4) {
            v->table()->setContentOffset(v->table()->maxContainerOffset());
        }
        eng::Node* row = cellItem(v, c.index);
        if (!row) continue;
        SCOPED_TRACE(c.index);
        EXPECT_EQ(row->getChildByName("imgRank")->isVisible(), c.medal);
        EXPECT_EQ(text(row, "Text_mony"), c.reward);
        EXPECT_EQ(text(row, "Text_des"), "预计获得:");
        EXPECT_EQ(text(row, "Text_dayval"), "今日积分");
    }
    // Back to the top, since the last case left the list at its end, where rows 0 and 1 have no
    // cells.
    v->table()->setContentOffset(v->table()->minContainerOffset());
    v->table()->reloadData();
    // The eight-character name is cut to its first six plus three dots; an empty name hides its
    // label altogether.
    EXPECT_EQ(text(cellItem(v, 0), "Text_nick"), "八个汉字的名...");
    EXPECT_FALSE(cellItem(v, 1)->getChildByName("Text_nick")->isVisible());
}

TEST_F(Ranks, TheOwnRowShowsItsPlaceRewardOrTheGapToTheLastRow) {
    struct Case {
        Json ownRow;
        std::string rank;
        bool medal;
        std::string amount;
        std::string gap;  // empty: no gap shown
    } cases[] = {
        {own(0, 880), "100+", false, "", "20积分"},  // the last row has 900
        {own(0, 950), "100+", false, "暂无奖励", ""},
        {own(2, 998), "", true, "15元", ""},
    };
    for (const Case& c : cases) {
        Json list = rows(100);
        // The own entry leads the list. When it is ranked 2, index 2 is then the generated row of
        // rank 2, so erasing it leaves one holder of that place and 100 entries in all.
        list.insert(list.begin(), c.ownRow);
        if (c.ownRow["rank_num"] != 0) list.erase(list.begin() + 2);
        auto* v = openWith(list);
        eng::Node* ownRow = v->ownRow();
        SCOPED_TRACE(c.ownRow.dump());
        EXPECT_EQ(ownRow->getChildByName("imgRank")->isVisible(), c.medal);
        if (!c.medal) {
            EXPECT_EQ(text(ownRow, "Text_rank"), c.rank);
        }
        // The gap and the reward exclude each other. Against a last score of 900, 880 shows 900 -
        // 880 = 20 and no reward text, while 950 is already above it and shows the no-reward text
        // instead.
        EXPECT_EQ(shown(ownRow, "Text_point2"), !c.gap.empty());
        if (c.gap.empty()) {
            EXPECT_EQ(text(ownRow, "Text_mony"), c.amount);
        } else {
            EXPECT_EQ(text(ownRow, "Text_point2"), c.gap);
            EXPECT_FALSE(shown(ownRow, "Text_mony"));
        }
        EXPECT_EQ(text(ownRow, "Text_nick"), "我的农场");
    }
}

TEST_F(Ranks, AFailedFetchOrALateBoardOfAnotherSelectionShowsNoRows) {
    // Nothing is stored yet, so this fetch fails; the screen then looks as it does for an empty
    // list.
    auto* failed = open<RankView>(RankView::kPath);
    EXPECT_EQ(status(failed), "暂无排行榜数据");
    EXPECT_FALSE(failed->table()->isVisible());

    auto* v = openWith(rows(5));
    // Held before the board changes, so the luck fetch stays unanswered and the notification below
    // arrives while the screen waits for it.
    held.insert("getinvitescorerank");
    v->setPanelType(2);  // the luck board: its reply is still out
    fw::bus::notify(fw::kUpScoreRank0, 0, Json{{"RankList", rows(3)}});
    EXPECT_TRUE(v->rows().empty()) << "the score board answers another selection";
    EXPECT_EQ(status(v), "刷新中...");
}

TEST_F(Ranks, ALongListReusesItsRowsAndLoadsOneAvatarPerFrame) {
    Json list = rows(100);
    for (auto& r : list) r["head"] = fwtest::refusingOrigin() + "/" + r["uid"].dump() + ".png";
    auto* v = openWith(list);
    const std::size_t inSight = v->table()->visibleCells().size();
    ASSERT_GT(inSight, 0u);
    EXPECT_LT(inSight, 10u);
    // Sweeps from the top offset towards zero in steps of a fortieth, for example half of min.y at
    // step 20. No frame runs in between, so the sweep gives the avatar queue no chance to drain.
    for (int step = 0; step < 40; ++step) {
        const auto min = v->table()->minContainerOffset();
        v->table()->setContentOffset({0, min.y + (-min.y) * static_cast<float>(step) / 40.f});
    }
    EXPECT_LE(v->table()->visibleCells().size() + v->table()->reuseQueueSize(), inSight + 2);
    // One avatar waits per row node, whatever the rows it showed meanwhile.
    EXPECT_LE(v->headsQueued(), inSight + 2);
    // At one avatar per frame the queue, at most inSight + 2 long, is empty after that many
    // frames; two more are spare.
    env.runFrames(static_cast<int>(inSight) + 4);
    EXPECT_EQ(v->headsQueued(), 0u);
}

TEST_F(Ranks, TheRewardTableListsTheBandsOfTheChosenBoard) {
    auto* v = openWith(rows(3));
    v->callEventFunc("onShowReward");
    v->callEventFunc("onReward");
    env.runFrames(2);
    fw::RankReward* table = nullptr;
    bool rules = false;
    // Both popups are added as children of the ranking screen, so one pass finds the reward table
    // and checks that the help text has a fifth rule.
    for (const auto& c : v->getChildren()) {
        if (auto* r = dynamic_cast<fw::RankReward*>(c.get())) table = r;
        if (auto* h = dynamic_cast<fw::RankHelpView*>(c.get())) {
            rules =
                text(h->getResourceNode(), "bg.ListView.Text13_0").find("5.") != std::string::npos;
        }
    }
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(rules);
    auto tab = [table](int i) {
        return static_cast<eng::Widget*>(
            table->getResourceNode()->getChildByPath("bg.Btn" + std::to_string(i)));
    };
    EXPECT_EQ(table->rowCount(), 6u);
    // The chosen board's tab is the disabled one, so tab 1 becomes enabled again once board 2 is
    // picked.
    EXPECT_FALSE(tab(1)->isEnabled());
    table->onChangeRank(2);
    EXPECT_EQ(table->rowCount(), 8u);
    EXPECT_TRUE(tab(1)->isEnabled());
    EXPECT_EQ(fw::RankReward::placesText(1, 1), "第1名");
    EXPECT_EQ(fw::RankReward::placesText(4, 10), "第4~10名");

    auto* none = open<fw::RankReward>(fw::RankReward::kPath, fw::EventArgs::of(3));
    EXPECT_EQ(none->rowCount(), 0u) << "a board without a tab lists nothing";
    EXPECT_TRUE(
        static_cast<eng::Widget*>(none->getResourceNode()->getChildByPath("bg.Btn1"))->isEnabled());
}

// Yesterday's ranking and the luck tip's board 3 on the ranking screen.
class Yesterday : public Ranks {
  protected:
    // Stores one list under both actions, so the rows can't tell which board was asked for; only
    // the fetch log can. The board number travels as the screen's opening argument.
    fw::YesterdayRank* openYesterday(int board, const Json& list) {
        replies["getscoreranklist"] = Json{{"code", 0}, {"data", {{"RankList", list}}}};
        replies["getinvitescorerank"] = replies["getscoreranklist"];
        return open<fw::YesterdayRank>(fw::YesterdayRank::kPath, fw::EventArgs::of(board));
    }
    // Looks at direct children only and returns the first of type V, or null.
    template <class V>
    static V* childOf(eng::Node* parent) {
        for (const auto& c : parent->getChildren()) {
            if (auto* v = dynamic_cast<V*>(c.get())) return v;
        }
        return nullptr;
    }
};

TEST_F(Yesterday, AsksForTheDayBeforeOfItsBoardAndShowsItWithoutAnOwnRow) {
    struct Case {
        int board;
        std::string fetch, caption, reward;  // the first row's reward
        bool firstTabOff;
    } const cases[] = {{1, "getscoreranklist/1", "当日积分", "30元", true},
                       {2, "getinvitescorerank/1", "当日幸运", "268元", false},
                       {3, "getscoreranklist/1", "当日幸运", "128元", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board);
        fetched.clear();
        // Without this, board 3 would find the list that board 1 already fetched and no fetch
        // would be logged.
        mgr<fw::RankDataMgr>().resetRank();
        auto* v = openYesterday(c.board, rows(5));
        EXPECT_EQ(fetched, std::vector<std::string>{c.fetch});
        EXPECT_EQ(v->ownRow(), nullptr);
        EXPECT_EQ(status(v), "");
        eng::Node* row = cellItem(v, 0);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(text(row, "Text_dayval"), c.caption);
        EXPECT_EQ(text(row, "Text_des"), "获得奖励:");
        EXPECT_EQ(text(row, "Text_mony"), c.reward);
        auto* tab1 =
            static_cast<eng::Widget*>(v->getResourceNode()->getChildByPath("bg.node_center.Btn1"));
        EXPECT_EQ(!tab1->isEnabled(), c.firstTabOff);
    }
}

TEST_F(Yesterday, ThePlayersOwnUnplacedRowTakesNoPlace) {
    Json list = rows(3);
    list.insert(list.begin(), own(0, 5));
    list.push_back(own(7, 900));  // a ranked own row stays
    auto* v = openYesterday(1, list);
    // Three generated rows and two own ones make five; the unranked own row is dropped, so four
    // remain and the first generated row leads.
    ASSERT_EQ(v->rows().size(), 4u);
    EXPECT_EQ(text(cellItem(v, 0), "Text_nick"), "玩家1");
    EXPECT_EQ(v->rows().back()["rank_num"], 7);
}

TEST_F(Yesterday, PagesLikeTodaysAndARowWithoutRewardShowsNone) {
    auto* v = openYesterday(1, rows(101, false));
    EXPECT_EQ(text(v->getResourceNode(), "bg.node_pager.Text_page"), "1/2");
    v->onChangePage(2);
    eng::Node* row = cellItem(v, 0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(text(row, "Text_rank"), "101");
    EXPECT_FALSE(row->getChildByName("imgRank")->isVisible());
    EXPECT_FALSE(row->getChildByName("Text_des")->isVisible());
    EXPECT_FALSE(row->getChildByName("Text_mony")->isVisible());

    // Drops the 101 kept rows; otherwise the next opening would show them and not the empty list.
    mgr<fw::RankDataMgr>().resetRank();
    auto* empty = openYesterday(1, rows(0));
    EXPECT_EQ(status(empty), "暂无排行榜数据");
    EXPECT_FALSE(empty->table()->isVisible());
}

TEST_F(Yesterday, YesterdaysBoardIsKeptUntilTheDayChanges) {
    mgr<fw::RankDataMgr>().resetRank();
    openYesterday(1, rows(3));
    openYesterday(1, rows(3));
    EXPECT_EQ(fetched, std::vector<std::string>{"getscoreranklist/1"}) << "kept for the run";
    // The game's clock two seconds before midnight (game time, UTC+8), then past it.
    constexpr double kMidnight = 20000 * 86400.0;
    fw::G::BaseDataMgr().updateBaseData(
        fwtest::makeBaseRecord({{"server_uct", kMidnight - 8 * 3600 - 2}}));
    // Created before the clock moves, so that it has the old day to compare with. Advancing 3
    // seconds from 2 before midnight lands 1 second into the new day.
    fw::DayChange day = fw::DayChange::ofGame();
    EXPECT_FALSE(day.check());
    openYesterday(1, rows(3));
    EXPECT_EQ(fetched.size(), 1u) << "still the same day";
    env.clock().advance(3);
    EXPECT_TRUE(day.check());
    openYesterday(1, rows(3));
    EXPECT_EQ(fetched, (std::vector<std::string>(2, "getscoreranklist/1")))
        << "two days old after midnight";
}

TEST_F(Yesterday, TheRulesButtonShowsTheRewardPanelUntilItsOK) {
    auto* v = openYesterday(1, rows(3));
    const std::string panel = "popup.FileNode";
    EXPECT_FALSE(shown(v->getResourceNode(), panel));
    v->callEventFunc("onReward");
    // Visibility is read only after frames have run: 30 after opening the panel and 60 after
    // closing it.
    env.runFrames(30);
    EXPECT_TRUE(shown(v->getResourceNode(), panel));
    v->callEventFunc("onOK");
    env.runFrames(60);
    EXPECT_FALSE(shown(v->getResourceNode(), panel));
}

TEST_F(Yesterday, TheRankingScreensLeadToYesterdayAndToThePoster) {
    auto* today = openWith(rows(3));
    EXPECT_FALSE(shown(today->getResourceNode(), "bg.node_center.BntYesterday"));
    EXPECT_TRUE(shown(today->getResourceNode(), "bg.node_center.BntYaoQing"));
    today->callEventFunc("onYaoQingHaoy");
    EXPECT_NE(childOf<fw::InviteFriendLayer>(today), nullptr);
    // Called directly, since the button to yesterday's ranking is hidden here. The new screen
    // takes over board 1, the one selected on today's screen.
    today->onYesterdayRank();
    auto* yesterday = childOf<fw::YesterdayRank>(today);
    ASSERT_NE(yesterday, nullptr);
    EXPECT_EQ(yesterday->board(), 1);
    yesterday->callEventFunc("onYaoQingHaoy");
    EXPECT_NE(childOf<fw::InviteFriendLayer>(yesterday), nullptr);
    // The same handler on yesterday's screen opens no further one beneath it.
    yesterday->onYesterdayRank();
    EXPECT_EQ(childOf<fw::YesterdayRank>(yesterday), nullptr);
}

TEST_F(Yesterday, BoardThreeShowsTodaysScoresUnderItsOwnCaptionAndBands) {
    auto* v = openWith(rows(5));
    fetched.clear();
    // Board 3 draws on the score list that opening the screen has just fetched. Only caption and
    // bands change: first place pays 128元 here against 30元 on board 1.
    v->setPanelType(3);
    EXPECT_EQ(fetched, std::vector<std::string>{});  // answered from the cache
    eng::Node* row = cellItem(v, 0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(text(row, "Text_dayval"), "今日幸运");
    EXPECT_EQ(text(row, "Text_mony"), "128元");
}

}  // namespace
}  // namespace rankmail
