// The manor scene with its plots and heads, fed by the manager's held requests.
#include "ManorFixture.h"
#include "app/lobby/popui/InviteFriendLayer.h"
#include "app/manager/ManorEvents.h"
#include "app/manor/LandHead.h"
#include "app/manor/LayoutLandMid.h"
#include "app/manor/ManorScene.h"
#include "app/manor/ManorScreenEvents.h"
#include "app/tools/NodeTools.h"
#include "engine/scene/Action.h"

namespace manortest {
namespace {

using fw::LandHead;
using fw::ManorScene;

class ManorSceneTest : public ManorFixture {
  protected:
    // The scene with its superior asked for and its base record arrived.
    ManorScene* openScene(int people, double wallet, const Json& top, double drawVal = 10000) {
        // The steps follow the scene's own order: it asks for the superior in its first frame, and
        // the base request must be held once that is answered. The last frame lets the plots be
        // drawn from the record.
        auto* s = open<ManorScene>(ManorScene::kPath);
        EXPECT_NE(s, nullptr);
        env.runFrames(1);
        answer("manor.query_superior", withData(Json{{"uid", 0}}));
        answerGet("getmytopscientist", Json{{"code", 0},
                                            {"data",
                                             {{"manor_cash", wallet},
                                              {"low_levs", people},
                                              {"draw_val", drawVal},
                                              {"draw_condition", 10000}}},
                                            {"TopScientistList", top}});
        env.runFrames(1);
        return s;
    }
    // Plots are numbered from 1, like the records shown on them.
    static LandHead* head(ManorScene* s, int i) { return s->landMid()->head(i); }
    // Gives nullptr both for a missing node and for one that is not a widget.
    static eng::Widget* widget(ManorScene* s, const char* name) {
        return dynamic_cast<eng::Widget*>(s->find(name));
    }
    // The view of that path opened in the scene, or nullptr.
    static fw::ViewBase* opened(eng::Node* under, const std::string& path) {
        // Searches depth first and returns the first match, so a popup is found however deep it
        // was added.
        for (const auto& c : under->getChildren()) {
            auto* v = dynamic_cast<fw::ViewBase*>(c.get());
            if (v && v->getPath() == path) return v;
            if (auto* deeper = opened(c.get(), path)) return deeper;
        }
        return nullptr;
    }
};

TEST_F(ManorSceneTest, ThePartsSpreadWithTheWindowAndTheTopBarRunsItsWidth) {
    // A window wider and taller than the design: 1000 × 1500 points.
    env.director().setFrameSize({1000, 1500});
    // The size is set before the scene opens, so its layout is made for this window from the
    // start.
    env.director().setDesignResolutionSize(1000, 1500, eng::ResolutionPolicy::ExactFit);
    auto* s = open<ManorScene>(ManorScene::kPath);
    ASSERT_NE(s, nullptr);
    env.runFrames(1);
    eng::Node* root = s->getResourceNode();
    auto at = [root](const char* name) {
        eng::Node* n = fw::tools::seekChild(root, name);
        // A node's position is in its parent's coordinates, hence the conversion through the
        // parent. A missing node gives (-1, -1), which matches none of the expected places.
        return n ? n->getParent()->convertToWorldSpace(n->getPosition()) : eng::Vec2{-1, -1};
    };
    // Subtracted from the places below, so they are measured from the root and hold wherever the
    // root itself lies.
    const eng::Vec2 origin = root->convertToWorldSpace({0, 0});
    EXPECT_EQ(at("body") - origin, (eng::Vec2{500, 750})) << "the farm at the middle";
    EXPECT_EQ(at("Panel_top") - origin, (eng::Vec2{0, 1500})) << "the bar at the top";
    const eng::Vec2 top = at("Panel_top");
    // The design is 750 wide: 520 of those points become 693.3 in a window of 1000.
    EXPECT_FLOAT_EQ((at("moneyNode") - top).x, 520.f * 1000 / 750) << "spread along the width";
    EXPECT_FLOAT_EQ(s->find("topBg")->getContentSize().width, 1000);
    // The larger of the two ratios, 1.333 for the width against 1.124 for the height, so the
    // background covers the window both ways without being distorted.
    EXPECT_FLOAT_EQ(s->find("bg")->getScale(), std::max(1000.f / 750, 1500.f / 1334));
}

TEST_F(ManorSceneTest, TheBubbleWritesUnitsThenYuanCutNotRounded) {
    // Up to 999 the units are written as they are; from 1000 on they become yuan. 10050 units are
    // 1.005 yuan and must read 1.00, where rounding would give 1.01. The exact values drop their
    // trailing zeros, as 15000 gives 1.5.
    const std::vector<std::pair<double, std::string>> cases = {
        {999, "999"},     {1000, "0.1元"}, {2500, "0.25元"}, {10000, "1元"},
        {15000, "1.5元"}, {20000, "2元"},  {10050, "1.00元"}};
    for (const auto& [units, text] : cases) EXPECT_EQ(LandHead::bubbleText(units), text) << units;
}

TEST_F(ManorSceneTest, LoadingHoldsTheButtonsThenThePlotsShowApprenticesAndAnEmptyPlotLures) {
    auto* s = open<ManorScene>(ManorScene::kPath);
    env.runFrames(1);
    // Until the base record arrives there is nothing to collect or list, so the buttons take no
    // touch and the wallet reads zero.
    EXPECT_FALSE(widget(s, "btnAGet")->isTouchEnabled());
    EXPECT_FALSE(widget(s, "btnMoreScientist")->isTouchEnabled());
    EXPECT_EQ(text(s->find("landLayoutMax"), "fontMoney"), "0.00元");
    // After this only the scene holds `s`, which keeps it valid for the removal on the next line.
    views.clear();
    s->removeFromParent();

    s = openScene(2, 2500, Json::array({apprentice(1, 1500, 1, 5000), apprentice(2, 0, 1, 25000)}),
                  20000);
    EXPECT_TRUE(widget(s, "btnAGet")->isTouchEnabled());
    EXPECT_EQ(text(s->find("landLayoutMid"), "fontPeople"), "徒弟:2人");
    eng::Node* max = s->find("landLayoutMax");
    // A wallet with money uses the second label, in units with the yuan beside it; the plain label
    // is for the empty wallet seen above.
    EXPECT_TRUE(shown(max, "fontMoney1"));
    EXPECT_FALSE(shown(max, "fontMoney"));
    EXPECT_EQ(text(max, "fontMoney1"), "2500");
    EXPECT_EQ(text(max, "fontMoney1.fontMoney"), "≈0.25元");
    EXPECT_TRUE(shown(max, "Image_tips"));

    eng::Node* one = head(s, 1)->node();
    EXPECT_TRUE(shown(one, "nodeSkill"));
    // The 1500 units of tec.
    EXPECT_EQ(text(one, "nodeSkill.actionNode.fontSkill"), "0.15元");
    // The amount comes from draw_val, 20000 here, but the progress is measured against
    // draw_condition: 5000 of 10000 is 50%, where draw_val would give 25%.
    EXPECT_EQ(text(one, "Panel_withdraw.rcvNode.Text_description"), "2元提现");
    EXPECT_EQ(text(one, "Panel_withdraw.rcvNode.Text_description_0"), "50%");
    // The button carries no uid while the progress is incomplete, which is how a tap on it is told
    // from a valid claim.
    EXPECT_FALSE(one->getChildByPath("Panel_withdraw.rcvNode.Button_receive")
                     ->prop<LandHead::ReceiveTag>(LandHead::kTag)
                     ->uid);
    eng::Node* two = head(s, 2)->node();
    EXPECT_FALSE(shown(two, "nodeSkill"));
    // 25000 of 10000 is capped at full progress, and the button now carries the apprentice's uid.
    EXPECT_EQ(text(two, "Panel_withdraw.rcvNode.Text_description_0"), "100%");
    EXPECT_EQ(*two->getChildByPath("Panel_withdraw.rcvNode.Button_receive")
                   ->prop<LandHead::ReceiveTag>(LandHead::kTag)
                   ->uid,
              2);
    eng::Node* empty = head(s, 3)->node();
    EXPECT_FALSE(shown(empty, "headNode"));
    EXPECT_TRUE(shown(empty, "btnAddUser"));
    // No apprentice stands here, so the amount is the lure's own and not taken from a record.
    EXPECT_EQ(text(empty, "nodeSkill.actionNode.fontSkill"), "0.5元");

    // The lure opens the poster; a collection goes out for a plot's own bubble.
    click(one->getChildByPath("nodeSkill.actionNode.btnSkill"));
    // Stops the test before back() is called on an empty list.
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back().name, "manor.get_contribute");
    EXPECT_EQ(commands.back().request["draw_id"], 1);
    click(empty->getChildByPath("nodeSkill.actionNode.btnSkill"));
    EXPECT_NE(opened(s, fw::InviteFriendLayer::kPath), nullptr);
}

TEST_F(ManorSceneTest, TheReceiveButtonClaimsOnlyAtFullProgressAndWithinTheAccountsRebates) {
    auto* s = openScene(2, 0, Json::array({apprentice(1, 0, 1, 5000), apprentice(2, 0, 1, 25000)}));
    // The event is sent by hand with the button as its argument, the way the scene learns which
    // plot was meant.
    fw::G::app().notify(fw::kOnManorSceneEvent, std::string("onUserReceive"),
                        head(s, 1)->widget("Panel_withdraw.rcvNode.Button_receive"));
    EXPECT_EQ(lastFade(), "进度达到100%即可领取");
    // The refusal is made on the client; no claim goes to the server.
    EXPECT_EQ(gotten("drawfriendrebate"), 0);

    click(head(s, 2)->widget("Panel_withdraw.rcvNode.Button_receive"));
    ASSERT_EQ(gotten("drawfriendrebate"), 1);
    answerGet("drawfriendrebate",
              Json{{"code", 0}, {"data", {{"draw_val", 10000}, {"draw_num", 10}}}});
    // The server has accepted the claim, and the plot changes at once while the money is still on
    // its way.
    EXPECT_EQ(s->trailsRunning(), 1);
    eng::Node* two = head(s, 2)->node();
    EXPECT_TRUE(shown(two, "Panel_withdraw.Image_2"));
    EXPECT_FALSE(shown(two, "Panel_withdraw.rcvNode"));
    EXPECT_FALSE(head(s, 2)->widget("Panel_withdraw.rcvNode.Button_receive")->isTouchEnabled());
    // Long enough for the trail to land, which is when the wallet label takes the 10000 units.
    env.runFor(1.2f);
    EXPECT_EQ(s->trailsRunning(), 0);
    EXPECT_EQ(text(s->find("landLayoutMax"), "fontMoney1"), "10000");

    // Every rebate of the account used: any receive tap says so.
    fw::G::app().notify(fw::kOnManorSceneEvent, std::string("onUserReceive"),
                        head(s, 1)->widget("Panel_withdraw.rcvNode.Button_receive"));
    // The same plot at 50% gave the progress notice earlier. With draw_num at 10 the limit is
    // checked first, so its notice wins.
    EXPECT_EQ(lastFade(), "领取次数已达上限");
}

TEST_F(ManorSceneTest, CollectingForAllRunsATrailPerFlagAndTheFirstRefreshesTheWallet) {
    Json top = Json::array();
    for (int i = 1; i <= 9; ++i) {
        // Four of the nine have 1000 units each, which makes the 4000 answered below and the four
        // trails.
        const bool has = i == 1 || i == 3 || i == 5 || i == 9;
        top.push_back(apprentice(i, has ? 1000 : 0));
    }
    auto* s = openScene(9, 500, top);
    eng::Node* button = s->find("btnAGet");
    ASSERT_EQ(s->pulse(), true);
    // The action is kept to be compared after the update: the same object means that the pulse ran
    // on, where a restart would make the button jump at every refresh.
    eng::Action* pulse = button->getActionByTag(ManorScene::kPulseTag);
    ASSERT_NE(pulse, nullptr);
    fw::G::app().notify(fw::kUpdateManorUserData, std::string("mid"));
    EXPECT_EQ(button->getActionByTag(ManorScene::kPulseTag), pulse);  // not restarted

    click(button);
    answer("manor.get_contribute", withData(Json{{"value", 4000}}));
    EXPECT_EQ(s->trailsRunning(), 4);
    EXPECT_EQ(text(s->find("landLayoutMax"), "fontMoney1"), "500");  // not before it lands
    // All four trails have landed after this. The wallet goes from 500 to 4500, so the amount was
    // added once and not once for each trail.
    env.runFor(1.2f);
    EXPECT_EQ(s->trailsRunning(), 0);
    EXPECT_EQ(text(s->find("landLayoutMax"), "fontMoney1"), "4500");
    // With everything collected there is nothing to draw attention to, so the pulse ends and its
    // action leaves the button.
    EXPECT_EQ(s->pulse(), false);
    EXPECT_EQ(button->getActionByTag(ManorScene::kPulseTag), nullptr);

    // Found nowhere on the list of a player with six or fewer: the wallet at once.
    views.clear();
    s->removeFromParent();
    // Moves the clock on so that the new opening asks for its base record again, which openScene
    // needs to answer.
    env.clock().advance(10);
    s = openScene(2, 100, Json::array({apprentice(1), apprentice(2)}));
    click(s->find("btnAGet"));
    answer("manor.get_contribute", withData(Json{{"value", 300}}));
    // Neither record has anything to collect, so no trail can start whose landing would refresh
    // the wallet; the 300 are added to the 100 straight away.
    EXPECT_EQ(s->trailsRunning(), 0);
    EXPECT_EQ(text(s->find("landLayoutMax"), "fontMoney1"), "400");

    // From the more-apprentices popup: the amount popup instead of a trail.
    fw::G::app().notify(fw::kShowGetSkillValue, std::string("mid"), 1, true, 200.0);
    EXPECT_EQ(s->trailsRunning(), 0);
    // The popup is looked for by its path anywhere under the scene.
    EXPECT_NE(opened(s, "app.lobby.popui.qinlaozhi"), nullptr);
}

TEST_F(ManorSceneTest, ACollectionAnsweredAfterTheSceneClosedStillReachesTheWalletOnce) {
    auto* s = openScene(1, 1000, Json::array({apprentice(1, 700)}));
    click(head(s, 1)->widget("nodeSkill.actionNode.btnSkill"));
    // Closing and then clearing `views` drops the references to the scene, and the second that
    // follows lets the closing finish. The command is still held all this time, so its reply finds
    // only the manager.
    s->closeView();
    views.clear();
    env.runFor(1);
    answer("manor.get_contribute", withData(Json{{"value", 700}}));
    env.runFor(1);
    // 1000 and the 700 collected: the manager does the adding itself and does not depend on a
    // trail or a label.
    EXPECT_EQ(manor().getWalletMoney(), 1700);
    // The next opening shows the wallet the manager holds.
    s = open<ManorScene>(ManorScene::kPath);
    env.runFrames(1);
    answer("manor.query_superior", withData(Json{{"uid", 0}}));
    // The superior is asked for again, but the base record is not: the clock was not moved far on
    // here, and the manager still has its data.
    EXPECT_EQ(gotten("getmytopscientist"), 0);
    // The label must match the manager's total, so opening again neither loses the 700 units nor
    // adds them twice.
    EXPECT_EQ(text(s->find("landLayoutMax"), "fontMoney1"), "1700");
}

}  // namespace
}  // namespace manortest
