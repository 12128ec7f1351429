/*
 * Plays the reward flights in a running scene and checks what is on it at chosen times: icons,
 * backdrop, label, sounds and events. The fixture writes the bus events and the flight's own
 * callback into one list, so their order can be compared as a whole. A test starts a flight,
 * advances time and compares; tests that start several flights clear the list between them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "G.h"
#include "ReelSupport.h"
#include "app/lobby/popui/kejizhi.h"
#include "app/manager/DataEvents.h"
#include "app/manager/TaskDataMgr.h"
#include "app/manager/TaskEvents.h"
#include "app/models/MainGame.h"
#include "app/public/Enumerations.h"
#include "app/tools/PopupAnimation.h"
#include "app/tools/RewardFlightStyles.h"
#include "app/tools/ToolEvents.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/Sprite.h"
#include "mvc/AppBase.h"
#include "support/BusTap.h"
#include "support/TestEnv.h"

namespace {

namespace kind = fw::EC_wPoskey;
using fw::tools::BonusFlight;

constexpr eng::Vec2 kStart{375, 400};
constexpr eng::Vec2 kEnd{200, 1250};

class FlightStyles : public ::testing::Test {
  protected:
    FlightStyles() {
        env.director().runWithScene(scene);
        env.runFrames(1);
        // Only the event names are kept; their arguments are dropped.
        fwtest::tapEach(
            subs, [this](const std::string& name, const fw::EventArgs&) { events.push_back(name); },
            fw::kRefreshRedEffect, fw::kRefreshMoneyCoinsEffect, fw::kRefreshCashRed,
            fw::kRefreshGoldCoin, fw::kRefreshPiggyBank, fw::kRefreshRedEnvelopes, fw::kTixianRed,
            fw::kUpdateJubaopenst);
    }

    // Builds a complete flight that tests then alter. Without a uitype it has no kind of award.
    // The callback writes into this fixture, so the flight must not outlast the test.
    BonusFlight flight(std::optional<int> uitype, bool isMove = true) {
        BonusFlight f;
        f.uitype = uitype;
        f.num = 88;
        f.num1 = 5;
        f.endpos = kEnd;
        f.isMove = isMove;
        f.startpos = kStart;
        f.callfunc = [this] { events.push_back("done"); };
        return f;
    }
    int count(const std::string& e) const {
        return static_cast<int>(std::count(events.begin(), events.end(), e));
    }
    // Looks only at direct children of the scene. Icons flying in another parent are not counted,
    // which is why the parent test asks that node itself.
    int sprites() const {
        int n = 0;
        for (const auto& c : scene->getChildren())
            n += dynamic_cast<eng::Sprite*>(c.get()) != nullptr;
        return n;
    }
    // Gives the first label found. The scene owns it, so the pointer is good only until the label
    // is removed.
    fw::kejizhi* label() const {
        for (const auto& c : scene->getChildren())
            if (auto* k = dynamic_cast<fw::kejizhi*>(c.get())) return k;
        return nullptr;
    }
    // Tells whether a backdrop is still on the scene. Holding the returned pointer keeps the
    // object alive but does not affect a later search.
    std::shared_ptr<fw::tools::ShelterLayer> backdrop() const {
        for (const auto& c : scene->getChildren())
            if (auto b = std::dynamic_pointer_cast<fw::tools::ShelterLayer>(c)) return b;
        return nullptr;
    }
    int sounds(const std::string& path) { return frame.played(path); }

    fwtest::TestEnv env;
    reeltest::GameFrame frame;
    eng::ScenePtr scene = eng::Scene::create();
    // Members are destroyed in reverse order, so subs goes before the list its handlers write to.
    std::vector<std::string> events;
    std::vector<fw::Subscription> subs;
};

TEST_F(FlightStyles, StyleOneEndsOnTheFirstLandingWhileTheOthersStillFly) {
    fw::tools::onLimitedTimeBonusLayer5(flight(kind::moneyCoins));
    EXPECT_EQ(sprites(), 5);
    EXPECT_EQ(sounds(fw::tools::kFlightSound), 0);  // plays when icon 1 sets off
    env.runFor(0.3f);
    EXPECT_EQ(sounds(fw::tools::kFlightSound), 1);
    env.runFor(0.94f);  // 1.24 s
    // The first landing falls between 1.24 s and 1.29 s; before it nothing may be announced.
    EXPECT_TRUE(events.empty());
    env.runFor(0.05f);  // 1.29 s: icon 1 has landed
    EXPECT_EQ(events,
              (std::vector<std::string>{"refreshMoneyCoinsEffect", "refreshGoldCoin", "done"}));
    ASSERT_NE(label(), nullptr);
    EXPECT_EQ(label()->getLocalZOrder(), 9999);
    EXPECT_EQ(sprites(), 4);
    env.runFor(2);
    // Each of the five landings sends the icon effect, while the total and the callback belong to
    // the first landing alone.
    EXPECT_EQ(count("refreshMoneyCoinsEffect"), 5);
    EXPECT_EQ(count("refreshGoldCoin"), 1);
    EXPECT_EQ(count("done"), 1);
    EXPECT_EQ(sprites(), 0);
}

TEST_F(FlightStyles, StyleOneInAParentFliesAtTheBackAndWithoutAKindFliesOneTrail) {
    auto parent = eng::Node::create();
    scene->addChild(parent);
    BonusFlight f = flight(kind::red);
    f.parent = parent.get();
    fw::tools::onLimitedTimeBonusLayer5(f);
    ASSERT_EQ(parent->getChildrenCount(), 5u);
    // A depth of -1 puts the icons behind children of the parent that have the default depth 0.
    EXPECT_EQ(parent->getChildren()[0]->getLocalZOrder(), -1);
    env.runFor(3);
    EXPECT_EQ(count("refreshRedEffect"), 5);
    EXPECT_EQ(count("refreshCashRed"), 1);

    events.clear();
    // The trail is loaded as an effect from the resources, so the search path has to be set before
    // the flight starts.
    env.files().setSearchPaths({"res/"});
    fw::tools::onLimitedTimeBonusLayer5(flight(std::nullopt, false));
    EXPECT_EQ(sprites(), 0);  // the trail is no sprite, but the game's own particle effect
    // The trail was added last, so it is taken from the end of the child list.
    auto* trail = dynamic_cast<eng::ParticleSystem*>(scene->getChildren().back().get());
    ASSERT_NE(trail, nullptr);
    env.runFor(0.5f);
    EXPECT_GT(trail->getParticleCount(), 0u);
    env.runFor(1.5f);
    // Without a kind this style has no refresh to send, and the callback comes alone.
    EXPECT_EQ(events, std::vector<std::string>{"done"});
    EXPECT_EQ(sounds(fw::tools::kSingleFlightSound), 1);
}

TEST_F(FlightStyles, BurstsSwallowTouchesUntilTheirFinalEvents) {
    using Style = void (*)(const BonusFlight&);
    struct Case {
        Style style;
        // The number of icons varies from run to run, so each style is given a range.
        int least, most;
    };
    const Case cases[] = {{fw::tools::onLimitedTimeBonusLayer0, 7, 10},
                          {fw::tools::onLimitedTimeBonusLayer1, 5, 8},
                          {fw::tools::onLimitedTimeBonusLayer4, 7, 10}};
    for (const Case& c : cases) {
        events.clear();
        c.style(flight(kind::piggyBank));
        auto b = backdrop();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getLocalZOrder(), 99999);
        // The backdrop lies above the rest of the scene but draws nothing, as its colour is fully
        // transparent.
        EXPECT_EQ(b->getColorLayer()->getOpacity(), 0);
        EXPECT_GE(sprites(), c.least);
        EXPECT_LE(sprites(), c.most);
        env.runFor(0.3f);
        EXPECT_NE(backdrop(), nullptr);
        EXPECT_TRUE(events.empty());
        // Goes frame by frame, for at most 240 frames, to stop in the very frame of the callback.
        // Backdrop and icons must already be gone by then, not some time later.
        for (int step = 0; step < 60 * 4 && count("done") == 0; ++step) env.runFrames(1);
        EXPECT_EQ(backdrop(), nullptr);
        EXPECT_EQ(sprites(), 0);
        std::vector<std::string> expected{"refreshPiggyBank", "done"};
        // This style sends one more event than the other two, between the refresh and the
        // callback.
        if (c.style == fw::tools::onLimitedTimeBonusLayer1)
            expected = {"refreshPiggyBank", "updateJubaopenst", "done"};
        EXPECT_EQ(events, expected);
        ASSERT_NE(label(), nullptr);
        EXPECT_EQ(label()->getLocalZOrder(), 9999);
        // Otherwise label() would find this one again in the next round and hide a missing label
        // there.
        label()->removeFromParent();
    }
}

TEST_F(FlightStyles, BurstsWithoutAKindEndWithTheRedEnvelopeEvents) {
    for (auto style : {fw::tools::onLimitedTimeBonusLayer0, fw::tools::onLimitedTimeBonusLayer1,
                       fw::tools::onLimitedTimeBonusLayer4}) {
        events.clear();
        style(flight(std::nullopt, false));
        EXPECT_EQ(sprites(), 0);
        env.runFor(4);
        // The comparison covers the order too: all three events come before the callback.
        EXPECT_EQ(events, (std::vector<std::string>{"refreshRedEnvelopes", "tixianRed",
                                                    "refreshCashRed", "done"}));
    }
    // Another kind sends none.
    events.clear();
    fw::tools::onLimitedTimeBonusLayer0(flight(kind::moneyCoins, false));
    env.runFor(4);
    EXPECT_EQ(events, std::vector<std::string>{"done"});
}

TEST_F(FlightStyles, WithoutAnEndPointNothingFliesAndTheCallbackRunsAtOnce) {
    for (auto style : {fw::tools::onLimitedTimeBonusLayer5, fw::tools::onLimitedTimeBonusLayer0,
                       fw::tools::onLimitedTimeBonusLayer1, fw::tools::onLimitedTimeBonusLayer4}) {
        events.clear();
        BonusFlight f = flight(kind::red);
        f.endpos.reset();
        style(f);
        // No frame has run since the call, so the callback must have come from within it.
        EXPECT_EQ(events, std::vector<std::string>{"done"});
        EXPECT_EQ(sprites(), 0);
        EXPECT_EQ(backdrop(), nullptr);
    }
    // Each of the four styles still plays the sound once, at once, although nothing flies. The
    // count runs over the whole loop, as the recorder lives as long as the test.
    EXPECT_EQ(sounds(fw::tools::kFlightSound), 4);
}

TEST_F(FlightStyles, TheStyleNumbersSelectTheirFlights) {
    fw::FlyAwardItem item;
    item.uiType = kind::piggyBank;
    item.count = 3;
    item.pos = kEnd;
    fw::tools::onLimitedTimeType(
        3, item, [this] { events.push_back("done"); }, kStart, false, nullptr);
    env.runFor(4);
    // Among the bursts above only onLimitedTimeBonusLayer1 sends updateJubaopenst, so its presence
    // shows which flight number 3 led to.
    EXPECT_EQ(events, (std::vector<std::string>{"refreshPiggyBank", "updateJubaopenst", "done"}));
}

}  // namespace
