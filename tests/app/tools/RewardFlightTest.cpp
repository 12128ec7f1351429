/*
 * Follows rewards from crediting to the last landing icon. A list given to onLimitedTimeLayer() is
 * credited to the data managers at once; the icons then fly to counters registered by kind, and
 * their landings send the refresh events, show the amount label and finally run the callback. The
 * fixture restarts the global state for each test, registers the counter positions and records
 * events and sounds, so tests step the clock around a landing and compare what was recorded. The
 * later tests call the single flight, the label view and the icon animation directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "G.h"
#include "app/lobby/popui/kejizhi.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/DataEvents.h"
#include "app/manager/TaskDataMgr.h"
#include "app/manager/TaskEvents.h"
#include "app/models/MainGame.h"
#include "app/public/Enumerations.h"
#include "app/tools/NodeTools.h"
#include "app/tools/RewardFlight.h"
#include "app/tools/ToolEvents.h"
#include "app/widgets/MyAudio.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "mvc/AppBase.h"
#include "support/BusTap.h"
#include "support/TestEnv.h"

namespace {

namespace kind = fw::EC_wPoskey;
using fw::FlyAwardItem;
using fw::FlyAwardList;

// Counter positions in world space, as the lobby registers them.
constexpr eng::Vec2 kRedPos{600, 1250};
constexpr eng::Vec2 kCoinPos{200, 1250};
constexpr eng::Vec2 kPiggyPos{680, 900};

// The count is JSON because entries may carry a number or text: the tests pass 500, "2500" and
// "none".
FlyAwardItem item(int uiType, eng::Json count, bool isWX = false) {
    FlyAwardItem i;
    i.uiType = uiType;
    i.count = std::move(count);
    i.isWX = isWX;
    return i;
}

class RewardFlightTest : public ::testing::Test {
  protected:
    // The order matters: global state is reset and started before the managers are used, and the
    // counters are registered before a test asks for a flight. The event taps come last, so
    // nothing from the set-up is recorded.
    RewardFlightTest() {
        fw::G::resetProcessForTests();
        fw::G::startFrame(fw::G::FrameStart::WithoutLoginScene);
        fw::MyAudio::resetInstance();
        scene = eng::Scene::create();
        env.director().runWithScene(scene);
        env.runFrames(1);
        base().setWorldPos(kind::red, kRedPos);
        // Red packets and ingots share one counter position.
        base().setWorldPos(kind::yB, kRedPos);
        base().setWorldPos(kind::moneyCoins, kCoinPos);
        base().setWorldPos(kind::piggyBank, kPiggyPos);
        // Gives the piggy bank a starting balance of 0, so an award of 40 reads back as exactly
        // 40.
        task().jubaopenData = {{"save_cash", 0}};
        fwtest::tapEach(
            subs, [this](const std::string& name, const fw::EventArgs&) { events.push_back(name); },
            fw::kRefreshRedEffect, fw::kRefreshMoneyCoinsEffect, fw::kRefreshPiggyBankEffect,
            fw::kRefreshCashRed, fw::kRefreshGoldCoin, fw::kRefreshPiggyBank,
            fw::kRefreshRedEnvelopes);
    }
    ~RewardFlightTest() override {
        // The handlers write to events, which is declared after subs and so destroyed before it.
        // Dropping the subscriptions here, ahead of the resets, keeps a handler from running on a
        // dead vector.
        subs.clear();
        fw::MyAudio::resetInstance();
        fw::G::resetProcessForTests();
    }

    fw::BaseDataMgr& base() { return fw::G::MainGame().get<fw::BaseDataMgr>(); }
    fw::TaskDataMgr& task() { return fw::G::MainGame().get<fw::TaskDataMgr>(); }
    int count(const std::string& event) const {
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }
    // The flying icons in a node, by image.
    std::vector<std::string> icons(eng::Node& in) const {
        std::vector<std::string> out;
        for (const auto& c : in.getChildren()) {
            // Labels and other nodes share the parent with the icons, so only sprites that have a
            // texture are taken, in child order.
            if (auto* s = dynamic_cast<eng::Sprite*>(c.get()); s && s->getTexture()) {
                out.push_back(s->getTexture()->getName());
            }
        }
        return out;
    }
    // Returns the first label directly beneath the node, or null when there is none. The pointer
    // does not keep the label alive.
    fw::kejizhi* label(eng::Node& in) const {
        for (const auto& c : in.getChildren()) {
            if (auto* k = dynamic_cast<fw::kejizhi*>(c.get())) return k;
        }
        return nullptr;
    }
    std::string text(fw::kejizhi& k, const char* path) const {
        auto* t = dynamic_cast<eng::Text*>(k.content()->getChildByPath(path));
        return t ? t->getString() : "<none>";
    }
    std::vector<std::string> sounds() { return rec->played(); }

    fwtest::TestEnv env;
    eng::audio::BackendScope<eng::RecordingAudioBackend> rec;
    std::shared_ptr<eng::Scene> scene;
    std::vector<fw::Subscription> subs;
    std::vector<std::string> events;
};

TEST_F(RewardFlightTest, AnEmptyListCallsBackAtOnceAndCreditsNothing) {
    int calls = 0;
    fw::tools::onLimitedTimeLayer({}, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(base().CashRed, 0);
    EXPECT_TRUE(icons(*scene).empty());
    EXPECT_TRUE(sounds().empty());
}

TEST_F(RewardFlightTest, RedAndIngotsMergeIntoOneTwoAmountFlight) {
    int calls = 0;
    // Two entries of different kinds become one flight: one sound, eight icons in total and a
    // single label carrying both amounts.
    fw::tools::onLimitedTimeLayer({item(kind::red, 500), item(kind::yB, 300)}, [&] { ++calls; });
    // Credited at once, with no event.
    EXPECT_EQ(base().CashRed, 500);
    EXPECT_EQ(base().redEnvelopes, 300);
    EXPECT_FALSE(base().isNoReshView);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(sounds(), std::vector<std::string>{fw::tools::kFlightSound});
    // Eight icons, ingots in the even places.
    auto flying = icons(*scene);
    ASSERT_EQ(flying.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        // Places count from one: index 0 is a red packet, index 1 an ingot, and so on to index 7.
        EXPECT_EQ(flying[i], i % 2 ? task().yB : task().red) << i;
    }
    // Icon i lands at 1.65 + 0.08 (i - 1) s; the last landing at 2.21 s.
    env.runFor(1.64f);
    EXPECT_TRUE(events.empty());
    env.runFor(0.03f);
    // At 1.67 s icon 1 has landed (1.65 s) and icon 2 has not (1.73 s).
    EXPECT_EQ(count("refreshRedEffect"), 1);
    env.runFor(0.5f);
    // At 2.17 s seven icons are down, the seventh at 2.13 s. The counter refresh and the callback
    // wait for the eighth at 2.21 s, which the next step to 2.25 s passes.
    EXPECT_EQ(count("refreshCashRed"), 0);
    EXPECT_EQ(calls, 0);
    env.runFor(0.08f);
    EXPECT_EQ(count("refreshRedEffect"), 8);
    EXPECT_EQ(count("refreshCashRed"), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(icons(*scene).empty());
    fw::kejizhi* k = label(*scene);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->getLocalZOrder(), 9999);
    EXPECT_EQ(text(*k, "Image_2.Text_red"), "+500");
    EXPECT_EQ(text(*k, "Image_2.Text_yb"), "+300");
}

TEST_F(RewardFlightTest, IngotsAloneAreCreditedWithTheirEventAndDoNotFly) {
    int calls = 0;
    // With no red entry to merge into there is no flight to send the event later, so it goes out
    // during the call and the callback follows without any time passing.
    fw::tools::onLimitedTimeLayer({item(kind::yB, 300)}, [&] { ++calls; });
    EXPECT_EQ(base().redEnvelopes, 300);
    EXPECT_EQ(events, std::vector<std::string>{"refreshRedEnvelopes"});
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(icons(*scene).empty());
}

TEST_F(RewardFlightTest, ThreeKindsMakeThreeFlightsOneSoundAndOneCallbackAtTheLast) {
    std::vector<std::string> order;
    subs.push_back(
        fw::G::app().on(fw::kRefreshPiggyBank, [&] { order.push_back("refreshPiggyBank"); }));
    fw::tools::onLimitedTimeLayer(
        {item(kind::red, 100), item(kind::moneyCoins, "2500"), item(kind::piggyBank, 40)},
        [&] { order.push_back("callback"); });
    EXPECT_EQ(base().CashRed, 100);
    EXPECT_EQ(base().goldCoin, 2500);
    EXPECT_EQ(task().jubaopenData["save_cash"], 40);
    EXPECT_EQ(count("refreshGoldCoin"), 0);  // suppressed at crediting
    EXPECT_EQ(icons(*scene).size(), 24u);
    EXPECT_EQ(sounds().size(), 1u);
    // The flights run side by side, not one after another, so 2.3 s is enough for all 24 icons,
    // the last of which lands at 2.21 s.
    env.runFor(2.3f);
    EXPECT_EQ(count("refreshMoneyCoinsEffect"), 8);
    EXPECT_EQ(count("refreshPiggyBankEffect"), 8);
    EXPECT_EQ(count("refreshCashRed"), 1);
    EXPECT_EQ(count("refreshGoldCoin"), 1);
    // The list callback runs once for the three flights, and after the event of the last one.
    EXPECT_EQ(order, (std::vector<std::string>{"refreshPiggyBank", "callback"}));
    EXPECT_FALSE(base().isNoReshView);
}

TEST_F(RewardFlightTest, YuanLabelsAndWhatAMergeKeeps) {
    fw::tools::onLimitedTimeLayer({item(kind::red, 987, true)});
    env.runFor(2.3f);
    fw::kejizhi* k = label(*scene);
    ASSERT_TRUE(k);
    // The value fits 987 / 10000 = 0.0987 cut to two decimals; rounding would have given 0.10.
    EXPECT_EQ(text(*k, "Image_1.Text_1"), "+0.09元");
    // label() returns the first label it finds, so the old one is taken out before the next flight
    // adds its own.
    k->removeFromParent();

    fw::tools::onLimitedTimeLayer({item(kind::red, 987, true), item(kind::yB, 5)});
    env.runFor(2.3f);
    k = label(*scene);
    ASSERT_TRUE(k);
    EXPECT_EQ(text(*k, "Image_2.Text_red"), "+987");  // the yuan flag is lost in the merge
}

TEST_F(RewardFlightTest, OnlyTheFirstRedMergesAndSkippedEntriesCreditNothing) {
    int calls = 0;
    // The first red joins the ingots and the second flies by itself. The unlisted kind 6, the zero
    // count and the text that is no number add neither credit nor icons.
    fw::tools::onLimitedTimeLayer(
        {item(kind::red, 100), item(kind::red, 200), item(kind::yB, 50), item(6, 99),
         item(kind::moneyCoins, 0), item(kind::piggyBank, "none")},
        [&] { ++calls; });
    // Both reds are credited, 100 + 200, although they travel in separate flights.
    EXPECT_EQ(base().CashRed, 300);
    EXPECT_EQ(base().redEnvelopes, 50);
    EXPECT_EQ(base().goldCoin, 0);
    EXPECT_EQ(icons(*scene).size(), 16u);  // the second red alone, then the merged pair
    env.runFor(2.3f);
    EXPECT_EQ(calls, 1);
    // One refresh per flight, while the list callback above still ran once.
    EXPECT_EQ(count("refreshCashRed"), 2);
}

TEST_F(RewardFlightTest, AKindWithoutARegisteredCounterIsCreditedAndCallsBackAtOnce) {
    // The reset discards the counter positions the fixture registered, which leaves this kind
    // without an end point.
    fw::G::resetProcessForTests();
    fw::G::startFrame(fw::G::FrameStart::WithoutLoginScene);
    env.director().runWithScene(scene);
    int calls = 0;
    fw::tools::onLimitedTimeLayer({item(kind::moneyCoins, 10)}, [&] { ++calls; });
    EXPECT_EQ(base().goldCoin, 10);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sounds().size(), 1u);  // the sound comes before the end point is looked at
    EXPECT_TRUE(icons(*scene).empty());
}

TEST_F(RewardFlightTest, SingleFlightsByDirectCall) {
    // No kind: one red packet, its own sound, no event.
    int calls = 0;
    fw::tools::onLimitedTimeBonusLayer({{}, 5, {}, kRedPos, false, [&] { ++calls; }, {}, true});
    EXPECT_EQ(icons(*scene), std::vector<std::string>{task().red});
    EXPECT_EQ(sounds(), std::vector<std::string>{fw::tools::kSingleFlightSound});
    // A lone icon has no stagger and lands at 1.65 s.
    env.runFor(1.7f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(events.empty());

    // A kind with `play`: no sound.
    fw::tools::onLimitedTimeBonusLayer({kind::moneyCoins, 5, {}, kCoinPos, false, {}, {}, true});
    EXPECT_EQ(sounds().size(), 1u);
    // The single icon has landed and gone, so these eight belong to the second flight.
    EXPECT_EQ(icons(*scene).size(), 8u);
}

TEST_F(RewardFlightTest, WithAParentIconsAndLabelSitBeneathAndShiftByTheCentre) {
    auto popups = eng::Node::create();
    // With the parent's origin at the screen centre, world positions have to be shifted by the
    // centre to become positions inside it.
    popups->setPosition(fw::tools::screenCentre());
    scene->addChild(popups);
    fw::tools::onLimitedTimeLayer({item(kind::piggyBank, 40)}, {}, popups.get());
    ASSERT_EQ(icons(*popups).size(), 8u);
    EXPECT_TRUE(icons(*scene).empty());
    for (const auto& c : popups->getChildren()) EXPECT_EQ(c->getLocalZOrder(), -1);
    // The icons start at the screen centre: the parent's origin.
    EXPECT_EQ(popups->getChildren().front()->getPosition(), (eng::Vec2{0, 0}));
    // Just past the last landing at 2.21 s, so the label exists but has hardly begun to rise.
    env.runFor(2.22f);
    fw::kejizhi* k = label(*popups);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->getLocalZOrder(), -1);
    EXPECT_EQ(k->getPosition(), (eng::Vec2{0, 0}));
    // The label starts at the end point (and has begun to rise), moved across only as far
    // as it takes to lie wholly inside the window.
    eng::Vec2 at = k->content()->convertToWorldSpace({0, 0});
    // The bounding box includes the image's own scale but not that of the content node above it,
    // hence the extra factor.
    const float half = k->content()->getChildByName("Image_1")->getBoundingBox().size.width / 2 *
                       k->content()->getScale();
    const float width = eng::Director::getInstance()->getVisibleSize().width;
    // The piggy bank counter lies towards the right, so the limit that can apply is the right edge
    // less half the label's width.
    EXPECT_NEAR(at.x, std::min(kPiggyPos.x, width - half), 0.01f);
    EXPECT_NEAR(at.y, kPiggyPos.y, 2.f);
}

TEST_F(RewardFlightTest, TheLabelRisesAndAtOnePointFourCallsBackAndRemovesItself) {
    int calls = 0;
    auto view = fw::G::app().createView(
        fw::kejizhi::kPath, fw::EventArgs::of(40, std::any(kPiggyPos),
                                              std::any(std::function<void()>([&] { ++calls; })),
                                              kind::piggyBank, nullptr));
    scene->addChild(view, 9999);
    view->setPosition(fw::tools::screenCentre());
    env.runFrames(1);
    auto* k = dynamic_cast<fw::kejizhi*>(view.get());
    ASSERT_TRUE(k);
    float y0 = k->content()->getPositionY();
    env.runFor(0.61f);
    // A piggy bank label rises a fixed 35 and has finished by 0.61 s. It then stays in place until
    // its end at 1.4 s.
    EXPECT_NEAR(k->content()->getPositionY() - y0, 35.f, 0.01f);
    env.runFor(0.7f);  // 1.31 s after the start of the rise
    EXPECT_EQ(calls, 0);
    EXPECT_NE(view->getParent(), nullptr);
    env.runFor(0.1f);  // 1.41 s
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(view->getParent(), nullptr);
    // The shared pointer in view keeps the label readable after it has left the scene.
    EXPECT_EQ(text(*k, "Image_1.Text_1"), "+40");

    // Other kinds rise until the label's top meets the top of the screen.
    auto red = fw::G::app().createView(
        fw::kejizhi::kPath, fw::EventArgs::of(500, std::any(kRedPos), nullptr, kind::red));
    scene->addChild(red, 9999);
    red->setPosition(fw::tools::screenCentre());
    env.runFor(0.7f);
    auto* r = dynamic_cast<fw::kejizhi*>(red.get());
    float half = env.director().getVisibleSize().height / 2;
    float labelHeight = r->content()->getChildByName("Image_1")->getContentSize().height;
    // The view sits at the screen centre, so the top edge is at +half in its coordinates. A label
    // centred labelHeight / 2 below that touches the edge with its top.
    EXPECT_NEAR(r->content()->getPositionY(), half - labelHeight / 2, 0.01f);
}

TEST_F(RewardFlightTest, OneIconSpreadsWaitsCurvesAndLands) {
    // The spread point is random, so the ranges are checked over 30 fixed seeds, which keeps a
    // failure repeatable.
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        eng::random().seed(seed);
        int landed = 0;
        // The 0.56 is the wait of the eighth icon in a flight, 7 * 0.08 s, so this one lands at
        // 1.65 + 0.56 = 2.21 s.
        fw::tools::bezierTest(
            kind::moneyCoins, eng::Vec2{375, 667}, kCoinPos, 0.56, [&] { ++landed; }, nullptr);
        // The newest child is the icon just launched. Holding it by shared pointer keeps it valid
        // while the clock runs.
        auto icon = scene->getChildren().back();
        EXPECT_FLOAT_EQ(icon->getScale(), 0.1f);
        env.runFor(0.46f);
        // The spread point lies 20 to 140 to either side and 40 to 140 below.
        float dx = icon->getPositionX() - 375;
        float dy = icon->getPositionY() - 667;
        EXPECT_GE(std::fabs(dx), 20.f) << seed;
        EXPECT_LE(std::fabs(dx), 140.f) << seed;
        EXPECT_LE(dy, -40.f);
        EXPECT_GE(dy, -140.f);
        EXPECT_FLOAT_EQ(icon->getScale(), 0.6f);
        // Brings the total to 2.17 s, short of the landing; the next 0.08 s passes it.
        env.runFor(2.17f - 0.46f);
        EXPECT_EQ(landed, 0);
        env.runFor(0.08f);
        EXPECT_EQ(landed, 1);
    }
    int now = 0;
    // Without an end point there is nowhere to fly, and the callback comes from inside the call:
    // no time is run before the check.
    fw::tools::bezierTest(
        kind::red, {}, std::nullopt, 0, [&] { ++now; }, nullptr);
    EXPECT_EQ(now, 1);
}

}  // namespace
