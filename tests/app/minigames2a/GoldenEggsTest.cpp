// The golden eggs in the lobby over loopback: the day's counters from the server, a smash
// paid once through the reward popup with every egg showing its own prize, a smash whose
// reply never comes, the taps refused without smashes or video slots, the extra smash of a
// watched video of the game's own role only, and the red dot it reports on closing.
#include <set>

#include "app/lobby/popui/CongratulationsView.h"
#include "app/lobby/popui/EggSmashLayer.h"
#include "app/manager/ActivityEvents.h"
#include "app/manager/AdsEvents.h"
#include "app/manager/DataEvents.h"
#include "app/manager/EggDataMgr.h"
#include "app/minigames/MiniGameFixture.h"
#include "app/public/Enumerations.h"
#include "engine/ui/Text.h"

namespace minigametest {
namespace {

using fw::EggSmashLayer;
using standin::world::Currency;

class GoldenEggs : public MiniGameFixture {
  protected:
    // Fetched anew on each call, and static, so that the waiting conditions can use it without
    // capturing anything.
    static fw::EggDataMgr& eggs() { return fw::G::MainGame().get<fw::EggDataMgr>(); }
    // Leaves the counters as they are, so a test that needs a certain day sets them before it
    // opens the screen.
    EggSmashLayer* open() {
        auto* v = openInLobby<EggSmashLayer>(EggSmashLayer::kPath);
        advance(0.5f);
        return v;
    }
    fw::CongratulationsView* prize() {
        // The stand-in answers in its own time: every reply first, then the screen's wait.
        answered([] {
            return fw::G::NetClient().waitingCount() == 0 && fw::G::NetClient().cachedCount() == 0;
        });
        // Up to 60 steps of 0.1 s, about six seconds, for the eggs to open and the popup to
        // follow. The result is null if it does not come.
        for (int i = 0; i < 60 && !find<fw::CongratulationsView>(); ++i) advance(0.1f);
        return find<fw::CongratulationsView>();
    }
    static std::string count(EggSmashLayer* v) {
        return static_cast<eng::Text*>(v->getResourceNode()->getChildByName("count"))->getString();
    }
    int toasts(const std::string& text) {
        int n = 0;
        for (const auto& t : fwtest::toastTexts()) n += t == text;
        return n;
    }
    // Shared by the two refresh tests. The flag picks the moment of the refresh: right after the
    // tap, or after the reply but before the popup.
    void refreshDuringTheLastSmash(bool beforeTheReply);
    void playedToday(std::int64_t n) {
        server.world().transact([&](standin::world::Tx& tx) {
            standin::world::progress::addToday(tx, standin::world::Owner::player(uid),
                                               "minigame.smash_eggs", n);
        });
    }
};

TEST(GoldenEggIcons, APrizeNumberPicksItsIcon) {
    // The index is the prize number plus one, held between 1 and 8: 6 gives 7, while 99 ends at 8
    // and -1 at 1. A number out of range therefore still finds a picture.
    const std::pair<int, int> cases[] = {{0, 1}, {6, 7}, {7, 8}, {99, 8}, {-1, 1}};
    for (auto [area, index] : cases) EXPECT_EQ(EggSmashLayer::iconIndex(area), index) << area;
    EXPECT_STREQ(EggSmashLayer::iconOf(0), "public/gongxi_shuidi.png");
    EXPECT_STREQ(EggSmashLayer::iconOf(12), "public/gongxi_hongbao.png");
}

TEST_F(GoldenEggs, TheDaysCountersComeFromTheServerAfterLoginAndTheDayChange) {
    EXPECT_EQ(eggs().getEggFreeCount(), 3);
    EXPECT_EQ(eggs().adv, (std::vector<int>{0, 0, 0, 0, 0, 0}));
    playedToday(4);  // three free smashes and one after a video
    // Raising the login event by hand makes the client fetch the day's counters again without a
    // real login.
    fw::G::app().notify(fw::kUserLoginData, eng::Json(true));
    answered([] { return eggs().getSmashEggCount() == 4; });
    EXPECT_EQ(eggs().adv, (std::vector<int>{0, 0, 0, 1, 0, 0}));
    // The numbers fit three free smashes plus the watched videos less the smashes played: 3 + 1 -
    // 4 = 0. The one watched video stands in the fourth place of adv, behind the three free
    // smashes.
    EXPECT_EQ(eggs().getEggFreeCount(), 0);
    EXPECT_EQ(eggs().getEggAdvStatus(), std::optional<bool>(true));
}

TEST_F(GoldenEggs, ASmashPaysItsAwardOnceAndEveryEggShowsADifferentPrize) {
    auto* v = open();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(count(v), "剩余次数:3");
    EXPECT_FALSE(v->shieldShown());
    EXPECT_FALSE(v->widget("btnRecord")->isVisible());
    // Taken before the smash on both sides. The server's balance is compared once the popup is up,
    // the client's two figures after it has closed.
    const std::int64_t serverBefore = serverBalance(Currency::RedPack);
    const double redBefore = base().getRedEnvelopes();
    const double coinsBefore = base().getGoldCoin();

    v->onBtnEgg(3);
    EXPECT_TRUE(v->busy());
    EXPECT_TRUE(v->shieldShown());
    EXPECT_FALSE(v->widget("btnClose")->isTouchEnabled());
    v->onBtnEgg(5);  // busy: ignored
    // Waits for the reply with the clock still, so that the 1.7 s after it are measured from the
    // answer and not from the tap.
    answered([] { return eggs().getSmashEggCount() == 1; });
    advance(1.7f);
    // A set drops duplicates, so eight entries prove that no two eggs show the same prize. An egg
    // without an icon would add an empty string, but two of them would already bring the number
    // below eight.
    std::set<std::string> icons;
    for (int n = 1; n <= EggSmashLayer::kEggs; ++n) {
        icons.insert(v->eggIcon(n));
        EXPECT_FALSE(v->egg(n)->isTouchEnabled()) << n;
    }
    EXPECT_EQ(icons.size(), 8u);
    // The egg that was tapped must show the prize the server named; the others are there for show.
    EXPECT_EQ(v->eggIcon(3), EggSmashLayer::iconOf(eggs().getareaData()));
    EXPECT_EQ(count(v), "剩余次数:2");

    auto* popup = prize();
    ASSERT_NE(popup, nullptr);
    double red = 0, coins = 0;
    // Sums the award by kind, with anything that is not a red envelope taken as coins. An award of
    // a single kind leaves the other sum at 0, and the checks below still hold.
    for (const auto& a : popup->awards()) {
        (a.category == fw::EC_DataType::red ? red : coins) += a.value;
    }
    EXPECT_EQ(serverBalance(Currency::RedPack), serverBefore + static_cast<std::int64_t>(red));
    advance(3.5f);
    popup->onClose(nullptr);
    // Gives the popup time to close and the screen time to put fresh eggs up, after which taps are
    // accepted again.
    advance(4);
    EXPECT_FALSE(v->busy());
    EXPECT_FALSE(v->shieldShown());
    EXPECT_TRUE(v->widget("btnClose")->isTouchEnabled());
    EXPECT_TRUE(v->egg(3)->isTouchEnabled());
    EXPECT_EQ(v->eggIcon(3), "");  // rocking again
    EXPECT_DOUBLE_EQ(base().getRedEnvelopes(), redBefore + red);
    EXPECT_DOUBLE_EQ(base().getGoldCoin(), coinsBefore + coins);
    // Checked again after the close, so that a second payment set off by the popup would show.
    EXPECT_EQ(serverBalance(Currency::RedPack), serverBefore + static_cast<std::int64_t>(red));
}

TEST_F(GoldenEggs, ASmashWhoseReplyNeverComesUnlocksWithNothingPaid) {
    auto* v = open();
    const std::int64_t serverBefore = serverBalance(Currency::RedPack);
    // Set before the tap, so that it is this smash whose reply is dropped.
    server.once("minigame", "smash_eggs", standin::game::script::drop());
    v->onBtnEgg(1);
    advance(6);  // the reply's time-out closes the connection; its close comes in its own time
    ASSERT_TRUE(answered([v] { return !v->busy(); }));
    EXPECT_FALSE(v->shieldShown());
    EXPECT_TRUE(v->widget("btnClose")->isTouchEnabled());
    EXPECT_EQ(find<fw::CongratulationsView>(), nullptr);
    // The client counts a smash when the reply arrives, so the lost one leaves the number at 0.
    EXPECT_EQ(eggs().getSmashEggCount(), 0);
    EXPECT_EQ(serverBalance(Currency::RedPack), serverBefore);
}

// The last smash of the day, with a login refresh of the day's counters before its reply or
// before its popup: the prize the server paid still shows, and the screen can be closed.
void GoldenEggs::refreshDuringTheLastSmash(bool beforeTheReply) {
    // Two smashes on the server and a refresh on the client leave exactly one, so the smash below
    // is the last of the day.
    playedToday(2);
    fw::G::app().notify(fw::kUserLoginData, eng::Json(true));
    ASSERT_TRUE(answered([] { return eggs().getSmashEggCount() == 2; }));
    auto* v = open();
    ASSERT_EQ(v->smashesLeft(), 1);
    const std::int64_t serverBefore = serverBalance(Currency::RedPack);
    v->onBtnEgg(1);
    // In this case the refresh has to fall between reply and popup: the count of 3 shows that the
    // reply is in, and half a second is still short of the popup. In the other case the refresh
    // follows the tap with no frame between them.
    if (!beforeTheReply) {
        ASSERT_TRUE(answered([] { return eggs().getSmashEggCount() == 3; }));
        advance(0.5f);
    }
    fw::G::app().notify(fw::kUserLoginData, eng::Json(true));
    auto* popup = prize();
    ASSERT_NE(popup, nullptr) << "the prize the server paid is shown";
    ASSERT_FALSE(popup->awards().empty());
    double red = 0;
    // Other kinds of award are left out, because the balance compared here is the one for red
    // envelopes.
    for (const auto& a : popup->awards()) red += a.category == fw::EC_DataType::red ? a.value : 0;
    EXPECT_EQ(serverBalance(Currency::RedPack), serverBefore + static_cast<std::int64_t>(red));
    EXPECT_EQ(v->smashesLeft(), 0);
    advance(3.5f);
    popup->onClose(nullptr);
    advance(4);
    EXPECT_FALSE(v->busy());
    EXPECT_FALSE(v->shieldShown());
    ASSERT_TRUE(v->widget("btnClose")->isTouchEnabled()) << "no smash left, and a way out";
    // A weak pointer, so that the test does not keep the screen alive itself. After the close the
    // screen may be freed or merely detached, and both count as closed; the raw pointer could not
    // be asked safely.
    std::weak_ptr<eng::Node> screen = v->weak_from_this();
    v->onBtnClose();
    advance(1);
    EXPECT_TRUE(screen.expired() || !screen.lock()->getParent()) << "closed";
}

TEST_F(GoldenEggs, ALoginRefreshBeforeTheSmashRepliesKeepsTheSmash) {
    refreshDuringTheLastSmash(true);
}

TEST_F(GoldenEggs, ALoginRefreshBeforeThePrizePopupKeepsThePrize) {
    refreshDuringTheLastSmash(false);
}

TEST_F(GoldenEggs, TapsWithoutSmashesOrVideoSlotsAreRefusedWithTheirToasts) {
    // The counters are set on the client directly: six smashes played and all three video places
    // used, so 3 + 3 - 6 leaves none.
    eggs().updateEggCount({{"count", 6}, {"adv", {0, 0, 0, 1, 1, 1}}});
    auto* v = open();
    EXPECT_EQ(count(v), "剩余次数:0");
    eng::Widget* video = v->widget("btnVideo");
    EXPECT_EQ(video->getOpacity(), EggSmashLayer::kDimmed);
    EXPECT_FALSE(video->isTouchEnabled());
    v->onBtnEgg(2);
    // The button is disabled, but the handler is called all the same, to show that it refuses by
    // itself and does not rely on the button's state.
    v->onBtnSmashegg();
    EXPECT_EQ(toasts(EggSmashLayer::kNoSmashes), 1);
    EXPECT_EQ(toasts(EggSmashLayer::kNoSlots), 1);
    // A refused tap must not lock the screen, since no reply would come to unlock it.
    EXPECT_FALSE(v->busy());
    EXPECT_FALSE(v->shieldShown());
}

TEST_F(GoldenEggs, AWatchedVideoOfTheGamesOwnRoleAddsOneSmash) {
    // The three free smashes are gone and no video has been watched, so 3 + 0 - 3 gives 0 and one
    // video should bring it to 1.
    eggs().updateEggCount({{"count", 3}, {"adv", {0, 0, 0, 0, 0, 0}}});
    auto* v = open();
    EXPECT_EQ(v->smashesLeft(), 0);
    // Another screen's video, with no role of its own: not the eggs'.
    auto other = std::make_shared<eng::Json>(eng::Json{{"tag", true}});
    fw::NetReply reply;
    // The reply looks like a success, so the lack of the eggs' role is what keeps it from adding a
    // smash.
    reply.code = 200;
    reply.data = eng::Json::object();
    fw::G::app().notify(fw::kWatchGuangGao, reply, other);
    EXPECT_EQ(eggs().getEggFreeCount(), 0);

    v->onBtnSmashegg();
    EXPECT_TRUE(v->shieldShown());
    advance(0.6f);  // the report goes out
    // Waits for the counter and not for the report event, since the counter is what the screen
    // reads its smashes from.
    answered([] { return eggs().getEggFreeCount() == 1; });
    EXPECT_EQ(eggs().adv, (std::vector<int>{0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(v->smashesLeft(), 1);
    // The shield put up by the tap is gone again and the button is back, as two of the three video
    // places are still free.
    EXPECT_FALSE(v->shieldShown());
    EXPECT_TRUE(v->widget("btnVideo")->isTouchEnabled());
}

TEST_F(GoldenEggs, ClosingReportsTheRedDotWhileSmashesAreLeft) {
    std::vector<std::pair<int, bool>> dots;
    fw::ScopedSubscription s = fw::G::app().on(
        fw::kRefreshLobbyRedTip, [&dots](int kind, bool on) { dots.emplace_back(kind, on); });
    // Two played leave one smash and a dot; three leave none and no dot, even though the video
    // places are all still free. The dot follows the smashes at hand, not those a video could add.
    for (int played : {2, 3}) {
        eggs().updateEggCount({{"count", played}, {"adv", {0, 0, 0, 0, 0, 0}}});
        open()->onBtnClose();
        advance(1);
    }
    const int kind = fw::EC_redType::xrhd;
    EXPECT_EQ(dots, (std::vector<std::pair<int, bool>>{{kind, true}, {kind, false}}));
}

}  // namespace
}  // namespace minigametest
