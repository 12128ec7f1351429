// The orders: the list, the order in progress, the submission and the record.
#include "FarmFixture.h"
#include "app/manager/DataEvents.h"
#include "app/manager/PopupRequestEvents.h"

namespace {

using eng::Json;

// Follows an order from loading to payment. readData() asks for two things, the order list and the
// finished level, and the order after that level is in progress. drawOrder() checks the warehouse
// and sends a claim; a paid reply takes the ingredients, raises the level, stores it and opens a
// popup whose closing fires the refresh events. The tests play the server by answering the
// recorded requests by hand, so they choose the order and kind of the replies.
class OrdersTest : public fwtest::FarmFixture {
  protected:
    static Json row(int level, double award, Json foods) {
        return {{"level", level}, {"award", award}, {"foods", std::move(foods)}};
    }
    // Loads the list and the finished level as the login does.
    void load(const Json& rows, int finished) {
        // The reset drops the list and level of an earlier load, so that a test can load twice.
        orders().reset();
        orders().readData();
        answerResource("orders.json", fwtest::storedReply(rows));
        answerDownload("order", fwtest::storedReply({{"finishLevel", finished}}));
    }
    static Json chain(int levels) {
        Json rows = Json::array();
        for (int lv = 1; lv <= levels; ++lv) {
            // Order n asks for n of food 1001 and pays 1000 * n. The second ingredient, {0, 0}, is
            // a filler that the stock check has to pass over.
            rows.push_back(
                row(lv, 1000 * lv, {{{"id", 1001}, {"num", lv}}, {{"id", 0}, {"num", 0}}}));
        }
        return rows;
    }
    std::vector<int> statesOf() {
        std::vector<int> s;
        const auto config = orders().getOrderConfig();
        // value() throws without a list, so load() has to come first. The local keeps the list
        // alive for the whole loop.
        for (const auto& r : config.value()) s.push_back(r.state);
        return s;
    }
};

TEST_F(OrdersTest, TheListIsSortedAndTheOrderAfterTheFinishedLevelIsInProgress) {
    EXPECT_FALSE(orders().getOrderConfig());
    EXPECT_EQ(orders().getTotalValue(), 0);
    // The rows come unsorted, and two are unusable: a string and a row without a level. Both are
    // dropped, so the total is 30 + 10 + 20 = 60 and the stray award of 5 is not counted.
    load(Json::array({row(3, 30, Json::array()), row(1, 10, Json::array()),
                      row(2, 20, Json::array()), Json("no row"), Json{{"award", 5}}}),
         0);
    EXPECT_EQ(statesOf(), (std::vector<int>{1, -1, -1}));
    EXPECT_EQ(orders().getCurLevel(), 1);
    EXPECT_EQ(orders().getCurIndex(), 1);
    EXPECT_EQ(orders().getNextOrder()->level, 2);
    EXPECT_EQ(orders().getTotalValue(), 60);

    load(chain(31), 4);
    EXPECT_EQ(orders().getCurLevel(), 5);
    // The states are 0 for a finished order, 1 for the one in progress and -1 for a later one.
    // With level 4 finished, entry 3 is level 4 and entry 5 is level 6.
    EXPECT_EQ(statesOf()[3], 0);
    EXPECT_EQ(statesOf()[5], -1);
    // The total covers finished orders too: 1000 * (1 + ... + 31) = 496000.
    EXPECT_EQ(orders().getTotalValue(), 1000 * 31 * 32 / 2);
}

TEST_F(OrdersTest, PastTheLastOrderNothingIsInProgressAndNothingIsSent) {
    load(chain(3), 3);
    EXPECT_EQ(orders().getCurOrder(), nullptr);
    EXPECT_FALSE(orders().getCurLevel());
    EXPECT_FALSE(orders().getCurIndex());
    // The missing order shows up differently in the getters: a null pointer, an empty level and
    // index, and -1 for the needed food. Callers must check for the form they use.
    EXPECT_EQ(orders().getCurNeedFood(), -1);
    EXPECT_FALSE(orders().checkCanDraw());
    orders().drawOrder();
    EXPECT_TRUE(sentOf("order_get_red").empty());
}

TEST_F(OrdersTest, TheWarehouseDecidesWhatIsMissing) {
    ware().readData();
    answerDownload("ware", fwtest::absentReply());
    load(Json::array({row(
             1, 10,
             {{{"id", 0}, {"num", 0}}, {{"id", 1006}, {"num", 2}}, {{"id", 1001}, {"num", 3}}})}),
         0);
    // The ingredients are searched in list order, and the first one short is named. The stock is
    // empty, so 1006 comes before 1001, and the leading {0, 0} is not mistaken for a shortage.
    EXPECT_EQ(orders().getCurNeedFood(), 1006);
    EXPECT_EQ(orders().checkCanDraw(), false);
    ware().addFoodCount(1006, 2);
    EXPECT_EQ(orders().getCurNeedFood(), 1001);
    ware().addFoodCount(1001, 3);
    // Nothing short: the first ingredient, and the entry {0, 0} never blocks.
    EXPECT_EQ(orders().getCurNeedFood(), 1006);
    EXPECT_EQ(orders().checkCanDraw(), true);
}

TEST_F(OrdersTest, ASubmissionIsSentOnceAndAFailureKeepsTheOrder) {
    ware().readData();
    answerDownload("ware", fwtest::absentReply());
    load(chain(3), 0);
    orders().drawOrder();
    EXPECT_TRUE(sentOf("order_get_red").empty());  // one wheat short
    ware().addFoodCount(1001, 1);
    orders().drawOrder();
    // A second claim for the same level must not go out before the first is answered, or one order
    // could be claimed twice.
    orders().drawOrder();  // the order board again, while the reply is awaited
    ASSERT_EQ(sentOf("order_get_red").size(), 1u);
    EXPECT_EQ(sent.back().group, "eTask_msg");
    EXPECT_EQ(sent.back().request, Json({{"level", 1}, {"source", fw::EC_Source::order}}));

    sent.back().done(fwtest::errorReply(13));
    EXPECT_EQ(toasts.back(), fw::cmd::err(13));
    // An error reply ends the waiting, so the player can try again. This second claim is answered
    // with a lost connection to cover the other kind of failure.
    orders().drawOrder();
    sentOf("order_get_red").back().done(fwtest::failedReply());
    EXPECT_EQ(toasts.back(), "网络连接失败，请重试！");
    EXPECT_EQ(orders().getFinishLevel(), 0);
    // The ingredients are taken after the server has paid and not when the claim is sent, so a
    // failed claim needs nothing given back.
    EXPECT_EQ(ware().getFoodCount(1001), 1);
    EXPECT_TRUE(uploadsOf("order").empty());
    EXPECT_TRUE(popups.empty());
}

TEST_F(OrdersTest, ASubmittedOrderPaysFliesItsAwardAndMovesOn) {
    ware().readData();
    answerDownload("ware", fwtest::absentReply());
    load(chain(3), 0);
    listen(fw::kRefreshOrderLevel, fw::kRefreshOrderList, fw::kFlightAction, fw::kOpenRed);
    ware().addFoodCount(1001, 5);
    orders().drawOrder();
    // The reply says 3000 while the list says 1000 for level 1. The popup and the flight below
    // show 3000, so the server's amount counts.
    sentOf("order_get_red").back().done(fwtest::dataReply({{"award", 3000}}));

    EXPECT_EQ(orders().getFinishLevel(), 1);
    EXPECT_EQ(uploadsOf("order").back(), Json({{"finishLevel", 1}}));
    // Level 1 uses one wheat of the five.
    EXPECT_EQ(ware().getFoodCount(1001), 4);
    EXPECT_EQ(longTasks, (std::vector<std::pair<int, int>>{{1, 2}}));
    EXPECT_EQ(orders().getCurLevel(), 2);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].level, 1);
    EXPECT_EQ(popups[0].award, 3000);
    EXPECT_TRUE(events.empty());  // the popup is still open

    closePopup();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].name, "refreshOrderLevel");
    EXPECT_EQ(events[1].name, "refreshOrderList");
    EXPECT_EQ(events[2].name, "FlightAction");
    const auto* items = lastArgs.get<fw::FlyAwardList>(0);
    // The first order hands its award to the FlightAction event along with a function to run
    // afterwards. Calling that function fires openRed, so whoever handles the event has to call it
    // for the withdrawal to open.
    const auto* then = lastArgs.get<std::function<void()>>(1);
    ASSERT_TRUE(items && then);
    ASSERT_EQ(items->size(), 1u);
    EXPECT_EQ((*items)[0].uiType, fw::EC_wPoskey::red);
    EXPECT_EQ((*items)[0].count, 3000);
    (*then)();
    EXPECT_EQ(events.back().name, "openRed");
    EXPECT_TRUE(flown.empty());

    // The second order's award is credited and flown at once, with no guided withdrawal.
    events.clear();
    ware().addFoodCount(1001, 2);
    orders().drawOrder();
    sentOf("order_get_red").back().done(fwtest::dataReply({{"award", 2000}}));
    closePopup();
    ASSERT_EQ(flown.size(), 1u);
    EXPECT_EQ(flown[0].count, 2000);
    // Just the two refresh events: from the second order on the award goes through the fly link,
    // and FlightAction is not fired.
    EXPECT_EQ(events.size(), 2u);
}

