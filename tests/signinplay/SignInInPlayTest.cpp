// The sign-in grid played in the window by mouse taps against the stand-in, opened as the
// seven-day task asks for it (no lobby entry opens it): the first day signed through its
// free offer, the reward taken, the tip that tomorrow pays cash closed by its OK, the grid
// closed, and the lobby answering taps again. At each step the screen is whole
// (ScreenChecks.h); a picture is kept.
#include <gtest/gtest.h>

#include <string>

#include "G.h"
#include "app/lobby/GuideTipsView.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/LobbyScene.h"
#include "app/lobby/popui/CongratulationsView.h"
#include "app/lobby/popui/RegisterLayer.h"
#include "app/manager/TaskDataMgr.h"
#include "app/models/MainGame.h"
#include "engine/ui/Widget.h"
#include "gallery/InPlayTest.h"
#include "gallery/Road.h"
#include "mvc/AppBase.h"

namespace {

using gallery::Road;

class SignInInPlay : public gallery::InPlayTest {
  protected:
    SignInInPlay() : InPlayTest(FW_SIGNIN_DIR) {}
    // The shown view of the name, once it is on the screen (nullptr when it never comes).
    template <class V>
    V* await(const std::string& name) {
        V* v = nullptr;
        stage.runUntil([&] { return (v = dynamic_cast<V*>(Road::view(name))) != nullptr; },
                       Road::kPatience);
        EXPECT_NE(v, nullptr) << "never reached: " << name;
        if (v) stage.settle(40);
        return v;
    }
    bool gone(const std::string& name) {
        return stage.runUntil([&] { return !Road::view(name); }, Road::kPatience);
    }
};

TEST_F(SignInInPlay, TheFirstDaySignedItsTipAndTheGridClosedByTapsAndTheLobbyAnswersAgain) {
    auto& tasks = fw::G::MainGame().get<fw::TaskDataMgr>();
    ASSERT_EQ(tasks.step, 0) << "a new player";
    fw::G::app().notify(fw::kOpenSignIn);
    auto* grid = await<fw::RegisterLayer>("RegisterLayer");
    ASSERT_NE(grid, nullptr);
    look(*grid, "01-grid");

    // Day 1: the free offer, then the reward.
    tap(grid->signButton(), "the sign-in button");
    auto* offer = await<fw::ViewBase>("SignInOffer");
    ASSERT_NE(offer, nullptr);
    look(*offer, "02-offer");
    tap(*offer, "Image_bg.Button_take");
    auto* reward = await<fw::CongratulationsView>("CongratulationsView");
    ASSERT_NE(reward, nullptr);
    auto* take = dynamic_cast<eng::Widget*>(Road::part(reward, "plank.hongbaobi.Sprite_10.btnOK"));
    ASSERT_NE(take, nullptr);
    ASSERT_TRUE(stage.runUntil([&] { return take->isTouchEnabled(); })) << "the reward's button";
    look(*reward, "03-reward");
    tap(take, "the reward's button");
    EXPECT_TRUE(gone("CongratulationsView"));
    EXPECT_EQ(tasks.step, 1);

    // Day 2 pays cash: the tip over everything, closed by its OK.
    auto* tip = await<fw::GuideTipsView>("GuideTipsView");
    ASSERT_NE(tip, nullptr);
    look(*tip, "04-tomorrow-tip");
    tap(tip->okButton(), "the tip's OK");
    ASSERT_TRUE(gone("GuideTipsView"));

    tap(grid->closeButton(), "the grid's close button");
    ASSERT_TRUE(gone("RegisterLayer"));
    look(*stage.lobby(), "05-lobby");

    // The lobby takes taps again: its warehouse button opens the warehouse.
    tap(*stage.lobby(), "Node_bottom.FileNode_ck.Button");
    EXPECT_NE(await<fw::ViewBase>("WarehouseView"), nullptr);
}

}  // namespace
