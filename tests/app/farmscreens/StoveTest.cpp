// The stove screen and the missing-ingredients popup.
#include "OfferLobby.h"
#include "ScreensFixture.h"
#include "app/gameCenter/FarmEvents.h"
#include "app/lobby/LobbyEvent.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/popui/OfferEvents.h"
#include "app/lobby/popui/StoveHintView.h"
#include "app/lobby/popui/StoveView.h"
#include "app/manager/AdsEvents.h"
#include "engine/ui/Widget.h"

namespace {

using eng::Json;
using fwtest::ScreensFixture;

// Drives the stove screen and its missing-ingredients popup through cooking, collecting, speeding
// up, unlocking and the pointing finger. Time moves only when a test calls passTime, so countdowns
// can be checked to the second. Video rewards take two steps: the view's replaced player answers
// whether the video played, and report() then sends the server's word on it, which is what grants
// the reward. Dish numbers given to onMake and stove numbers count from 1, while rowNode counts
// from 0.
class Stoves : public ScreensFixture {
  protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        stoves().reset();
    }
    std::shared_ptr<fw::StoveView> kitchen(const fw::EventArgs& args = {}) {
        auto view = open<fw::StoveView>(fw::StoveView::kPath, args);
        view->video = [this](int role, std::function<void(bool)> done) {
            roles.push_back(role);
            done(played);
        };
        return view;
    }
    static void report(int role, const fw::NetReply& reply) {
        fw::G::app().notify(fw::kWatchGuangGao, reply,
                            std::make_shared<Json>(Json{{"uiType", role}}));
    }
    // The server clock moves before the notice goes out, so listeners that work out the remaining
    // time already see the new value.
    void passTime(double seconds) {
        base().setServerTime(base().getServerTime() + seconds);
        fw::G::app().notify(fw::kPassTime, static_cast<long long>(seconds));
    }
    static std::string stoveText(fw::StoveView& v, int i) {
        return textAt(v.stoveNode(i), "timerBox.timeText");
    }
    std::vector<int> roles;
    bool played = true;
};

