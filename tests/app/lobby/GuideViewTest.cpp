#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "G.h"
#include "LobbyFixture.h"
#include "app/lobby/GuideView.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/LobbyScene.h"
#include "app/lobby/LobbyTools.h"
#include "app/manager/GuideDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/NetClient.h"
#include "engine/scene/Director.h"
#include "engine/ui/Layout.h"
#include "mvc/AppBase.h"

namespace {

using fw::EventArgs;

// A touchable panel standing in for a widget the guide points at.
// A touchable panel at a point of the screen.
std::shared_ptr<eng::Widget> target(eng::Node& parent, eng::Vec2 at) {
    auto w = eng::Layout::create();
    w->setContentSize({100, 100});
    w->setAnchorPoint({0.5f, 0.5f});
    w->setPosition(parent.convertToNodeSpace(at));
    w->setTouchEnabled(true);
    parent.addChild(w);
    return w;
}

class GuideViewTest : public fwtest::LobbyFixture {
  protected:
    GuideViewTest() {
        prepareLobby();
        links().isGuide = [this] { return guide; };
        links().clearGuide = [this] { guide = false; };
    }
    fw::GuideView* overlay() const {
        return dynamic_cast<fw::GuideView*>(scene()->guideView.lock().get());
    }
    fw::GuideDataMgr& data() { return fw::G::MainGame().get<fw::GuideDataMgr>(); }
    void tap(eng::Vec2 at) {
        auto& events = env.director().getEventDispatcher();
        events.touchBegan(0, at);
        events.touchEnded(0, at);
        env.runFrames(1);
    }
    int currentRow() const {
        return overlay() && overlay()->current() ? overlay()->current()->guideId : 0;
    }

