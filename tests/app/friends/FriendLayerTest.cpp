// The friends screen: what it asks the manager for and when, the rows it shows, the next
// page, the visit lock and the counts and red dots.
#include "FriendsFixture.h"
#include "app/friends/FriendEvents.h"
#include "app/friends/FriendLayer.h"
#include "app/friends/FriendVisitEvents.h"
#include "engine/ui/Button.h"
#include "mvc/Bus.h"

namespace friendstest {
namespace {

using fw::FriendLayer;
using Menu = FriendLayer::MenuType;

// Runs the friends screen with the manager's requests held until a test answers them and with the
// visit link replaced by a recorder. A test opens the screen, lets the delay before the first
// requests pass, answers by command name and then reads the rows out of the current tab's table.
// firstRequests() has to come before the first answer(), since opening alone sends nothing and
// answer() fails when no request is waiting. Records built by visit() use the uid as the key too,
// so each needs its own uid.
Json visit(std::int64_t uid, double tm) {
    return {{"uid", uid}, {"key", uid},    {"name", "访客"},
            {"head", ""}, {"headicon", 0}, {"tm", tm}};
}

class FriendScreen : public FriendsFixture {
  protected:
    FriendLayer* openScreen() {
        auto* v = open<FriendLayer>(FriendLayer::kPath);
        // The link reads visitWorks when it is called, not when it is set, so a test may change
        // the outcome at any time before the tap.
        v->links().visit = [this](std::int64_t uid) {
            visited.push_back(uid);
            return visitWorks;
        };
        return v;
    }
    // Twenty frames of 0.02 s make 0.4 s, well past the 0.2 s the screen waits before asking.
    void firstRequests() { env.runFrames(20, 0.02f); }
    eng::Node* bg(FriendLayer* v) { return v->getResourceNode()->getChildByName("bg"); }