TEST_F(Stoves, TheListShowsCookingTimesWithoutRoundingUp) {
    struct Case {
        double makTime, ratio;
        const char* shown;
    };
    // 1260 s at a ratio of 0.95 is 1197 s, or 19:57. The 59.9 s case would read 1:00 if it were
    // rounded to the nearest second.
    for (const Case& c : {Case{1200, 1, "20:00"}, Case{1260, 0.95, "19:57"}, Case{540, 1, "9:00"},
                          Case{59.9, 1, "0:59"}}) {
        EXPECT_EQ(fw::StoveView::listTime(c.makTime, c.ratio), c.shown) << c.makTime;
    }
    // The label stops at 999, although 1500 are in stock.
    ware().addGreensCount(2001, 1500);
    auto view = kitchen();
    eng::Node* row = view->rowNode(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(textAt(row, "name"), "馒头");
    EXPECT_EQ(textAt(row, "timeText"), "20:00");
    EXPECT_EQ(textAt(row, "stockText"), "库存999");
    EXPECT_TRUE(shown(row, "lockMask"));
    EXPECT_TRUE(shown(view->stoveNode(1), "freeMark"));
    EXPECT_TRUE(shown(view->stoveNode(3), "lockMark"));
}

TEST_F(Stoves, ADishCooksOnServerTimeAndIsCollectedIntoTheWarehouse) {
    // Ten of ingredient 1001 are exactly one portion of the first dish, so the stock drops to 0 as
    // cooking starts.
    stock(1001, 10);
    auto view = kitchen();
    view->onMake(1);
    EXPECT_EQ(ware().getFoodCount(1001), 0);
    EXPECT_TRUE(shown(view->stoveNode(1), "timerBox"));
    EXPECT_EQ(stoveText(*view, 1), "00:20:00");
    passTime(1199);
    EXPECT_EQ(stoveText(*view, 1), "00:00:01");
    passTime(1);
    EXPECT_TRUE(shown(view->stoveNode(1), "overMark"));
    EXPECT_FALSE(shown(view->stoveNode(1), "timerBox"));

    // The same call that unlocks or speeds up other stoves collects here, because this one has
    // finished: the dish goes into stock, the stove becomes free and the list row is refreshed.
    view->onStove(1);
    EXPECT_EQ(ware().getGreensCount(2001), 1);
    EXPECT_EQ(fwtest::toastTexts().back(), "馒头+1");
    EXPECT_TRUE(shown(view->stoveNode(1), "freeMark"));
    EXPECT_EQ(textAt(view->rowNode(0), "stockText"), "库存1");
}

// The screen's timer and the manager's finish test round alike: 1200 s at the scarecrow's
// 19 % take 973 s on both.
TEST_F(Stoves, TheTimerAndTheFinishAgreeOnTheRoundedTime) {
    park({0, 0, 0, 19});
    stock(1001, 10);
    auto view = kitchen();
    view->onMake(1);
    EXPECT_EQ(stoveText(*view, 1), "00:16:13");
    // 973 s reads 16:13. After 972 s one second must remain on the timer and the dish must still
    // be cooking; a finish test that rounded differently would already show the finished mark
    // here.
    passTime(972);
    EXPECT_EQ(stoveText(*view, 1), "00:00:01");
    EXPECT_TRUE(shown(view->stoveNode(1), "timerBox"));
    passTime(1);
    EXPECT_TRUE(shown(view->stoveNode(1), "overMark"));
}

TEST_F(Stoves, ASpeedUpTakesTenMinutesOffOrFinishesTheDish) {
    stock(1001, 20);
    auto view = kitchen();
    // With nothing cooking, the button only shows a toast; no offer is opened.
    view->onJiaSu();
    EXPECT_EQ(fwtest::toastTexts().back(), fw::StoveView::kNothingToSpeed);

    std::vector<fw::SpeedOfferDone> asked;
    subs.emplace_back(fw::G::app().on(
        fw::kOpenAllupSpeed, [&asked](const Json& request, const fw::SpeedOfferDone& done) {
            EXPECT_EQ(request, (Json{{"index", 2}}));
            asked.push_back(done);
        }));
    view->onMake(1);
    passTime(700);
    view->onMake(1);
    passTime(300);  // 900 s left on the second stove, 200 s on the first
    view->onJiaSu();
    ASSERT_EQ(asked.size(), 1u);
    // The callback takes two flags, and the first alone decides: with false, even a second flag of
    // true leaves the times as they were.
    asked[0](false, true);
    EXPECT_EQ(stoveText(*view, 2), "00:15:00") << "only a first answer of true speeds up";
    // 600 s come off each cooking stove. The first had 200 s left and finishes, while the second
    // goes from 900 s to 300 s, shown as 00:05:00.
    asked[0](true, false);
    EXPECT_TRUE(shown(view->stoveNode(1), "overMark"));
    EXPECT_EQ(stoveText(*view, 2), "00:05:00");
    view->onStove(2);
    EXPECT_EQ(asked.size(), 2u) << "a cooking stove asks for the speed-up too";
}

// The speed-up through the lobby's own handler: the one callback of "openAllupSpeed" reaches
// the stove, and a speed-up popup that cannot be made answers "declined" (nothing changes).
TEST_F(Stoves, TheLobbysSpeedUpOfferAnswersTheStove) {
    stock(1001, 20);
    fwtest::OfferLobby lobby(*scene);
    auto view = kitchen();
    view->onMake(1);
    passTime(300);  // 900 s left of the dish
    // Makes the lobby fail to create the popup. The stove still gets its answer, so the 900 s left
    // stay as they are.
    lobby.cannotMake(fw::LobbyEvent::kUpSpeed);
    view->onJiaSu();
    EXPECT_EQ(stoveText(*view, 1), "00:15:00") << "declined";

    Json asked;
    // Plays the popup's part: it keeps the request for the check below and calls the callback
    // passed as the second argument straight away.
    lobby.answersAtOnce(fw::LobbyEvent::kUpSpeed, [&asked](const fw::EventArgs& a) {
        asked = a.json(0);
        (*a.get<fw::SpeedOfferDone>(1))(true, false);
    });
    view->onJiaSu();
    EXPECT_EQ(asked, (Json{{"index", 2}}));
    EXPECT_EQ(stoveText(*view, 1), "00:05:00") << "a watched video takes ten minutes off";
}

TEST_F(Stoves, ALockedStoveOpensTheLowestLockedOneAfterAVideo) {
    auto view = kitchen();
    // The tapped stove only starts the unlocking. Its touches stay off until the server's report
    // arrives, and that report opens stove 3, the lowest locked one, leaving stove 5 locked.
    view->onStove(5);
    EXPECT_EQ(roles, std::vector<int>{fw::StoveView::kUnlockRole});
    auto* five = dynamic_cast<eng::Widget*>(view->stoveNode(5));
    EXPECT_FALSE(five->isTouchEnabled());
    report(fw::StoveView::kUnlockRole, fwtest::dataReply({{"award", Json::object()}}));
    EXPECT_TRUE(five->isTouchEnabled());
    EXPECT_EQ(stoves().getStoveState(3), fw::StoveState::free);
    EXPECT_TRUE(shown(view->stoveNode(3), "freeMark"));
    EXPECT_EQ(stoves().getStoveState(5), fw::StoveState::lock);

    played = false;
    view->onStove(4);
    EXPECT_TRUE(five->isTouchEnabled()) << "no video: the stoves take touches again";
    // Stove 4 is now the lowest locked one, so a report accepted without a pending video would
    // open it.
    report(fw::StoveView::kUnlockRole, fwtest::dataReply({{"award", Json::object()}}));
    EXPECT_EQ(stoves().getStoveState(4), fw::StoveState::lock) << "no video was asked for";
}

TEST_F(Stoves, AShortDishOffersFreeCookingOrThePlantingOfItsIngredients) {
    stock(1002, 3);
    auto view = kitchen();
    view->onMake(2);  // 10 corn and 9 wheat
    ASSERT_EQ(poppedOf<fw::StoveHintView>().size(), 1u);
    fw::StoveHintView* hint = poppedOf<fw::StoveHintView>()[0];
    // The popup has a player of its own, so replacing the stove screen's does not cover it.
    hint->video = [](int, std::function<void(bool)> done) { done(true); };
    eng::Node* bg = hint->getResourceNode()->getChildByName("bg");
    EXPECT_EQ(textAt(bg, "title"), "制作红油素面需要以下材料");
    EXPECT_EQ(textAt(hint->rowNode(0), "num"), "3/10");
    EXPECT_EQ(textAt(hint->rowNode(1), "name"), "小麦");
    // The video's report starts the dish on the first stove although corn is short, and the 3 corn
    // stay in stock.
    hint->onLookAdv();
    report(fw::StoveHintView::kVideoRole, fwtest::dataReply({{"award", Json::object()}}));
    EXPECT_EQ(stoves().getStoveState(1), fw::StoveState::make);
    EXPECT_EQ(ware().getFoodCount(1002), 3) << "cooked for free";
    EXPECT_TRUE(shown(view->stoveNode(1), "timerBox"));

    subs.emplace_back(fw::G::app().on(fw::kGoPlant, [this](int kind, int id, bool, int) {
        events.push_back({"goPlant", Json::array({kind, id})});
    }));
    view->onMake(2);
    ASSERT_EQ(poppedOf<fw::StoveHintView>().size(), 2u);
    // Popup rows count from 0: row 1 is the wheat, so the event carries ingredient 1001.
    poppedOf<fw::StoveHintView>()[1]->onPlant(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].args, Json::array({2, 1001}));
    env.runFor(0.5f);
    EXPECT_EQ(view->getParent(), nullptr) << "the stove screen closes for the planting";
}

TEST_F(Stoves, OpenedForADishTheFingerPointsAtWhatToDoNext) {
    stock(1001, 100);
    {
        auto view = kitchen(fw::EventArgs::of(2012));
        ASSERT_NE(view->finger(), nullptr);
        // Dishes are listed from 2001 on, which puts 2012 in row 11.
        EXPECT_EQ(view->fingerTarget(), view->rowNode(11)->getChildByName("btnMake"));
        view->onJiaSu();
        EXPECT_NE(view->finger(), nullptr) << "nothing cooks: the speed-up leaves it";
        view->onStove(1);
        EXPECT_EQ(view->finger(), nullptr);
    }
    // Two dishes take up both open stoves, so the finger moves from the make button to the
    // speed-up button.
    stoves().makeGreens(2001);
    stoves().makeGreens(2001);
    auto busy = kitchen(fw::EventArgs::of(2001));
    EXPECT_EQ(busy->fingerTarget(), busy->getResourceNode()->getChildByPath("bg.btnJiaSu"));
    // An id that is not in the list gets no finger, even while the stoves are busy.
    auto unknown = kitchen(fw::EventArgs::of(4242));
    EXPECT_EQ(unknown->finger(), nullptr);
}

}  // namespace