// A lost read would leave the level at 0; the next submission must not store 1 over it.
TEST_F(OrdersTest, AfterAFailedReadTheStoredLevelIsNeverOverwritten) {
    ware().readData();
    answerDownload("ware", fwtest::absentReply());
    orders().reset();
    bool done = false;
    orders().readData([&] { done = true; });
    // A failed read still counts as answered, so the login can go on, but it bars later uploads of
    // the level.
    answerDownload("order", fwtest::failedReply());
    EXPECT_FALSE(done);  // the list has not answered yet
    answerResource("orders.json", fwtest::storedReply(chain(2)));
    EXPECT_TRUE(done);
    EXPECT_EQ(orders().getCurLevel(), 1);

    ware().addFoodCount(1001, 1);
    orders().drawOrder();
    sentOf("order_get_red").back().done(fwtest::dataReply({{"award", 10}}));
    // Play continues in memory from level 0 to 1, while the server's unknown, perhaps higher,
    // level is left alone.
    EXPECT_EQ(orders().getFinishLevel(), 1);
    EXPECT_TRUE(uploadsOf("order").empty());
}

TEST_F(OrdersTest, AMissingOrDamagedListLeavesNoOrders) {
    for (const fw::NetReply& reply :
         {fwtest::absentReply(), fwtest::failedReply(), fwtest::storedReply({{"level", 1}})}) {
        orders().reset();
        orders().readData();
        answerResource("orders.json", reply);
        answerDownload("order", fwtest::absentReply());
        EXPECT_FALSE(orders().getOrderConfig());
        EXPECT_FALSE(orders().getCurOrder());
    }
}

}  // namespace
