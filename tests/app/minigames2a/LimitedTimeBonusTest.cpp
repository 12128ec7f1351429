// The limited-time dividend fruits in the lobby over loopback: the value grown by the
// seconds left, China time on any device, ripe and maturing rows, a claim sent once and paid
// once into the estate wallet, the countdown's timer, the fruits across the day change, and
// the record's pages one at a time until a short one.
#include <cstdlib>

#include "app/lobby/popui/CongratulationsView.h"
#include "app/lobby/popui/LimitedTimeBonusLayer.h"
#include "app/lobby/popui/LimitedTimeBonusRecordLayer.h"
#include "app/manager/ManorDataMgr.h"
#include "app/minigames/MiniGameFixture.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "standin/world/LimitFruits.h"
#include "standin/world/Progress.h"

namespace minigametest {
namespace {

using fw::LimitedTimeBonusLayer;
using fw::LimitedTimeBonusRecordLayer;
using Fruit = LimitedTimeBonusLayer::Fruit;
using standin::world::Currency;

// The grown value is the full amount less the share still to grow, and that share is rounded up.
// With 100 fen over 600 seconds, 599 seconds left leaves 99.83 to grow, taken as 100, so 0 is
// shown; 1 second left leaves 0.17, taken as 1, so 99. More seconds left than the fruit needs, as
// with 700, gives 0 and not a negative value.
TEST(DividendGrowth, TheShareStillToGrowIsRoundedUpToAWholeFen) {
    const Fruit fruit{1, 0, 600, 0, 100};
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {599, 0}, {300, 50}, {1, 99}, {0, 100}, {700, 0}};
    for (auto [left, fen] : cases) EXPECT_EQ(LimitedTimeBonusLayer::grownFen(fruit, left), fen);
    EXPECT_EQ(LimitedTimeBonusLayer::yuanOfFen(99), "0.99元");
    // No maturing time: ripe, never a division by it.
    EXPECT_EQ(LimitedTimeBonusLayer::grownFen({1, 0, 0, 0, 100}, 10), 100);
    // A clock far past the ripening time also gives 0, not a negative count.
    EXPECT_EQ(LimitedTimeBonusLayer::secondsLeft({1, 0, 0, 0, 100}, 1e9), 0);
}

TEST(DividendTimes, ReadAsChinaTimeWhateverTheDevicesZone) {
    // The value is copied into a string before setenv runs, because the pointer from getenv may no
    // longer be valid once the environment changes.
    const char* was = std::getenv("TZ");
    const std::string saved = was ? was : "";
    // New York was five hours behind UTC at the epoch, so code that used the device's zone would
    // give 1969/12/31 19:00:00 here. tzset makes the C library read the changed variable.
    setenv("TZ", "America/New_York", 1);
    tzset();
    EXPECT_EQ(LimitedTimeBonusLayer::chinaTime(0), "1970/01/01 08:00:00");
    // 57,661 seconds plus the eight hours of China time make 86,461, which is one day and 61
    // seconds: the date must roll over too.
    EXPECT_EQ(LimitedTimeBonusLayer::chinaTime(16 * 3600 + 61), "1970/01/02 00:01:01");
    // An unset TZ and an empty one mean different things to the C library, so the unset case is
    // restored by removing the variable. Tests that run later in this process then see the zone
    // they started with.
    if (was) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

class Dividends : public MiniGameFixture {
  protected:
    // The player's fruits and claims, as the stand-in keeps them, in place of its own.
    void putFruits(const eng::Json& state) {
        namespace fruits = standin::world::limitfruits;
        // The old rows are removed and the new ones written in one transaction, so no request can
        // be answered from a half-replaced list.
        server.world().transact([&](standin::world::Tx& tx) {
            standin::world::progress::claim(tx, uid, fruits::kGiven);
            tx.exec("DELETE FROM limit_fruits WHERE uid = ?", uid);
            for (const eng::Json& f : state["fruits"]) {
                fruits::give(
                    tx, uid,
                    {f["id"], f["type"], f["limit_time"], f["get_time"], f["redbag_count"]});
            }
            // A claim is written with 0 for its id and its get time. The "date" a test may put in
            // a claim is not read here.
            for (const eng::Json& k : state["claims"])
                fruits::claim(tx, uid, {0, k["fruit_type"], k["limit_time"], 0, k["count"]});
        });
    }
    // The manager's server time includes a zone offset, which is taken off so that get_time is on
    // the clock the fruits are stored in.
    double now() { return base().getServerTime() - fw::BaseDataMgr::kServerTimeZone; }
    // The argument ago is how many seconds before now the fruit started to grow. It is ripe when
    // ago has reached limit: 7200 against 3600 is ripe, while 300 against 600 has 300 seconds
    // left. The stamp is fixed when this is called, so later clock movement ages the fruit.
    eng::Json fruit(int id, int type, std::int64_t limit, std::int64_t ago, std::int64_t fen) {
        return {{"id", id},
                {"type", type},
                {"limit_time", limit},
                {"get_time", static_cast<std::int64_t>(now()) - ago},
                {"redbag_count", fen}};
    }
    // The wait ends when the row count matches, but its result is not checked here; a caller that
    // depends on the rows has to assert on them.
    LimitedTimeBonusLayer* open(std::size_t rows) {
        auto* v = openInLobby<LimitedTimeBonusLayer>(LimitedTimeBonusLayer::kPath);
        answered([v, rows] { return v->rows().size() == rows; });
        return v;
    }
    // The cast is unchecked, so name must be an existing child of the row that really is a Text.
    static std::string text(eng::Node* row, const char* name) {
        return static_cast<eng::Text*>(row->getChildByName(name))->getString();
    }
    static bool shown(eng::Node* row, const char* name) {
        return row->getChildByName(name)->isVisible();
    }
    double wallet() { return fw::G::MainGame().get<fw::ManorDataMgr>().getWalletMoney(); }
};

TEST_F(Dividends, RipeAndMaturingRowsAndAClaimPaidOnce) {
    putFruits({{"fruits",
                {fruit(1, 0, 3600, 7200, 100), fruit(0, 1, 60, 0, 50), fruit(2, 1, 600, 300, 200)}},
               {"claims", eng::Json::array()}});
    auto* v = open(2);  // the fruit of id 0 is no fruit
    ASSERT_EQ(v->rows().size(), 2u);
    // Rows are looked up by fruit id, not by their position in the list.
    eng::Node* ripe = v->rows().at(1).node;
    eng::Node* growing = v->rows().at(2).node;
    EXPECT_EQ(text(ripe, "Text_nameTime"), "万法奇异果(60分钟)");
    EXPECT_TRUE(shown(ripe, "Button_get"));
    EXPECT_TRUE(shown(ripe, "Text_getMoney"));
    EXPECT_FALSE(shown(ripe, "Text_updateTime"));
    EXPECT_EQ(text(growing, "Text_nameTime"), "天山雪莲果(10分钟)");
    EXPECT_FALSE(shown(growing, "Button_get"));
    EXPECT_TRUE(shown(growing, "Text_updateMoney"));
    // Of 600 seconds 300 have passed, so half of the 200 fen has grown: five minutes to go and
    // 1.00 yuan so far.
    EXPECT_EQ(text(growing, "Text_updateTime"), "00:05:00");
    EXPECT_EQ(text(growing, "Text_updateMoney"), "1.00元");
    EXPECT_TRUE(v->timerRunning());

    // The estate's record as the estate screen loaded it (over the web service).
    fw::G::MainGame().get<fw::ManorDataMgr>().baseData = eng::Json{{"manor_cash", 5000}};
    const std::int64_t serverBefore = serverBalance(Currency::ManorCash);
    const double walletBefore = wallet();
    v->onBtnGet(1);
    v->onBtnGet(1);  // in flight: not sent again
    v->onBtnGet(2);  // not ripe
    // The claimed row leaves when the reply comes, and the fruit still maturing is the one that
    // remains.
    answered([v] { return v->rows().size() == 1; });
    EXPECT_EQ(base().luckyFruitRedTip, 1);
    // The estate wallet counts in hundredths of a fen, so 100 fen are 10,000 units. A second claim
    // that got through would show here as 20,000.
    EXPECT_EQ(serverBalance(Currency::ManorCash), serverBefore + 10000);
    advance(1);
    auto* popup = find<fw::CongratulationsView>();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->awards().size(), 1u);
    EXPECT_EQ(popup->awards()[0].value, 10000);
    advance(3.5f);
    popup->onClose(nullptr);
    advance(2);
    // The client's wallet is compared after the popup has closed, and the server's balance is read
    // again to show that closing it pays nothing more.
    EXPECT_DOUBLE_EQ(wallet(), walletBefore + 10000);
    EXPECT_EQ(serverBalance(Currency::ManorCash), serverBefore + 10000);
}

TEST_F(Dividends, AClaimTheServerRefusesGivesTheButtonBack) {
    putFruits({{"fruits", {fruit(1, 0, 60, 600, 100)}}, {"claims", eng::Json::array()}});
    auto* v = open(1);
    auto* get = dynamic_cast<eng::Widget*>(v->rows().at(1).node->getChildByName("Button_get"));
    // The refusal is queued before the tap, as it replaces the answer to the next claim request.
    server.once("limit_fruit", "redbag", standin::game::script::error(0xa6));
    v->onBtnGet(1);
    // The button is off while the claim is in flight, which blocks a second tap. A refusal has to
    // turn it on again and keep the row, or the fruit could not be claimed until the screen was
    // reopened.
    EXPECT_FALSE(get->isTouchEnabled());
    answered([get] { return get->isTouchEnabled(); });
    EXPECT_TRUE(get->isTouchEnabled());
    EXPECT_EQ(v->rows().size(), 1u);
    EXPECT_FALSE(lastToast().empty());
    EXPECT_EQ(find<fw::CongratulationsView>(), nullptr);
}

TEST_F(Dividends, ATimerOverRipeFruitsStopsOnItsFirstTickAndAMaturingOneRipens) {
    putFruits({{"fruits", {fruit(1, 2, 60, 3600, 100)}}, {"claims", eng::Json::array()}});
    auto* v = open(1);
    // The timer starts without regard to whether anything is maturing. Its first tick, one second
    // later, finds no such fruit and stops it.
    EXPECT_TRUE(v->timerRunning());
    advance(1.1f);
    EXPECT_FALSE(v->timerRunning());
    v->onBtnClose();
    advance(1);

    // This fruit grows 300 fen in three seconds, one yuan a second. After 2.3 seconds two ticks
    // have passed and 2.00 yuan shows; at 3.1 seconds the third has made it ripe, and the timer
    // has nothing left to count.
    putFruits({{"fruits", {fruit(3, 3, 3, 0, 300)}}, {"claims", eng::Json::array()}});
    v = open(1);
    eng::Node* row = v->rows().at(3).node;
    EXPECT_EQ(text(row, "Text_updateMoney"), "0.00元");
    advance(2.3f);
    EXPECT_EQ(text(row, "Text_updateMoney"), "2.00元");
    advance(0.8f);
    EXPECT_TRUE(shown(row, "Button_get"));
    EXPECT_FALSE(v->timerRunning());
}

TEST_F(Dividends, AFruitMaturingOverTheDayChangeIsRipeTheNextDay) {
    putFruits({{"fruits", {fruit(5, 0, 86400, 3600, 500)}}, {"claims", eng::Json::array()}});
    auto* v = open(1);
    // The fruit is one hour into a day, so about 82,800 seconds remain; the bound leaves room for
    // the time that opening takes.
    EXPECT_GT(v->rows().at(5).surplusTime, 80000);
    v->onBtnClose();
    advance(1);
    // A whole day is more than the 82,800 seconds left, so the fruit is ripe when the screen is
    // opened again, and its remaining time reads 0.
    env.clock().advance(86400);
    advance(5);  // the day change's refresh
    v = open(1);
    EXPECT_EQ(v->rows().at(5).surplusTime, 0);
    v->onBtnGet(5);
    answered([v] { return v->rows().empty(); });
    EXPECT_TRUE(v->find("Panel_content.Text_emptyTips")->isVisible());
}

TEST_F(Dividends, TheRecordComesAPageAtATimeUntilAShortOne) {
    eng::Json claims = eng::Json::array();
    // 31 claims are one more than a page of 30. The counts rise from 100 to 130 fen, so the first
    // row tells the order: 1.30 yuan there means the last claim written is on top.
    for (int i = 0; i < 31; ++i)
        claims.push_back({{"fruit_type", 1}, {"limit_time", 90}, {"date", 0}, {"count", 100 + i}});
    putFruits({{"fruits", eng::Json::array()}, {"claims", claims}});
    auto* v = openInLobby<LimitedTimeBonusRecordLayer>(LimitedTimeBonusRecordLayer::kPath);
    answered([v] { return v->held() == 30; });
    // A full page does not prove that the record is over, so the end stays open until a page with
    // fewer rows arrives.
    EXPECT_FALSE(v->ended());
    auto* list = dynamic_cast<eng::ListView*>(v->find("Panel_content.ListView_record"));
    ASSERT_NE(list, nullptr);
    eng::Node* first = list->getItem(0);
    EXPECT_EQ(static_cast<eng::Text*>(first->getChildByName("Text_nameTime"))->getString(),
              "天山雪莲果(1分钟30秒)");
    EXPECT_EQ(static_cast<eng::Text*>(first->getChildByName("Text_money"))->getString(),
              "+1.30元");  // newest first
    list->jumpToBottom();
    v->onListView();
    EXPECT_TRUE(v->asking());
    v->onListView();  // one page at a time
    // The second page holds a single row, which marks the end. After that, reaching the bottom
    // sends no further request.
    answered([v] { return v->held() == 31; });
    EXPECT_TRUE(v->ended());
    list->jumpToBottom();
    v->onListView();
    EXPECT_FALSE(v->asking());
    // A count of 31 also shows that the repeated call during the first request did not append the
    // page twice.
    EXPECT_EQ(list->getItemCount(), 31u);
}

}  // namespace
}  // namespace minigametest
