// A visit to another player's farm played by mouse taps in the window against the stand-in:
// the first visit's tip closed by its OK, produce taken from a plot, the farm with the
// messages left there flying over it, the message popup, the visitor's own face message
// joining them, and the way home through the curtain. At each moment the screen is whole
// (ScreenChecks.h); a picture of it is kept.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "G.h"
#include "app/friends/FlyMessage.h"
#include "app/friends/FriendInteractionDataMgr.h"
#include "app/friends/FriendInteractionLayer.h"
#include "app/friends/FriendLandLayout.h"
#include "app/friends/LobbyLandItem.h"
#include "app/friends/popTalkUi.h"
#include "app/lobby/GuideTipsView.h"
#include "app/lobby/LobbyScene.h"
#include "app/lobby/popui/CongratulationsRedView.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/LocalSettings.h"
#include "app/models/MainGame.h"
#include "engine/ui/ScreenFit.h"
#include "gallery/InPlayTest.h"
#include "gallery/PlaySteps.h"
#include "gallery/Road.h"
#include "gallery/ScreenChecks.h"
#include "mvc/AppBase.h"
#include "standin/game/GameServer.h"
#include "standin/world/Accounts.h"
#include "standin/world/Social.h"
#include "standin/world/World.h"

namespace {

template <class V>
V* find(eng::Node* node) {
    if (!node) return nullptr;
    if (auto* v = dynamic_cast<V*>(node)) return v;
    for (const auto& c : node->getChildren()) {
        if (V* v = find<V>(c.get())) return v;
    }
    return nullptr;
}

// The first node at or below `node` that `is` picks, or nullptr.
eng::Node* findWhere(eng::Node* node, const std::function<bool(eng::Node&)>& is) {
    if (!node) return nullptr;
    if (is(*node)) return node;
    for (const auto& c : node->getChildren()) {
        if (eng::Node* n = findWhere(c.get(), is)) return n;
    }
    return nullptr;
}

class VisitInPlay : public gallery::InPlayTest {
  protected:
    VisitInPlay() : InPlayTest(FW_PLAY_DIR) {}
    // A plot of the visited farm with produce to take, or 0.
    static int ripePlot() {
        for (const auto& p :
             fw::G::MainGame().get<fw::FriendInteractionDataMgr>().getOrchardInfo().value(
                 "info", eng::Json::array())) {
            if (p.value("steal", 0.0) > 0) return p.value("idx", 0);
        }
        return 0;
    }
    template <class V>
    static V* onScreen() {
        return find<V>(eng::Director::getInstance()->getRunningScene());
    }
    // A neighbour with messages of two visitors on the farm.
    std::uint64_t neighbour() {
        std::uint64_t uid = 0;
        stage.gameServer().world().transact([&uid](standin::world::Tx& tx) {
            uid =
                standin::world::accounts::create(tx, {"neighbour", "neighbour", "小美", "", 2, 0});
            const auto writer =
                standin::world::accounts::create(tx, {"writer", "writer", "阿强", "", 1, 0});
            standin::world::social::leaveMessage(tx, uid, writer, "你的牧场真热闹</11>");
            standin::world::social::leaveMessage(tx, uid, writer, "狗狗太凶了</4>下次再来！");
        });
        return uid;
    }
};

TEST_F(VisitInPlay, TheFarmItsMessagesAndTheWayHome) {
    const auto uid = static_cast<std::int64_t>(neighbour());
    fw::G::MainGame().get<fw::FriendInteractionDataMgr>().inFriendsOrchard(uid);
    ASSERT_TRUE(stage.runUntil([] { return onScreen<fw::FriendInteractionLayer>() != nullptr; }));
    auto* farm = onScreen<fw::FriendInteractionLayer>();
    stage.runFor(1);

    // The first visit's tip covers the farm until its OK is tapped.
    auto* tip = find<fw::GuideTipsView>(farm);
    ASSERT_NE(tip, nullptr) << "the first visit's tip";
    look(*farm, "FriendInteractionLayer_tip");
    tap(tip->okButton(), "the tip's OK");
    ASSERT_TRUE(stage.runUntil([farm] { return find<fw::GuideTipsView>(farm) == nullptr; }));

    // Produce taken from a ripe plot: its coins rise over it.
    const int plot = ripePlot();
    ASSERT_GT(plot, 0) << "a plot with produce on the neighbour's farm";
    const double coins = fw::G::BaseDataMgr().getGoldCoin();
    tap(farm->lands()->item(plot)->award(), "the plot's produce");
    ASSERT_TRUE(stage.runUntil([&] { return fw::G::BaseDataMgr().getGoldCoin() > coins; }));
    ASSERT_TRUE(stage.runUntil([farm] { return !farm->coinLabels().empty(); }));
    stage.runFor(0.5f);
    look(*farm, "FriendInteractionLayer_stolen");
    // The red-envelope coins of the steal come in their popup, taken by a tap.
    ASSERT_TRUE(stage.runUntil([] { return onScreen<fw::CongratulationsRedView>() != nullptr; }));
    stage.runFor(1);
    look(*onScreen<fw::CongratulationsRedView>(), "FriendInteractionLayer_red_envelope");
    ASSERT_TRUE(gallery::tapOut(stage, mouse, *onScreen<fw::CongratulationsRedView>()));

    ASSERT_TRUE(stage.runUntil([farm] { return !farm->scroller()->lane(2).empty(); }));
    stage.runFor(4);
    look(*farm, "FriendInteractionLayer_messages");

    // A face left as a message, chosen on the faces' tab, by a player of the level that may
    // leave messages, on both sides.
    fw::G::BaseDataMgr().level = fw::popTalkUi::kLevelNeeded;
    stage.gameServer().world().transact([](standin::world::Tx& tx) {
        tx.exec("UPDATE players SET level = ? WHERE uid = ?", fw::popTalkUi::kLevelNeeded,
                fw::G::BaseDataMgr().uid());
    });
    tap(farm->button("bottomBar.btnLiuYan"), "the message button");
    ASSERT_TRUE(stage.runUntil([] { return onScreen<fw::popTalkUi>() != nullptr; }));
    stage.runFor(1);
    auto* talk = onScreen<fw::popTalkUi>();
    tap(*talk, "bgFrame.Btn_p2");
    look(*talk, "popTalkUi_faces");
    eng::Node* face = findWhere(talk, [](eng::Node& n) {
        return n.getTag() == 7 && n.getName().rfind("Btn", 0) == 0 && n.isVisible();
    });
    tap(face, "the seventh face");
    ASSERT_TRUE(stage.runUntil([] { return onScreen<fw::popTalkUi>() == nullptr; }));
    ASSERT_TRUE(stage.runUntil([farm] {
        for (int lane = 1; lane <= 3; ++lane) {
            for (const auto& b : farm->scroller()->lane(lane))
                if (!b.msgid) return true;
        }
        return false;
    }));
    stage.runFor(3);
    look(*farm, "FriendInteractionLayer_own_message");

    // Home, through the curtain.
    stage.runFor(2.1f);  // the buttons' lock after the last change
    tap(farm->button("bottomBar.btnGoHome"), "the home button");
    ASSERT_TRUE(stage.runUntil([] { return onScreen<fw::FriendInteractionLayer>() == nullptr; }));
    stage.runFor(1);
    look(*stage.lobby(), "FriendInteractionLayer_home");
}

TEST_F(VisitInPlay, TheRulesOpenWholeInTheWindowAndCloseByTheirButton) {
    fw::G::LocalData().setFriendHomeShow(false);  // a farm visited before: no first tip
    const auto uid = static_cast<std::int64_t>(neighbour());
    fw::G::MainGame().get<fw::FriendInteractionDataMgr>().inFriendsOrchard(uid);
    ASSERT_TRUE(stage.runUntil([] { return onScreen<fw::FriendInteractionLayer>() != nullptr; }));
    auto* farm = onScreen<fw::FriendInteractionLayer>();
    gallery::Road road(stage, std::string(FW_PLAY_DIR) + "-rules");
    stage.runFor(1);

    gallery::tapThrough(road, gallery::Road::part(farm, "btnRule"), "the rules button");
    eng::Node* panel = gallery::Road::part(farm, "FriendRuleView.Image_1");
    ASSERT_NE(panel, nullptr);
    stage.runFor(0.5f);
    const eng::Rect window = eng::visibleWindow();
    const eng::Rect box = gallery::worldBox(*panel);
    EXPECT_TRUE(window.containsPoint({box.getMinX(), box.getMinY()}) &&
                window.containsPoint({box.getMaxX(), box.getMaxY()}))
        << "the rules lie at (" << box.getMinX() << ", " << box.getMinY() << ") to ("
        << box.getMaxX() << ", " << box.getMaxY() << ")";
    look(*farm, "FriendInteractionLayer_rules", gallery::Road::part(farm, "FriendRuleView"));

    gallery::tapThrough(road, gallery::Road::part(farm, "FriendRuleView.Image_1.Button_1"),
                        "the rules' close button");
    EXPECT_TRUE(gallery::reachesStep(road, "the rules closed", [farm] {
        return !gallery::Road::part(farm, "FriendRuleView")->isVisible();
    }));
    gallery::tapThrough(road, gallery::Road::part(farm, "bottomBar.btnGoHome"), "the home button");
    EXPECT_TRUE(gallery::reachesStep(
        road, "home", [] { return onScreen<fw::FriendInteractionLayer>() == nullptr; }));
}

}  // namespace
