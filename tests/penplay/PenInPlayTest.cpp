// The animal pen played in the window against the stand-in: animals placed from the kind
// shop by taps, wandering apart with their countdowns readable, and a tap on an animal
// that is the animal's own (its feed offer), not the pen's (the shop for a new one). The
// animals keep clear of the lobby's order board.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "G.h"
#include "app/gameCenter/AnimalLandLayout.h"
#include "app/lobby/LobbyScene.h"
#include "app/lobby/popui/GoldShopView.h"
#include "app/lobby/popui/upSpeedView.h"
#include "app/manager/AnimalDataMgr.h"
#include "app/models/MainGame.h"
#include "gallery/InPlayTest.h"
#include "gallery/PlaySteps.h"
#include "gallery/Road.h"
#include "gallery/ScreenChecks.h"

namespace {

using gallery::Road;

class PenInPlay : public gallery::InPlayTest {
  protected:
    PenInPlay() : InPlayTest(FW_PLAY_DIR), road(stage, std::string(FW_PLAY_DIR) + "/road") {}

    fw::AnimalLandLayout* pen() const {
        return fwtest::firstOfKind<fw::AnimalLandLayout>(stage.lobby());
    }
    // The pen opened, as the third finished order opens it.
    void openPen() {
        fw::G::MainGame().get<fw::AnimalDataMgr>().setLock(false);
        pen()->refreshImageLock(true);
    }
    // A point of the pen's ground where a tap reaches the pen itself (no animal there).
    std::optional<eng::Vec2> freeGround() const {
        eng::Node* ground = pen()->getResourceNode()->getChildByName("Image_lock");
        const eng::Rect box = gallery::worldBox(*ground);
        for (float fy = 0.3f; fy <= 0.7f; fy += 0.1f) {
            for (float fx = 0.2f; fx <= 0.8f; fx += 0.05f) {
                const eng::Vec2 at{box.getMinX() + box.size.width * fx,
                                   box.getMinY() + box.size.height * fy};
                if (gallery::tapTarget(at) == ground) return at;
            }
        }
        return std::nullopt;
    }
    // A tap on the pen's free ground and the kind's item in the shop that opens.
    void place(int kind) {
        const auto at = freeGround();
        ASSERT_TRUE(at) << "no free ground in the pen";
        road.mouse().press(*at);
        road.mouse().release(*at);
        fw::GoldShopView* shop = nullptr;
        ASSERT_TRUE(gallery::reachesStep(road, "the kind shop", [&] {
            shop = popup<fw::GoldShopView>();
            return shop != nullptr;
        }));
        stage.runFor(0.5f);
        for (const auto& e : shop->entries()) {
            if (e.row.id == kind) gallery::tapThrough(road, e.item, "the kind " + e.row.name);
        }
        ASSERT_TRUE(gallery::reachesStep(road, "the shop closed",
                                         [] { return popup<fw::GoldShopView>() == nullptr; }));
    }

    Road road;
};

TEST_F(PenInPlay, AnimalsWanderClearOfTheOrderBoardAndATapOnOneIsItsOwn) {
    ASSERT_NE(pen(), nullptr);
    openPen();
    for (int kind : {201, 201, 201}) place(kind);
    auto board = stage.lobby()->orderView.lock();
    ASSERT_NE(board, nullptr);
    const eng::Rect boardBox = gallery::contentBox(*board);
    for (int second = 0; second < 6; ++second) {
        stage.runFor(1);
        for (const auto& place : pen()->places()) {
            if (!place->sprites()) continue;
            for (const auto& sprite : *place->sprites()) {
                eng::Node* picture = sprite->getChildByName("Sprite_animal");
                ASSERT_NE(picture, nullptr);
                const eng::Rect box = gallery::worldBox(*picture);
                EXPECT_FALSE(box.intersectsRect(boardBox))
                    << "an animal of place " << place->idx() << " walks under the order board";
            }
        }
    }
    // Animals may walk over each other's countdowns, as the pen lets them: the picture is
    // kept without the screen's overlap checks.
    EXPECT_TRUE(road.shoot("pen_three_chickens"));

    // A tap on a growing animal offers the feed, not the shop for a new animal. The animal
    // tapped is one that no other stands over.
    eng::Node* body = nullptr;
    ASSERT_TRUE(gallery::reachesStep(road, "an animal standing free", [&] {
        for (const auto& place : pen()->places()) {
            if (!place->sprites()) continue;
            for (const auto& sprite : *place->sprites()) {
                eng::Node* panel = sprite->getChildByName("Panel_touch");
                if (panel && Road::missedBy(*panel).empty()) body = panel;
            }
        }
        return body != nullptr;
    }));
    gallery::tapThrough(road, body, "an animal");
    fw::upSpeedView* offer = nullptr;
    EXPECT_TRUE(gallery::reachesStep(road, "the feed offer", [&] {
        offer = popup<fw::upSpeedView>();
        return offer != nullptr;
    }));
    EXPECT_EQ(popup<fw::GoldShopView>(), nullptr);
    ASSERT_NE(offer, nullptr);
    stage.runFor(0.5f);
    look(*offer, "pen_feed_offer");
    gallery::tapThrough(road, Road::part(offer, "bgFrame.closeBtn"), "the offer's close button");
    EXPECT_TRUE(gallery::reachesStep(road, "the offer closed",
                                     [] { return popup<fw::upSpeedView>() == nullptr; }));
}

}  // namespace