    bool guide = true;
};

TEST_F(GuideViewTest, ANewAccountIsLedRowByRowAndTheLobbyIsLitAgainAtTheEnd) {
    runLobby();
    ASSERT_NE(overlay(), nullptr);
    EXPECT_EQ(overlay()->getLocalZOrder(), fw::NewLobbyScene::kGuideDepth);
    EXPECT_EQ(fw::lobby::getLight(*scene()), fw::lobby::kDim);
    env.runFor(0.3f);
    EXPECT_EQ(currentRow(), 1);
    EXPECT_TRUE(overlay()->getResourceNode()->getChildByName("Node_tip")->isVisible());

    // The field registers its first plot; the shop its first kind.
    auto plot = target(*scene(), {200, 300});
    data().setStepWidget("LandLayout_item", plot);
    data().setStepWidget("LandLayout_harvest", plot);
    auto kind = target(*scene(), {400, 600});
    data().setStepWidget("plant_item", kind);

    // Row 1: any tap; a second tap in the pause between rows skips nothing.
    tap({10, 10});
    tap({10, 10});
    env.runFor(0.3f);
    EXPECT_EQ(currentRow(), 2);

    // Row 2 points at the plot; the field's event continues it.
    EXPECT_EQ(overlay()->target(), plot);
    EXPECT_EQ(fw::lobby::getLight(*plot), fw::lobby::kLit);
    EXPECT_TRUE(overlay()->getResourceNode()->getChildByName("FileNode_cArrow")->isVisible());
    tap({600, 1000});  // a release never continues a plot step
    EXPECT_EQ(currentRow(), 2);
    fw::G::app().notify(fw::kRefreshGuide);
    env.runFor(0.3f);
    EXPECT_EQ(currentRow(), 3);
    EXPECT_EQ(fw::lobby::getLight(*plot), fw::lobby::kContainer);

    // Row 3: only a tap on the shop's first kind continues it.
    tap({100, 1200});
    env.runFor(0.3f);
    EXPECT_EQ(currentRow(), 3);
    tap({400, 600});
    env.runFor(0.3f);
    EXPECT_EQ(currentRow(), 4);

    // Row 4, then row 5 ends the guide.
    EXPECT_EQ(overlay()->target(), plot);
    EXPECT_EQ(fw::G::NetClient().isStopServer(), std::nullopt);
    fw::G::app().notify(fw::kRefreshGuide);
    env.runFrames(3);
    EXPECT_FALSE(guide);
    EXPECT_EQ(scene()->guideView.lock(), nullptr);
    EXPECT_EQ(fw::lobby::getLight(*scene()), fw::lobby::kLit);
}

TEST_F(GuideViewTest, APressOnTheTargetReachesItAndAPressElsewhereIsSwallowed) {
    runLobby();
    env.runFor(0.3f);
    int reached = 0;
    auto kind = target(*scene(), {400, 600});
    kind->addTouchEventListener([&](eng::Node*, eng::Widget::TouchEventType t) {
        if (t == eng::Widget::TouchEventType::BEGAN) ++reached;
    });
    data().setStepWidget("plant_item", kind);
    overlay()->doStep(data().getStepById(3));
    tap({100, 100});
    EXPECT_EQ(reached, 0);
    tap({400, 600});
    EXPECT_EQ(reached, 1);
}

TEST_F(GuideViewTest, UnderAPopupItDoesNotPointAtTheStepWaitsWithItsBubbleHidden) {
    runLobby();
    env.runFor(0.3f);
    ASSERT_EQ(currentRow(), 1);
    eng::Node* bubble = overlay()->getResourceNode()->getChildByName("Node_tip");
    // A popup over the lobby, its panel where the bubble stands.
    auto popup = std::make_shared<fw::ViewBase>("popup", "test.popup");
    int reached = 0;
    const eng::Vec2 at = bubble->getParent()->convertToWorldSpace(bubble->getPosition());
    scene()->popPopup(popup, 0);
    auto panel = target(*popup, at);
    panel->addTouchEventListener([&](eng::Node*, eng::Widget::TouchEventType t) {
        if (t == eng::Widget::TouchEventType::BEGAN) ++reached;
    });
    env.runFrames(1);
    EXPECT_TRUE(overlay()->waiting());
    EXPECT_FALSE(bubble->isVisible());
    EXPECT_EQ(overlay()->getLocalZOrder(), fw::NewLobbyScene::kGuideDepth);
    tap(at);
    EXPECT_EQ(reached, 1);
    env.runFor(0.3f);
    EXPECT_EQ(currentRow(), 1) << "a tap on the popup does not continue the guide";

    // The popup gone, the step shows again and goes on as before.
    popup->removeFromParent();
    env.runFrames(1);
    EXPECT_FALSE(overlay()->waiting());
    EXPECT_TRUE(bubble->isVisible());
    tap({10, 10});
    env.runFor(0.3f);
    EXPECT_EQ(currentRow(), 2);

    // A popup that holds the step's target (the kind shop of row 3) is pointed at.
    auto shop = std::make_shared<fw::ViewBase>("shop", "test.shop");
    scene()->popPopup(shop, 0);
    auto kind = target(*shop, {400, 600});
    data().setStepWidget("plant_item", kind);
    overlay()->doStep(data().getStepById(3));
    env.runFrames(1);
    EXPECT_FALSE(overlay()->waiting());
    EXPECT_TRUE(bubble->isVisible());
}

TEST_F(GuideViewTest, AStepWhoseWidgetIsMissingShowsTheLogoutBoxAndStillItsTip) {
    runLobby();
    env.runFor(0.3f);
    data().setStepWidget("LandLayout_item", nullptr);  // the field's plot is gone
    overlay()->doStep(data().getStepById(2));
    EXPECT_EQ(fw::G::NetClient().isStopServer().value_or(0), fw::GuideView::kNetLostStopCode);
    EXPECT_EQ(overlay()->target(), nullptr);
    EXPECT_TRUE(overlay()->getResourceNode()->getChildByName("Node_tip")->isVisible());
}

TEST_F(GuideViewTest, AContinueAfterTheFlagWasClearedDoesNothing) {
    runLobby();
    env.runFor(0.3f);
    guide = false;
    overlay()->onContinue();
    env.runFor(0.5f);
    EXPECT_EQ(currentRow(), 1);
}

}  // namespace
