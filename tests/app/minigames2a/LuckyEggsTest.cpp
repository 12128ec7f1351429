// The lucky eggs in the lobby over loopback: nothing to play before the first pool reply, a
// play's reveal egg by egg with its win offered once (also when the screen closes during
// it), its prize paid once by the stand-in and shown in the reward popup, the winners' record with
// its best row and names shown as typed, and the rules' rows.
#include "app/lobby/LobbyEvent.h"
#include "app/lobby/popui/CongratulationsView.h"
#include "app/lobby/popui/LuckSmashEggsExplain.h"
#include "app/lobby/popui/LuckSmashEggsRecord.h"
#include "app/lobby/popui/LuckSmashEggsView.h"
#include "app/manager/ActivityEvents.h"
#include "app/manager/LuckEggsDataMgr.h"
#include "app/minigames/MiniGameFixture.h"
#include "app/tools/Utilities.h"
#include "engine/ui/Text.h"
#include "engine/ui/Timeline.h"

namespace minigametest {
namespace {

using fw::LuckSmashEggsRecord;
using fw::LuckSmashEggsView;
using standin::world::Currency;

class LuckyEggs : public MiniGameFixture {
  protected:
    static fw::LuckEggsDataMgr& eggs() { return fw::G::MainGame().get<fw::LuckEggsDataMgr>(); }
    LuckSmashEggsView* open() {
        auto* v = openInLobby<LuckSmashEggsView>(LuckSmashEggsView::kPath);
        // The count of plays is 0 until the pool's reply, so a positive count is the sign that the
        // reply has arrived. The extra 1.2 seconds let the pool's figure settle; a test later
        // expects it to equal its target.
        answered([] { return eggs().getLastTimes() > 0; });
        advance(1.2f);
        return v;
    }
    static std::string text(eng::Node* n) { return static_cast<eng::Text*>(n)->getString(); }
    // The tests take a frame above 60 as a broken egg and one below 60 as an egg still waiting its
    // turn.
    static int frameOf(LuckSmashEggsView* v, int egg) {
        return eng::Timeline::of(*v->find(("egg" + std::to_string(egg)).c_str()))
            ->getCurrentFrame();
    }
    std::vector<std::string> heard;
    // Declared after heard on purpose of order: members are destroyed in reverse, so the
    // subscriptions go before the list their callback writes to.
    std::vector<fw::Subscription> subs;
    // Has to run before the play, since an event sent earlier would not be recorded.
    void listen() {
        fwtest::tapEach(
            subs, [this](const std::string& name, const fw::EventArgs&) { heard.push_back(name); },
            fw::kOpenSmashEggsAward);
    }
};

TEST_F(LuckyEggs, BeforeThePoolsFirstReplyNothingCanBePlayed) {
    // Dropping the info request leaves the screen in its state before any reply. It must be queued
    // before the screen opens and asks.
    server.once("laba", "info", standin::game::script::drop());
    auto* v = openInLobby<LuckSmashEggsView>(LuckSmashEggsView::kPath);
    advance(0.5f);
    EXPECT_EQ(text(v->find("lastTimes")), "剩余次数:0");
    EXPECT_FALSE(v->smashButton()->isTouchEnabled());
    EXPECT_EQ(v->smashButton()->getOpacity(), LuckSmashEggsView::kDimmed);
    EXPECT_TRUE(v->find("noWinner")->isVisible());
    EXPECT_FALSE(v->find("winner")->isVisible());
}

TEST_F(LuckyEggs, APlayRevealsTheEggsInTurnAndOffersItsWinOnce) {
    listen();
    auto* v = open();
    // Read before the play, because the play is already taken off the count by the time the reveal
    // begins.
    const int before = eggs().getLastTimes();
    EXPECT_TRUE(v->find("winner")->isVisible());
    EXPECT_EQ(v->poolShown(), v->poolTarget());
    EXPECT_EQ(text(v->find("pool")), fw::tools::splitScoreToStr(std::floor(eggs().getPoolScore())));
    v->onSmash();
    advance(0.6f);  // the video's report
    answered([v] { return v->busy(); });
    ASSERT_TRUE(v->busy());
    EXPECT_EQ(eggs().getLastTimes(), before - 1);
    EXPECT_FALSE(v->smashButton()->isTouchEnabled());
    // The icons of the three eggs are set when the reveal starts, before eggs 2 and 3 have broken.
    for (int egg = 1; egg <= 3; ++egg) EXPECT_FALSE(v->eggIcon(egg).empty()) << egg;
    // Egg 1 breaks at once, egg 2 after 1.3 s, egg 3 after 2.6 s.
    EXPECT_GT(frameOf(v, 1), 60);
    EXPECT_LT(frameOf(v, 2), 60);
    // These 1.4 seconds pass the mark of egg 2 at 1.3; the next 1.3 bring the total to 2.7, just
    // past egg 3 at 2.6. Each step also checks that the following egg has not started early.
    advance(1.4f);
    EXPECT_GT(frameOf(v, 2), 60);
    EXPECT_LT(frameOf(v, 3), 60);
    advance(1.3f);
    EXPECT_GT(frameOf(v, 3), 60);
    // The win must not be announced while the last egg is still breaking; the event is expected
    // once the screen is no longer busy.
    EXPECT_TRUE(heard.empty());
    advance(2.5f);
    EXPECT_FALSE(v->busy());
    EXPECT_EQ(heard, std::vector<std::string>{"openSmashEggsAward"});
    advance(3);
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(LuckyEggs, AScreenClosedDuringTheRevealStillOffersTheWinOnce) {
    listen();
    auto* v = open();
    v->onSmash();
    advance(0.6f);
    answered([v] { return v->busy(); });
    // Two seconds in, egg 2 has broken and egg 3 has not, so the screen closes in the middle of
    // the reveal. The offer must not depend on the screen living to the end, or the player would
    // not see a prize already paid.
    advance(2);
    v->onClose();
    advance(6);
    EXPECT_EQ(heard, std::vector<std::string>{"openSmashEggsAward"});
}

TEST_F(LuckyEggs, APlayOnLoopbackPaysItsPrizeOnceAndTheRewardPopupShowsIt) {
    auto* v = open();
    const std::int64_t before = serverBalance(Currency::RedPack);
    v->onSmash();
    advance(0.6f);
    answered([v] { return v->busy(); });
    const std::int64_t paid = serverBalance(Currency::RedPack) - before;
    ASSERT_GT(paid, 0) << "the test's seed wins a prize";
    fw::CongratulationsView* popup = nullptr;
    // Looks every tenth of a second for up to 8 seconds and stops at the first sight of the popup,
    // so the test does not rely on the reveal's exact length.
    for (int i = 0; i < 80 && !popup; ++i) {
        advance(0.1f);
        popup = find<fw::CongratulationsView>();
    }
    ASSERT_NE(popup, nullptr);
    double shown = 0;
    // A prize may be split into several awards of two categories, so it is their sum that has to
    // match what was paid.
    for (const auto& a : popup->awards()) {
        EXPECT_TRUE(a.category == fw::LobbyEvent::kCategoryBaoChi ||
                    a.category == fw::EC_DataType::red)
            << a.category;
        shown += a.value;
    }
    EXPECT_EQ(static_cast<std::int64_t>(shown), paid);
    popup->onClose(nullptr);
    advance(4);
    EXPECT_EQ(serverBalance(Currency::RedPack) - before, paid) << "credited once";
}

TEST(LuckyEggRecord, TheBestRowIsTheHighestAndTheEarlierOnATie) {
    using J = eng::Json;
    EXPECT_EQ(LuckSmashEggsRecord::bestRow(J::array()), std::nullopt);
    // The values 5, 9, 9 give index 1, counted from zero: an equal later row does not displace the
    // earlier one. An empty record has no best row and gives no index.
    EXPECT_EQ(
        LuckSmashEggsRecord::bestRow(J::array({{{"value", 5}}, {{"value", 9}}, {{"value", 9}}})),
        std::optional<std::size_t>(1));
}

TEST(LuckyEggRecord, ANicknameShowsAsTypedNeverAsMarkup) {
    // The name contains both a tag and a pair of braces, so it tests escaping as well as its use
    // in formatted text. The level 4 has to come out as its title and 12345 with a thousands
    // separator.
    const std::string markup = LuckSmashEggsRecord::detailMarkup(
        {{"name", "<link {}>x</link>"}, {"pro", 4}, {"value", 12345}});
    EXPECT_EQ(markup.find("<link"), std::string::npos);
    EXPECT_NE(markup.find("吉星高照"), std::string::npos);
    EXPECT_NE(markup.find("12,345"), std::string::npos);
}

TEST_F(LuckyEggs, TheRecordShowsItsBestRowOrSaysThereIsNone) {
    auto* r = openInLobby<LuckSmashEggsRecord>(LuckSmashEggsRecord::kPath);
    answered([r] { return r->find("best")->isVisible(); });
    EXPECT_FALSE(r->find("status")->isVisible());
    r->closeView();
    advance(1);

    server.once("laba", "log",
                standin::game::script::reply({{"item_count", 0}, {"item", eng::Json::array()}}));
    // The manager still holds the rows of the first opening. They are cleared so that the second
    // opening depends on the empty reply and not on what was kept.
    eggs().recordData = eng::Json::array();
    r = openInLobby<LuckSmashEggsRecord>(LuckSmashEggsRecord::kPath);
    answered([r] { return text(r->find("status")) == LuckSmashEggsRecord::kEmpty; });
    EXPECT_TRUE(r->find("status")->isVisible());
    EXPECT_FALSE(r->find("best")->isVisible());
}

TEST(LuckyEggRules, ThePrizeRowsFollowTheLevels) {
    const char* rows[] = {"5%红包池", "3%红包池", "2%红包池", "大量红包", "中量红包", "少量红包"};
    // Rows count from 1 and the array from 0, hence the shift by one.
    for (int row = 1; row <= 6; ++row)
        EXPECT_EQ(fw::LuckSmashEggsExplain::rowText(row), rows[row - 1]) << row;
}

}  // namespace
}  // namespace minigametest
