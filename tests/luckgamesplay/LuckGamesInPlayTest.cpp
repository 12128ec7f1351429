// The balloons and the treasure chest played in the window by mouse taps from the lobby, and
// the lucky wheel, which no lobby entry opens, started by its path: each tap must reach what
// it means, each screen stays whole (ScreenChecks.h), and a picture of every step is kept.
#include <gtest/gtest.h>

#include <string>

#include "G.h"
#include "app/lobby/LobbyScene.h"
#include "app/lobby/popui/CongratulationsView.h"
#include "app/lobby/popui/LuckBalloonRedPack.h"
#include "app/lobby/popui/LuckBalloonView.h"
#include "app/lobby/popui/LuckSlotView.h"
#include "app/manager/LuckBalloonDataMgr.h"
#include "app/models/MainGame.h"
#include "gallery/PlaySteps.h"
#include "gallery/Road.h"
#include "gallery/ScreenChecks.h"
#include "gallery/Stage.h"
#include "mvc/AppBase.h"

namespace {

using gallery::Road;

class LuckGamesInPlay : public ::testing::Test {
  protected:
    LuckGamesInPlay()
        : stage({.width = 375, .height = 667, .window = true, .balloons = true}),
          road(stage, FW_PLAY_DIR) {}
    void SetUp() override {
        ASSERT_TRUE(stage.ok()) << stage.error();
        ASSERT_TRUE(stage.enterLobby());
        // The free envelope first, and the shortest waits.
        fw::G::MainGame().get<fw::LuckBalloonDataMgr>().links().random = [](int lo, int) {
            return lo;
        };
    }
    // A tap through the window at the widget, which must take it.
    void tap(eng::Node* target, const std::string& what) {
        gallery::tapThrough(road, target, what);
    }
    // The screen whole, and its picture kept.
    void look(fw::ViewBase* view, const std::string& name) {
        ASSERT_NE(view, nullptr) << name;
        stage.runFrames(1);
        gallery::expectWhole(*view, name);
        EXPECT_TRUE(road.shoot(name));
    }
    template <class V>
    static V* shown(const char* name) {
        return dynamic_cast<V*>(Road::view(name));
    }
    void takeReward(const std::string& name) {
        ASSERT_TRUE(road.reaches([] { return Road::view("CongratulationsView") != nullptr; }));
        stage.runFor(3.5f);
        auto* popup = shown<fw::CongratulationsView>("CongratulationsView");
        look(popup, name);
        eng::Node* ok = Road::part(popup, "plank.hongbaobi.Sprite_10.btnOK");
        ASSERT_NE(ok, nullptr);
        // The draw's progress strip (shown for a draw reward) leaves the OK button whole.
        if (eng::Node* strip = Road::part(popup, "Node_1.txBg"); strip && strip->isVisible()) {
            EXPECT_FALSE(gallery::worldBox(*strip).intersectsRect(gallery::worldBox(*ok)))
                << name << ": the progress strip lies over 开心收下";
        }
        tap(ok, name + ": OK");
        ASSERT_TRUE(road.reaches([] { return Road::view("CongratulationsView") == nullptr; }));
        stage.runFor(2);
    }

    gallery::Stage stage;
    Road road;
};

TEST_F(LuckGamesInPlay, ABalloonIsTappedOpenedAndPaid) {
    fw::LuckBalloonView* layer = nullptr;
    ASSERT_TRUE(road.reaches([&] {
        layer = shown<fw::LuckBalloonView>("LuckBalloonView");
        return layer && !layer->curItems().empty() && layer->curItems()[0]->getPositionX() > -200 &&
               layer->curItems()[0]->getPositionX() < 200;
    }));
    EXPECT_TRUE(road.shoot("lobby_balloon"));
    tap(layer->curItems()[0]->getChildren().front()->getChildByPath("Node_1.Panel_1"), "balloon");
    ASSERT_TRUE(road.reaches([] { return Road::view("LuckBalloonRedPack") != nullptr; }));
    stage.runFor(1);
    auto* envelope = shown<fw::LuckBalloonRedPack>("LuckBalloonRedPack");
    look(envelope, "balloon_envelope");
    tap(Road::part(envelope, "Node_1.Button_open"), "open the envelope");
    takeReward("balloon_reward");
    EXPECT_TRUE(road.reaches([] {
        return !fw::G::MainGame().get<fw::LuckBalloonDataMgr>().opening;
    })) << "the opening ends once the award has flown";
    EXPECT_TRUE(road.shoot("balloon_after"));
}

TEST_F(LuckGamesInPlay, TheChestPaysThenCountsDown) {
    eng::Node* chest = stage.lobby()->nodeRight->getChildByName("FileNode_treasureChest");
    ASSERT_NE(chest, nullptr);
    stage.runFor(1);
    tap(chest->getChildByName("event"), "the chest");
    takeReward("chest_reward");
    EXPECT_TRUE(chest->getChildByPath("event.ProgressNode.Countdown")->isVisible());
    EXPECT_TRUE(road.shoot("chest_countdown"));
}

TEST_F(LuckGamesInPlay, TheWheelOpensByItsPathSpinsAndPays) {
    // No lobby entry opens the wheel: it starts by its path, and is played by taps.
    ASSERT_NE(stage.lobby()->openPopup(fw::LuckSlotView::kPath), nullptr);
    ASSERT_TRUE(road.reaches([] { return Road::view("LuckSlotView") != nullptr; }));
    stage.runFor(1.5f);
    auto* wheel = shown<fw::LuckSlotView>("LuckSlotView");
    look(wheel, "wheel_open");
    tap(Road::part(wheel, "btn_star1"), "start");
    ASSERT_TRUE(road.reaches([wheel] { return wheel->isTurn(); }));
    stage.runFor(1);
    look(wheel, "wheel_spinning");
    takeReward("wheel_reward");
    look(wheel, "wheel_after");
}

}  // namespace
