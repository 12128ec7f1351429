// A visit to another player's farm played in the window against the stand-in: the farm with
// the messages left there flying over it, the message popup, the visitor's own face message
// joining them, and the way home through the curtain. At each moment the screen is whole
// (ScreenChecks.h); a picture of it is kept.
#include <gtest/gtest.h>

#include <string>

#include "G.h"
#include "app/friends/FlyMessage.h"
#include "app/friends/FriendInteractionDataMgr.h"
#include "app/friends/FriendInteractionLayer.h"
#include "app/friends/popTalkUi.h"
#include "app/lobby/GuideTipsView.h"
#include "app/lobby/LobbyScene.h"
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

class VisitInPlay : public gallery::InPlayTest {
  protected:
    VisitInPlay() : InPlayTest(FW_PLAY_DIR) {}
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
    auto* tip = find<fw::GuideTipsView>(farm);
    ASSERT_NE(tip, nullptr) << "the first visit's tip";
    look(*farm, "FriendInteractionLayer_tip");
    tip->removeSelf();
    ASSERT_TRUE(stage.runUntil([farm] { return !farm->scroller()->lane(2).empty(); }));
    stage.runFor(4);
    look(*farm, "FriendInteractionLayer_messages");

    // A player of the level that may leave messages, on both sides.
    fw::G::BaseDataMgr().level = fw::popTalkUi::kLevelNeeded;
    stage.gameServer().world().transact([](standin::world::Tx& tx) {
        tx.exec("UPDATE players SET level = ? WHERE uid = ?", fw::popTalkUi::kLevelNeeded,
                fw::G::BaseDataMgr().uid());
    });
    farm->onLiuYan();
    stage.runFor(1);
    auto* talk = onScreen<fw::popTalkUi>();
    ASSERT_NE(talk, nullptr);
    talk->onClickSelect(2);
    look(*talk, "popTalkUi_faces");
    talk->tapFace(7);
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

    farm->onGoHome();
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