    std::vector<std::int64_t> visited;
    bool visitWorks = true;
};

TEST_F(FriendScreen, OpensOnTheFriendsAndAsksForThemAFifthOfASecondLater) {
    FriendLayer* v = openScreen();
    EXPECT_EQ(v->menu(), Menu::FriendList);
    EXPECT_TRUE(shown(bg(v), "Text_wait"));
    // open() has already run two frames, so the requests hang on the delay and not on the first
    // frame.
    EXPECT_TRUE(sent.empty());
    firstRequests();
    EXPECT_EQ(cmds(), (std::vector<std::string>{"friend_list", "apply_list", "friend_count"}));

    // The stranger alone: the empty notice, the row reads "LV.???" and has no delete.
    answer("friend_list", Json::array());
    // A count of -1 must not reach the player: the text below reads 0/100.
    answer("friend_count", Json{{"count", -1}});
    EXPECT_FALSE(shown(bg(v), "Text_wait"));
    EXPECT_TRUE(shown(bg(v), "Panel_friend.Text_empty"));
    EXPECT_EQ(text(bg(v), "Panel_friend.Text_count"), "当前伙伴数:0/100");
    auto rows = rowsOf(v->table(Menu::FriendList));
    // Even an empty reply leaves one row, the stranger with uid 0 that is put before the friends.
    // The empty notice therefore depends on there being no friends, not on there being no rows.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(text(rows[0], "Text_name"), "神秘人");
    EXPECT_EQ(text(rows[0], "Text_level"), "LV.???");
    EXPECT_FALSE(shown(rows[0], "Button_delete"));
    EXPECT_TRUE(shown(rows[0], "Button_visit"));

    // A friend's row: name cut to six, its level, and delete at once.
    answer("apply_list", Json::array({player(300001, "请求者")}));
    EXPECT_TRUE(shown(bg(v), "Button_add.Image_red"));
    // true starts the list again from its first page, so the next reply replaces the rows and the
    // friend lands at index 1, behind the stranger.
    mgr().reqFriendDataList(true);
    answer("friend_list", Json::array({player(200001, "一二三四五六七八", 12)}));
    rows = rowsOf(v->table(Menu::FriendList));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FALSE(shown(bg(v), "Panel_friend.Text_empty"));
    // Eight characters become five and the dots. The cut goes by characters, not bytes, as each of
    // these takes three bytes in UTF-8.
    EXPECT_EQ(text(rows[1], "Text_name"), "一二三四五...");
    EXPECT_EQ(text(rows[1], "Text_level"), "LV.12");
    mgr().reqFriendCount();
    answer("friend_count", Json{{"count", 1}});
    EXPECT_EQ(text(bg(v), "Panel_friend.Text_count"), "当前伙伴数:1/100");
    v->onBtnDelect(200001);
    EXPECT_EQ(sent.back().cmd, "delete_friend");
    EXPECT_EQ(sent.back().request["uid"], 200001);
}

// The rules differ by tab: friends were asked for at opening, and going back to them asks nothing;
// visits are asked for at the first selection only, even though no reply has come; messages are
// asked for again as long as none are there.
TEST_F(FriendScreen, EachTabAsksAsItsRuleSays) {
    FriendLayer* v = openScreen();
    firstRequests();
    v->selectMenu(Menu::FriendList);
    v->selectMenu(Menu::FriendDynamic);
    v->selectMenu(Menu::FriendDynamic);
    v->selectMenu(Menu::FriendList);
    v->selectMenu(Menu::FriendDynamic);
    EXPECT_EQ(count("friend_list"), 1u) << "friends once per opening";
    EXPECT_EQ(count("dynamic_list"), 1u) << "visits once per opening";
    v->selectMenu(Menu::MessageDynamic);
    answer("message_list", Json::array());
    EXPECT_TRUE(shown(bg(v), "Panel_message.Text_empty"));
    v->selectMenu(Menu::FriendList);
    v->selectMenu(Menu::MessageDynamic);
    EXPECT_EQ(count("message_list"), 2u) << "messages again while the list is empty";
    // The notice goes away while the second request is waiting, because an empty list says nothing
    // until its reply is in.
    EXPECT_FALSE(shown(bg(v), "Panel_message.Text_empty"));
}

TEST_F(FriendScreen, AFurtherPageIsAskedAtTheRowBeforeTheLastOfAPageUntilTheLimit) {
    struct Case {
        std::size_t n, step, rounded;
    };
    // 0 and 1 stay as they are; from 2 on the number goes up to the next multiple of the step, so
    // 11 by 10 gives 20, 21 by 20 gives 40, and an exact multiple such as 40 is kept.
    for (const Case& c : {Case{0, 10, 0},
                          {1, 10, 1},
                          {2, 10, 10},
                          {10, 10, 10},
                          {11, 10, 20},
                          {21, 20, 40},
                          {40, 20, 40}}) {
        EXPECT_EQ(FriendLayer::roundUp(c.n, c.step), c.rounded) << c.n;
    }
    FriendLayer* v = openScreen();
    firstRequests();
    answer("friend_list", players(20));
    ASSERT_EQ(v->friends().size(), 21u);
    auto* table = v->table(Menu::FriendList);
    // The table builds only the cells in view, and building row 18 is what asks for the next page,
    // so 21 loaded rows alone ask for nothing.
    EXPECT_EQ(count("friend_list"), 1u) << "row 18 not built yet";
    table->setContentOffset({0, 0});  // the bottom rows come into view
    env.runFrames(1);
    EXPECT_EQ(count("friend_list"), 2u);
    EXPECT_FALSE(sent.back().request.empty());
    // The position counts friends without the stranger: 21 rows, of which 20 came from the server.
    EXPECT_EQ(sent.back().request["start_pos"], 20);
    // A page that adds nothing asks for no further page.
    answer("friend_list", Json::array());
    // Going to the other end and back makes the table build the bottom rows anew, which is the
    // moment a further request could go out.
    table->setContentOffset(table->minContainerOffset());
    env.runFrames(1);
    table->setContentOffset({0, 0});
    env.runFrames(1);
    EXPECT_EQ(count("friend_list"), 2u);
}

TEST_F(FriendScreen, AVisitLocksTheButtonsUntilItFailsOrEnds) {
    FriendLayer* v = openScreen();
    firstRequests();
    answer("friend_list", players(1));
    v->onBtnVisit(200001);
    // The first tap holds the lock, so the second never reaches the link and the uid is recorded
    // once.
    v->onBtnVisit(200001);
    EXPECT_EQ(visited, std::vector<std::int64_t>{200001});
    EXPECT_TRUE(v->visitLocked());
    // The visit manager frees it when entering failed, and when the visit screen has left.
    for (const auto* ended : {&fw::kEnterFOrchardFaild, &fw::kDeleteFOrchard}) {
        v->onBtnVisit(200001);
        fw::G::app().notify(*ended);
        EXPECT_FALSE(v->visitLocked()) << ended->name();
    }

    // A visit that cannot be asked for frees the lock at once.
    visitWorks = false;
    FriendLayer* other = openScreen();
    other->onBtnVisit(200001);
    EXPECT_FALSE(other->visitLocked());
}

TEST_F(FriendScreen, TheStrangerRowVisitsSomebodyElseOrSaysThereIsNobody) {
    FriendLayer* v = openScreen();
    firstRequests();
    // Nobody (0) and the player's own id both end in the toast with the lock freed, while 400001
    // starts a visit and keeps the lock. That case stands last because a held lock would swallow
    // the next tap.
    for (const auto& [answerUid, visits] :
         {std::pair<std::int64_t, bool>{0, false}, {kMe, false}, {400001, true}}) {
        visited.clear();
        v->onBtnVisit(0);
        // The lock is taken at the tap, before it is known whom to visit, so no second tap can
        // slip in while the reply is on its way.
        EXPECT_TRUE(v->visitLocked());
        answer("recommend_stranger", Json{{"uid", answerUid}});
        EXPECT_EQ(!visited.empty(), visits) << answerUid;
        EXPECT_EQ(v->visitLocked(), visits) << answerUid;
        if (!visits) {
            EXPECT_EQ(lastToast(), "暂无可参观的神秘人");
        }
    }
}

TEST_F(FriendScreen, VisitsShowTheirDaysAndTheNewestIsRemembered) {
    FriendLayer* v = openScreen();
    firstRequests();
    v->selectMenu(Menu::FriendDynamic);
    const double day = 1798732800;  // 2027-01-01 00:00 in the game's calendar (UTC+8)
    // The first two visits fall on one day and the third a minute before its midnight. Only the
    // first row of a day shows the date, so rows 0 and 2 have it and row 1 does not.
    answer("dynamic_list",
           Json::array({visit(1, day + 3600), visit(2, day + 60), visit(3, day - 60)}));
    ASSERT_EQ(v->visits().size(), 3u);
    auto rows = rowsOf(v->table(Menu::FriendDynamic));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(shown(rows[0], "Text_day"));
    EXPECT_FALSE(shown(rows[1], "Text_day"));
    EXPECT_TRUE(shown(rows[2], "Text_day"));
    EXPECT_EQ(text(rows[0], "Text_title"), "来拜访你的牧场");
    // day + 3600 is one hour after midnight in UTC+8; a clock in another zone would show a
    // different hour here.
    EXPECT_EQ(text(rows[0], "Text_time"), "01:00:00");
    EXPECT_EQ(text(rows[2], "Text_time"), "23:59:00");
    EXPECT_EQ(text(rows[2], "Text_day"), "12月31日");
    // Showing the visits stores the time of the newest, not of the last row.
    EXPECT_EQ(fw::G::LocalData().getFriendDynamicTime(), day + 3600);
}

}  // namespace
}  // namespace friendstest
