// Adding friends: the search box's rule, the search result, the swap countdown, the panel
// shown and the answers to requests.
#include "FriendsFixture.h"
#include "app/friends/FriendAddLayer.h"
#include "app/friends/FriendSreachLayer.h"
#include "app/tools/EditBoxReplacement.h"
#include "engine/ui/Widget.h"

namespace friendstest {
namespace {

using fw::FriendAddLayer;
using fw::FriendSreachLayer;

// Works the add-friend screen and the search result popup by calling their button handlers, while
// the fixture catches every request the manager sends. Requests gather in sent in the order asked,
// and answer() completes the oldest one waiting for a command, so a test decides which reply comes
// first and can look at the screen between two replies. part() finds a node by dotted path below a
// screen's resource node, and shown() and text() read what is there.
class AddFriends : public FriendsFixture {
  protected:
    FriendAddLayer* openAdd() { return open<FriendAddLayer>(FriendAddLayer::kPath); }
    static eng::Node* part(fw::ViewBase* v, const std::string& path) {
        return v->getResourceNode()->getChildByPath(path);
    }
};

TEST_F(AddFriends, AsksForRequestsThenRecommendationsAndShowsThePanelThatHasRows) {
    FriendAddLayer* v = openAdd();
    EXPECT_EQ(cmds(), (std::vector<std::string>{"apply_list", "recommend_list"}));
    answer("apply_list", Json::array({player(300001, "请求者")}));
    EXPECT_FALSE(shown(part(v, "bg"), "Panel_apply")) << "shown with the recommendations";
    answer("recommend_list", Json::array({player(400001, "推荐甲")}));
    // Only after both replies is a panel picked, and waiting requests win over recommendations
    // even though both lists have a row.
    EXPECT_TRUE(shown(part(v, "bg"), "Panel_apply"));
    EXPECT_FALSE(shown(part(v, "bg"), "Panel_recommend"));
    EXPECT_EQ(text(part(v, "bg"), "Panel_apply.Text_count"), "申请数:1/50");

    // Answering the last request asks for recommendations and shows them when they come.
    mgr().reqApplyOperation(300001, 1);
    answer("apply_operation", Json{{"result", 0}});
    EXPECT_EQ(count("recommend_list"), 2u);
    // The old panel stays up while the new recommendations are on their way, so the switch comes
    // with the reply and not with the answer to the request.
    EXPECT_TRUE(shown(part(v, "bg"), "Panel_apply"));
    Json asked = player(400001, "推荐甲");
    // action 1 marks a player already asked, whose row shows a text where the button would be.
    asked["action"] = 1;
    answer("recommend_list", Json::array({asked}));
    EXPECT_TRUE(shown(part(v, "bg"), "Panel_recommend"));
    auto rows = rowsOf(v->recommendTable());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(shown(rows[0], "Text_asked"));
    EXPECT_FALSE(shown(rows[0], "Button_apply"));
}

TEST_F(AddFriends, OnlyAnIdOfDigitsIsSearchedAndTheFoundPlayerOpensAbove) {
    FriendAddLayer* v = openAdd();
    ASSERT_NE(v->idBox(), nullptr);
    // Refused in turn: nothing, the prompt's own words, a letter among digits, thirteen digits,
    // and markup. The count of 0 after the loop proves that none got as far as a request.
    for (const std::string typed : {"", "输入玩家ID", "12a4", "1234567890123", "<b>1</b>"}) {
        fw::tools::setTextEx(*v->idBox(), typed);
        v->onBtnSearch();
        EXPECT_EQ(lastToast(), "输入玩家ID") << typed;
    }
    EXPECT_EQ(count("search"), 0u);
    fw::tools::setTextEx(*v->idBox(), "200002");
    v->onBtnSearch();
    ASSERT_EQ(count("search"), 1u);
    EXPECT_EQ(sent.back().request, (Json{{"uid", 200002}})) << "sent as a number";

    Json found = player(200002, "找到的人");
    // action 2 marks somebody who is already a friend: the notice replaces the apply button, and
    // cancel moves to the middle of the window since it is left alone.
    found["action"] = 2;
    answer("search", Json{{"info", found}});
    FriendSreachLayer* result = nullptr;
    // The result is a child of the add screen and was not made through open(), so it has to be
    // found by its type.
    for (const auto& c : v->getChildren()) {
        if (auto* r = dynamic_cast<FriendSreachLayer*>(c.get())) result = r;
    }
    ASSERT_NE(result, nullptr);
    eng::Node* bg = result->getResourceNode()->getChildByName("bg");
    EXPECT_TRUE(shown(bg, "Text_notice"));
    EXPECT_FALSE(shown(bg, "Button_apply"));
    EXPECT_EQ(bg->getChildByName("Button_cancel")->getPositionX(), bg->getContentSize().width / 2);
}

TEST_F(AddFriends, TheFoundPlayerIsAskedOnceAndNeverOneself) {
    auto* self =
        open<FriendSreachLayer>(FriendSreachLayer::kPath, fw::EventArgs::of(player(kMe, "我自己")));
    self->onBtnApply();
    EXPECT_EQ(lastToast(), "不能添加自己为好友");
    // Opening the popup sends nothing either, so an empty list means the check runs before the
    // request.
    EXPECT_TRUE(sent.empty());

    Json other = player(200003, "别人");
    other["action"] = 0;
    auto* v = open<FriendSreachLayer>(FriendSreachLayer::kPath, fw::EventArgs::of(other));
    v->onBtnApply();
    ASSERT_EQ(count("apply_friend"), 1u);
    EXPECT_EQ(sent.back().request["uid"], 200003);
    answer("apply_friend", Json{{"result", 0}});
    env.runFrames(60);
    // v can still be read after leaving the tree because the fixture's views holds it.
    EXPECT_EQ(v->getParent(), nullptr) << "closed on the request's event";
}

TEST_F(AddFriends, SwapCountsDownFiveSecondsAndIgnoresTapsMeanwhile) {
    FriendAddLayer* v = openAdd();
    answer("apply_list", Json::array());
    answer("recommend_list", players(2));
    auto* swap = dynamic_cast<eng::Widget*>(part(v, "bg.Panel_recommend.Button_swap"));
    ASSERT_NE(swap, nullptr);
    // Taken before the tap, because the button moves left during the countdown and must come back
    // to exactly this place.
    const float home = swap->getPositionX();
    v->onBtnSwap();
    EXPECT_EQ(count("recommend_list"), 1u) << "swap reads the manager's list";
    std::vector<std::string> shownTexts{text(part(v, "bg"), "Panel_recommend.Text_time")};
    EXPECT_FALSE(swap->isEnabled());
    EXPECT_LT(swap->getPositionX(), home);
    // Four frames of one second lead from "(5s)" to "(1s)". A tap that restarted the countdown
    // would bring "(5s)" back into the list of texts; the fifth second, after the loop, ends it.
    for (int s = 1; s < 5; ++s) {
        env.runFrames(1, 1.0f);
        v->onBtnSwap();
        shownTexts.push_back(text(part(v, "bg"), "Panel_recommend.Text_time"));
    }
    EXPECT_EQ(shownTexts, (std::vector<std::string>{"(5s)", "(4s)", "(3s)", "(2s)", "(1s)"}));
    EXPECT_FALSE(swap->isEnabled());
    env.runFrames(1, 1.0f);
    EXPECT_TRUE(swap->isEnabled());
    EXPECT_EQ(v->swapTime(), 0);
    EXPECT_FALSE(shown(part(v, "bg"), "Panel_recommend.Text_time"));
    EXPECT_EQ(swap->getPositionX(), home);
}

}  // namespace
}  // namespace friendstest
