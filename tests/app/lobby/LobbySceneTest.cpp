/*
 * Tests the lobby scene from the outside: notices are sent through the app, or an event function
 * is called by name, and the scene's nodes, texts and opened probes are then read back. What the
 * scene decides while it is being built, such as the guide, the daily check, the offline trigger
 * and the order board, depends on links and flags that have to be set before runLobby. Those tests
 * therefore subscribe and prepare first and open the lobby last.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "G.h"
#include "LobbyFixture.h"
#include "app/lobby/LobbyEvent.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/LobbyFrame.h"
#include "app/lobby/LobbyScene.h"
#include "app/lobby/LobbyTools.h"
#include "app/manager/AdsEvents.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/DataEvents.h"
#include "app/manager/GDataMgr.h"
#include "app/manager/TaskDataMgr.h"
#include "app/manager/TaskEvents.h"
#include "app/models/MainGame.h"
#include "app/network/NetReply.h"
#include "app/network/WebGlobals.h"
#include "app/public/Enumerations.h"
#include "config/NetConfig.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "mvc/AppBase.h"

namespace {

using fw::EventArgs;
using fwtest::LobbyFixture;
using fwtest::probes;

class LobbySceneTest : public LobbyFixture {};

TEST_F(LobbySceneTest, TheLobbyStartsItsTickAndRegistersTheFlightTargets) {
    openLobby();
    ASSERT_NE(scene(), nullptr);
    EXPECT_TRUE(fw::G::MainGame().lobbyFrame->isTicking());
    auto& base = fw::G::BaseDataMgr();
    for (int key : {fw::EC_wPoskey::red, fw::EC_wPoskey::yB, fw::EC_wPoskey::moneyCoins,
                    fw::EC_wPoskey::piggyBank})
        EXPECT_TRUE(base.getWorldPos(key).has_value()) << key;
    // This key stays without a position after the lobby has opened, while red and yB share a
    // single point.
    EXPECT_FALSE(base.getWorldPos(fw::EC_wPoskey::redrb).has_value());
    EXPECT_EQ(*base.getWorldPos(fw::EC_wPoskey::red), *base.getWorldPos(fw::EC_wPoskey::yB));
    EXPECT_EQ(scene()->nodePopup->getLocalZOrder(), 999);
    EXPECT_NE(scene()->aniRoot, nullptr);
}

TEST_F(LobbySceneTest, TheRedCounterCutsToWholeFenInYuan) {
    openLobby();
    // Ten thousand units make one yuan and the rest is cut, not rounded: 9999 shows 0.99, and
    // 123456789, which is 12345.6789 yuan, shows 12345.67.
    const std::vector<std::pair<double, std::string>> cases = {
        {10000, "1.00元"}, {9999, "0.99元"}, {0, "0.00元"}, {123456789, "12345.67元"}};
    for (const auto& [units, shown] : cases) {
        fw::G::BaseDataMgr().setCashRed(units);
        fw::G::app().notify(fw::kRefreshCashRed);
        EXPECT_EQ(scene()->textRed->getString(), shown) << units;
    }
    // Gold is cut the same way, to whole coins.
    fw::G::BaseDataMgr().goldCoin = 1234.9;
    fw::G::app().notify(fw::kRefreshGoldCoin);
    EXPECT_EQ(scene()->textMoneyCoins->getString(), "1234");
}

TEST_F(LobbySceneTest, PopupsOpenAtOnceTheLastOnTopAndAMissingViewOpensNothing) {
    openLobby();
    // Repeated notices are not merged: three of the same kind give three popups, one above the
    // other.
    for (int i = 0; i < 3; ++i) fw::G::app().notify(fw::kOpenCangKu);
    ASSERT_EQ(probes().size(), 3u);
    EXPECT_EQ(scene()->popupCount(), 3u);
    const auto& children = scene()->nodePopup->getChildren();
    EXPECT_EQ(children.back().get(), probes().back().get());
    // Taking the top popup away uncovers the one opened before it, which is now the last child.
    probes().back()->removeFromParent();
    EXPECT_EQ(scene()->nodePopup->getChildren().back().get(), probes()[1].get());

    const auto before = scene()->popupCount();
    // A path with no registered view gives null, and pushing null is accepted too; neither may
    // change the popup count.
    EXPECT_EQ(scene()->openPopup("app.lobby.popui.NotBuiltYet"), nullptr);
    scene()->popPopup(nullptr);
    EXPECT_EQ(scene()->popupCount(), before);
}

TEST_F(LobbySceneTest, OnlyTheClockInAndDailyTaskKindsHaveADot) {
    openLobby();
    auto* clock = scene()->BtnList.at("main/btn_dk.csb")->getChildByName("redTip");
    auto* task = scene()->BtnList.at("main/btn_mrrw.csb")->getChildByName("redTip");
    ASSERT_TRUE(clock && task);
    EXPECT_FALSE(clock->isVisible());
    EXPECT_FALSE(task->isVisible());
    // This kind has no dot in the lobby, so the notice must leave both existing dots hidden.
    fw::G::app().notify(fw::kRefreshLobbyRedTip, fw::EC_redType::signIn, true);
    EXPECT_FALSE(clock->isVisible());
    EXPECT_FALSE(task->isVisible());
    fw::G::app().notify(fw::kRefreshLobbyRedTip, fw::EC_redType::dailyClock, true);
    EXPECT_TRUE(clock->isVisible());
    EXPECT_FALSE(task->isVisible());
    fw::G::app().notify(fw::kRefreshLobbyRedTip, fw::EC_redType::dailyClock, false);
    EXPECT_FALSE(clock->isVisible());
    // Hiding the dot also has to stop its animation, or the action would go on running on an
    // invisible node.
    EXPECT_EQ(clock->getNumberOfRunningActions(), 0u);
}

TEST_F(LobbySceneTest, ThePiggyBankTipShowsYesterdaysSavingsOrHides) {
    openLobby();
    auto* tip = scene()->BtnList.at("main/btn_cqg.csb")->getChildByName("FileNode_tip");
    auto* title = dynamic_cast<eng::Text*>(tip->getChildByPath("Sprite_1.Text_title"));
    auto& tasks = fw::G::MainGame().get<fw::TaskDataMgr>();
    // The tip has three states. Savings from yesterday (35) show their amount and can be claimed
    // now; nothing from yesterday but 12 from today promises a claim tomorrow; zero for both hides
    // the tip.
    tasks.setJubaopenDate({{"last_save_cash", 35}, {"save_cash", 12}});
    fw::G::app().notify(fw::kRefreshPiggyBank);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(scene()->piggyBankValue->getString(), "35");
    EXPECT_EQ(title->getString(), "马上领取");
    tasks.setJubaopenDate({{"last_save_cash", 0}, {"save_cash", 12}});
    fw::G::app().notify(fw::kRefreshPiggyBank);
    EXPECT_EQ(title->getString(), "明日可领");
    tasks.setJubaopenDate({{"last_save_cash", 0}, {"save_cash", 0}});
    fw::G::app().notify(fw::kRefreshPiggyBank);
    EXPECT_FALSE(tip->isVisible());
}

TEST_F(LobbySceneTest, TheInviteEntryOpensTheInvitationPageOnlyForChannel104) {
    openLobby();
    // An unset channel counts as any channel other than 104 and leads to the manor page.
    const std::vector<std::pair<std::optional<int>, std::string>> cases = {
        {104, fw::LobbyEvent::kInviteFriend},
        {102, fw::LobbyEvent::kManor},
        {std::nullopt, fw::LobbyEvent::kManor}};
    for (const auto& [channel, path] : cases) {
        fw::G::WebGlobals().packChannelID = channel;
        // The list is emptied on each pass so that the single probe expected below belongs to this
        // channel.
        probes().clear();
        scene()->callEventFunc("onInviteFriends");
        ASSERT_EQ(probes().size(), 1u);
        EXPECT_EQ(probes().back()->getPath(), path);
    }
}

TEST_F(LobbySceneTest, AFarmedAccountLosesTheGuideFlagAndGetsTheDailyCheck) {
    int gonggao = 0;
    // The notice goes out while the lobby is opening, so a subscription made after runLobby would
    // miss it.
    fw::ScopedSubscription s = fw::G::app().on(fw::kOpenGonggao, [&] { ++gonggao; });
    prepareLobby();
    bool guide = true;
    links().isGuide = [&] { return guide; };
    links().clearGuide = [&] { guide = false; };
    // Land that is not empty marks the account as already farmed. The scene then clears the guide
    // flag through the link, opens no guide view and goes on to the daily check as for an older
    // player.
    links().allLandEmpty = [] { return false; };
    runLobby();
    EXPECT_FALSE(guide);
    EXPECT_EQ(gonggao, 1);
    EXPECT_TRUE(scene()->guideView.expired());
}

TEST_F(LobbySceneTest, StoreReviewSkipsTheGuideTheDailyCheckAndTheOfflineTrigger) {
    int gonggao = 0, offline = 0;
    fw::ScopedSubscription s1 = fw::G::app().on(fw::kOpenGonggao, [&] { ++gonggao; });
    fw::ScopedSubscription s2 = fw::G::app().on(fw::kOfflineView, [&] { ++offline; });
    // The flag is read as the scene opens, so it goes up before openLobby, and it is lowered at
    // the end because it is global.
    fw::G::NetConfig().AppStoreReview = true;
    // Savings of 35 would normally show the tip; here the tip has to stay hidden in spite of them.
    fw::G::MainGame().get<fw::TaskDataMgr>().setJubaopenDate({{"last_save_cash", 35}});
    openLobby();
    EXPECT_EQ(gonggao, 0);
    EXPECT_EQ(offline, 0);
    auto* tip = scene()->BtnList.at("main/btn_cqg.csb")->getChildByName("FileNode_tip");
    EXPECT_FALSE(tip->isVisible());  // as the layout has it
    fw::G::NetConfig().AppStoreReview = false;
}

TEST_F(LobbySceneTest, TheOfflineTriggerComesWhenTheLobbyIsOnScreen) {
    int offline = 0;
    fw::ScopedSubscription s = fw::G::app().on(fw::kOfflineView, [&] { ++offline; });
    // The flag has to be down before the lobby opens, since the count is read right after
    // openLobby with no further notice sent.
    fw::G::MainGame().get<fw::GDataMgr>()._isGuide = false;  // a player past the guide
    openLobby();
    EXPECT_EQ(offline, 1);
}

TEST_F(LobbySceneTest, TheOrderBoardIsMadeOnlyWithACurrentOrder) {
    for (bool order : {false, true}) {
        // Each pass makes a new lobby frame, so the link is set again before the scene that asks
        // it is built.
        prepareLobby();
        links().hasCurrentOrder = [order] { return order; };
        runLobby();
        EXPECT_EQ(!scene()->orderView.expired(), order);
    }
}

TEST_F(LobbySceneTest, CharactersLowerOnTheScreenAreDrawnInFront) {
    openLobby();
    auto a = eng::Node::create();
    auto b = eng::Node::create();
    a->setPositionY(100);
    b->setPositionY(300);
    scene()->aniRoot->addChild(a);
    scene()->aniRoot->addChild(b);
    // The scene gets plain pointers here; the nodes stay alive through a and b and as children of
    // aniRoot.
    scene()->characters = {a.get(), b.get()};
    // One frame lets the scene sort its characters. A smaller y is lower on the screen, so the
    // node at 100 gets a higher order than the one at 300.
    env.runFrames(1);
    EXPECT_GT(a->getLocalZOrder(), b->getLocalZOrder());
}

}  // namespace

namespace {

TEST_F(LobbySceneTest, TheDogsBubbleGoesAfterAWatchedGiftVideoAndStaysAfterAFailedOne) {
    openLobby();
    env.runFor(6.5f);  // the bubble has come
    eng::Node* bubble = scene()->FileNode_bg->getChildByName("FileNode_5");
    ASSERT_TRUE(bubble->isVisible());
    const auto giftRole = std::make_shared<fw::Json>(fw::Json{{"uiType", fw::EC_UiType::getGfit}});
    fw::NetReply failed;
    // A reply carrying an error means the video was not completed, so the bubble stays even though
    // the role is the right one.
    failed.err = fw::Json{{"code", 5}};
    fw::G::app().notify(fw::kWatchGuangGao, failed, giftRole);
    EXPECT_TRUE(bubble->isVisible());
    fw::NetReply watched;
    watched.data = fw::Json::object();
    fw::G::app().notify(fw::kWatchGuangGao, watched,
                        std::make_shared<fw::Json>(fw::Json{{"uiType", fw::EC_UiType::surprised}}));
    EXPECT_TRUE(bubble->isVisible());  // another role's video
    // Both conditions now hold, a reply without an error and the gift role, and the bubble hides
    // at once.
    fw::G::app().notify(fw::kWatchGuangGao, watched, giftRole);
    EXPECT_FALSE(bubble->isVisible());
    // Hiding starts the wait over: after the same 6.5 seconds as at the opening, the bubble is
    // back.
    env.runFor(6.5f);
    EXPECT_TRUE(bubble->isVisible());
}

}  // namespace
