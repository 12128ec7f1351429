// The reward activity screen shows its fixed frame: no coupons, ten rows at 0 %, no red dot,
// and only its close button does more than click.
#include <gtest/gtest.h>

#include <algorithm>

#include "G.h"
#include "app/lobby/popui/GameRewardActivityLayer.h"
#include "app/widgets/MyAudio.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "mvc/AppBase.h"
#include "support/TestEnv.h"

namespace {

using fw::GameRewardActivityLayer;

TEST(RewardActivity, ShowsNoCouponsTenRowsAtNothingAndNoRedDot) {
    fwtest::TestEnv env;
    // The app's state and the audio instance outlive a single test, so both are reset here and
    // again at the end; otherwise one test's state would reach the next.
    fw::G::resetProcessForTests();
    fw::G::startFrame(fw::G::FrameStart::WithoutLoginScene);
    fw::MyAudio::resetInstance();
    eng::audio::BackendScope<eng::RecordingAudioBackend> audio;
    // Counts the click sound alone, so other sounds the screen may play do not disturb the number.
    // The list is fetched anew on each call.
    auto frameSounds = [&audio] {
        auto all = audio->played();
        return static_cast<int>(std::count(all.begin(), all.end(), "sound/click.mp3"));
    };
    auto scene = eng::Scene::create("test");
    env.director().runWithScene(scene);
    env.runFrames(1);

    fw::ViewPtr view = fw::G::app().createView(GameRewardActivityLayer::kPath);
    scene->addChild(view);
    env.runFrames(2);
    eng::Node* ui = view->getResourceNode();
    auto text = [ui](const std::string& path) {
        auto* t = dynamic_cast<eng::Text*>(ui->getChildByPath(path));
        return t ? t->getString() : "<none>";
    };
    EXPECT_EQ(text("panel.coupon.label"), "抽奖券:0");
    EXPECT_FALSE(ui->getChildByPath("panel.btnRecord.redDot")->isVisible());
    auto* list = dynamic_cast<eng::ListView*>(ui->getChildByPath("panel.list"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItemCount(), 10u);
    for (eng::Node* row : list->getItems()) {
        auto* progress = dynamic_cast<eng::Text*>(row->getChildByName("progress"));
        ASSERT_NE(progress, nullptr);
        EXPECT_EQ(progress->getString(), "当前:0%");
    }

    // The other buttons leave the screen up; close takes it away.
    env.runFor(1);
    // Touches the middle of the node through the dispatcher, so the button must really be
    // reachable there; a covered or disabled one would not click. The assertion leaves just this
    // lambda, not the test.
    auto tap = [&env](const eng::Node* node) {
        ASSERT_NE(node, nullptr);
        const eng::Size s = node->getContentSize();
        const eng::Vec2 p = node->convertToWorldSpace({s.width / 2, s.height / 2});
        env.director().getEventDispatcher().touchBegan(0, p);
        env.director().getEventDispatcher().touchEnded(0, p);
    };
    for (const char* b :
         {"panel.btnRule", "panel.btnAddress", "panel.coupon.btnExchange", "panel.btnRecord"})
        tap(ui->getChildByPath(b));
    tap(list->getItems().front()->getChildByName("btnJoin"));
    env.runFor(1);
    // Four buttons from the list and the join button of the first row make five clicks.
    EXPECT_EQ(frameSounds(), 5);
    EXPECT_NE(view->getParent(), nullptr);
    tap(ui->getChildByPath("panel.btnClose"));
    env.runFor(1);
    // The test's own pointer keeps the view alive after its removal, so its parent can still be
    // asked for.
    EXPECT_EQ(view->getParent(), nullptr);
    fw::MyAudio::resetInstance();
    fw::G::resetProcessForTests();
}

}  // namespace
