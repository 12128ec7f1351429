// The lucky wheel: where an award lands and how the plate turns, then the wheel opened from
// the lobby's button over loopback: a spin paid by a rewarded video, the spins of the day
// counted by the stand-in, other features' videos ignored, and the day change.
#include <cmath>

#include "LuckGamesFixture.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/popui/LuckSlotView.h"
#include "app/manager/AdsEvents.h"
#include "app/manager/TaskDataMgr.h"
#include "app/manager/TaskEvents.h"
#include "app/public/Enumerations.h"
#include "engine/ui/Text.h"
#include "standin/world/Progress.h"

namespace minigametest {
namespace {

using fw::LuckSlotView;

// The sector comes from the sum of `redpack` and `savecoin`: 1000 and up gives 1, 500 to 999 gives
// 3, 200 to 499 gives 5, 1 to 199 gives 7 and 0 gives 0. The second argument is the sector
// returned when the award holds neither amount.
TEST(LuckWheelRules, AwardsLandOnTheirSectorsAndThePlateRestsOnIt) {
    // The amounts sit on both sides of each border, so a border moved by one fails here.
    const std::pair<double, int> amounts[] = {{1000, 1}, {999, 3}, {500, 3}, {499, 5},
                                              {200, 5},  {199, 7}, {1, 7},   {0, 0}};
    for (const auto& [amount, sector] : amounts) {
        // Splitting the amount shows that the sum decides: 1000 becomes 500 and 500, and either
        // half alone would land on sector 3 instead of 1.
        const Json data{
            {"award",
             {{"redpack", amount - std::floor(amount / 2)}, {"savecoin", std::floor(amount / 2)}}}};
        EXPECT_EQ(LuckSlotView::sectorOfAward(data, 4), sector) << amount;
    }
    EXPECT_EQ(LuckSlotView::sectorOfAward(Json{{"award", {{"cashcoin", 10}}}}, 4), 4)
        << "without the amounts the random sector";

    // A first spin to 5 turns ten times and 180 more; a second to 1 from 180 comes to 0.
    EXPECT_EQ(LuckSlotView::totalAngle(5, 0), 3600 + 180);
    // Sector n rests at (n - 1) * 45 degrees, and the second argument is the rotation the plate
    // has now. From 180 the way to sector 1 is ten turns less 180, that is 3420, and 180 + 3420 =
    // 3600 is a whole number of turns.
    EXPECT_EQ(LuckSlotView::totalAngle(1, 180), 3600 - 180);
    EXPECT_EQ(std::fmod(180 + LuckSlotView::totalAngle(1, 180), 360.f), 0);
    // Sector 0 rests at -45, the same as 315. The start is 3780, the rotation a first spin to 5
    // leaves behind, so a rotation above one turn has to be taken into account too.
    EXPECT_EQ(std::fmod(3600 + 180 + LuckSlotView::totalAngle(0, 3780), 360.f), 315);

    // The motion reaches the whole turn at 3.1 s and no further; its phases join.
    const float T = 3780;
    EXPECT_NEAR(LuckSlotView::turned(T, 3.1f), T, 0.01);
    EXPECT_NEAR(LuckSlotView::turned(T, 5), T, 0.01);
    EXPECT_EQ(LuckSlotView::turned(T, 0), 0);
    const float a = LuckSlotView::kAccel, l = LuckSlotView::kSteady;
    // The speed changes at these two moments. The angles 0.1 ms before and after each must lie
    // within one degree, or the plate would visibly jump there.
    for (float edge : {a, a + l}) {
        EXPECT_NEAR(LuckSlotView::turned(T, edge - 1e-4f), LuckSlotView::turned(T, edge + 1e-4f),
                    1);
    }
}

TEST(LuckWheelRules, TheAwardListKeepsItsOrderAndAlwaysTheRedEnvelope) {
    const Json full{{"award", {{"cashcoin", 30}, {"redpack", 200}, {"savecoin", 50}}},
                    {"grow_lucky_progress", 2}};
    // The JSON arrays are compared in order. Category 9 holds both red envelope amounts together,
    // 200 + 50 = 250, so `savecoin` gets no entry of its own.
    EXPECT_EQ(LuckSlotView::awardList(full),
              Json::parse(R"([{"category":24,"value":30},{"category":9,"value":250},
                              {"category":100,"value":2}])"));
    // With an empty award the other entries drop out, while category 9 stays with the value 0.
    EXPECT_EQ(LuckSlotView::awardList(Json{{"award", Json::object()}}),
              Json::parse(R"([{"category":9,"value":0}])"));
}

class LuckWheel : public LuckGamesFixture {
  protected:
    static fw::TaskDataMgr& tasks() { return fw::G::MainGame().get<fw::TaskDataMgr>(); }
    // Gives null when the lobby did not open the view, so callers assert on it first. Otherwise it
    // returns after the day's count has arrived, because the tests read that count straight away.
    LuckSlotView* open() {
        fw::G::app().notify(fw::kOpenTurnTable);  // the seven-day task's wheel row
        env.runFrames(2);
        auto* v = find<LuckSlotView>();
        if (v) answered([] { return tasks().count > 0; });
        return v;
    }
    static std::string shownCount(LuckSlotView* v) {
        return static_cast<eng::Text*>(v->getResourceNode()->getChildByPath("Node_1.Text_num"))
            ->getString();
    }
    static bool usable(LuckSlotView* v, const char* path) {
        return v->button(path)->isTouchEnabled();
    }
    // Adds to the player's counter on the server alone. The client keeps its old count until
    // `refreshLuck` or a day change makes it ask again.
    void spend(std::int64_t spins) {
        server.world().transact([&](standin::world::Tx& tx) {
            standin::world::progress::addToday(tx, standin::world::Owner::player(uid),
                                               "task.luck_spin", spins);
        });
    }
};

TEST_F(LuckWheel, ASpinIsPaidByItsVideoAndCountedOnce) {
    LuckSlotView* v = open();
    ASSERT_NE(v, nullptr) << "the lobby opens the wheel when the seven-day task asks";
    EXPECT_EQ(shownCount(v), "10");
    std::vector<Json> results;
    // Declared after `results`, so it is destroyed first and the handler cannot write into a
    // vector that is already gone.
    fw::ScopedSubscription heard =
        fw::G::app().on(fw::kTurnTableResult, [&](const Json& data) { results.push_back(data); });

    v->onClickStart();
    // Both buttons are locked by the tap itself, before the video's report has gone out.
    EXPECT_FALSE(usable(v, "Node_1.btn_close"));
    EXPECT_FALSE(usable(v, "btn_star1"));
    advance(0.6f);  // the watched video's report goes out
    ASSERT_TRUE(answered([&] { return !results.empty(); }));
    EXPECT_TRUE(v->isTurn());
    v->onClickStart();  // during the spin: nothing
    v->onClickClose();  // nor can it close
    EXPECT_EQ(find<LuckSlotView>(), v);

    // -99 is no sector, so getting it back means the award named no amounts. The wheel then stops
    // on a random sector and its resting angle cannot be foretold.
    const int sector = LuckSlotView::sectorOfAward(results[0], -99);
    // Waiting for the popup also runs the clock through the spin, so the rotation has to be read
    // after this call.
    fw::CongratulationsView* popup = rewardPopup();
    const float rest = std::fmod(v->plate()->getRotation(), 360.f);
    if (sector != -99) {
        // Adding 360 keeps the angle positive for sector 0, which gives 315 rather than -45.
        EXPECT_NEAR(rest, std::fmod((sector - 1) * 45.f + 360, 360.f), 0.5);
    }
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(v->isTurn());
    EXPECT_TRUE(usable(v, "Node_1.btn_close"));
    ASSERT_TRUE(answered([v] { return shownCount(v) == "9"; }));
    EXPECT_EQ(tasks().count, 9);
    EXPECT_EQ(tasks().taskPass, 3) << "a wheel play counts 3";
    // The second tap during the spin must not have produced a result of its own.
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(LuckWheel, OtherFeaturesVideosAreIgnoredAndNoSpinLeftAsksForNone) {
    LuckSlotView* v = open();
    ASSERT_NE(v, nullptr);
    fw::NetReply reply;
    reply.code = 200;
    // The reply is a success with an award the wheel could show, so it is the request alone that
    // tells the wheel to leave it.
    reply.data = Json{{"award", {{"redpack", 500}, {"savecoin", 0}}}};
    for (const Json& request :
         {Json{{"extension", {{"source", 9999}}}}, Json{{"uiType", 3}}, Json::object()}) {
        fw::G::app().notify(fw::kWatchGuangGao, reply,
                            fw::AdRequest(std::make_shared<Json>(request)));
    }
    EXPECT_FALSE(v->isTurn());

    spend(10);
    tasks().refreshLuck();
    ASSERT_TRUE(answered([] { return tasks().count == 0; }));
    EXPECT_EQ(shownCount(v), "0");
    v->onClickStart();
    EXPECT_EQ(lastToast(), LuckSlotView::kNoSpins);
    // No spin began, so the button must not be left locked.
    EXPECT_TRUE(usable(v, "btn_star1"));
}

TEST_F(LuckWheel, TheDayChangeGivesTheDaysSpinsBack) {
    LuckSlotView* v = open();
    ASSERT_NE(v, nullptr);
    spend(10);
    tasks().refreshLuck();
    ASSERT_TRUE(answered([] { return tasks().count == 0; }));
    env.clock().advance(86400);
    advance(2);  // the lobby's clock notices the new day
    // Nothing here calls `refreshLuck`: the new count has to come from the day change itself.
    ASSERT_TRUE(answered([] { return tasks().count == 10; }));
    EXPECT_EQ(shownCount(v), "10");
}

}  // namespace
}  // namespace minigametest
