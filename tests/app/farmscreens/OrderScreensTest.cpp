// The order board, the order detail, the list of all orders and the claim result.
#include "ScreensFixture.h"
#include "app/gameCenter/FarmEvents.h"
#include "app/lobby/popui/OrderBoardView.h"
#include "app/lobby/popui/OrderHintView.h"
#include "app/lobby/popui/OrderView.h"
#include "app/lobby/popui/allOrderView.h"
#include "app/manager/DataEvents.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/TableView.h"

namespace {

using eng::Json;
using fwtest::ScreensFixture;

// Supplies three orders and opens the board on them. The rows are only prepared here: each test
// loads them with the number of orders already finished, and the next one is then the current
// order.
class OrderScreens : public ScreensFixture {
  protected:
    // Order 1 asks for 8 wheat, 2 corn, 1 potato and 1 chicken (four counting entries and
    // one that does not count); orders 2 and 3 for some wheat.
    void SetUp() override {
        ScreensFixture::SetUp();
        // The entry with id 0 is the one that does not count. The awards are in ten-thousandths of
        // a yuan: 3000, 10000 and 1500 show as 0.3, 1 and 0.15.
        rows = Json::array(
            {order(1, 3000,
                   {need(1001, 8), need(0, 5), need(1002, 2), need(1003, 1), need(1004, 1)}),
             order(2, 10000, {need(1001, 2)}), order(3, 1500, {need(1001, 3)})});
    }
    std::shared_ptr<fw::OrderBoardView> board() {
        return open<fw::OrderBoardView>(fw::OrderBoardView::kPath);
    }
    Json rows;
};

TEST_F(OrderScreens, TheBoardShowsTheFirstThreeCountingEntriesWithCountsCappedAtTheNeed) {
    loadOrders(rows, 0);
    // More than the eight asked for, so the count shown must stop at 8 and the bar at 100 percent.
    stock(1001, 12);
    auto view = board();
    eng::Node* bg = view->getResourceNode()->getChildByName("bg");
    EXPECT_EQ(textAt(bg, "levelText"), "完成1级订单");
    EXPECT_EQ(textAt(bg, "btnRecv.recvText"), "获得0.3元");
    EXPECT_EQ(textAt(bg, "food1.name"), "小麦");
    EXPECT_EQ(textAt(bg, "food1.num"), "8");
    EXPECT_EQ(textAt(bg, "food1.need"), "/8");
    EXPECT_FLOAT_EQ(dynamic_cast<eng::LoadingBar*>(bg->getChildByPath("food1.bar"))->getPercent(),
                    100.f);
    // The second entry does not count: its slot stays hidden; the fourth entry is not shown.
    EXPECT_FALSE(shown(bg, "food2"));
    EXPECT_EQ(textAt(bg, "food3.name"), "玉米");
    EXPECT_EQ(textAt(bg, "food3.num"), "0");
    EXPECT_TRUE(sentOf("order_get_red").empty()) << "potato and chicken are still missing";

    // The detail lists every entry; the order is claimable only once all are held.
    view->onRecv();
    ASSERT_EQ(poppedOf<fw::OrderView>().size(), 1u);
    fw::OrderView* detail = poppedOf<fw::OrderView>()[0];
    // Row 4 is the fifth entry, which the board leaves out but the detail shows.
    ASSERT_NE(detail->rowNode(4), nullptr);
    EXPECT_EQ(textAt(detail->rowNode(0), "num"), "8");
    EXPECT_FALSE(shown(detail->rowNode(0), "btnPlant"));
    EXPECT_TRUE(shown(detail->rowNode(0), "done"));
    EXPECT_TRUE(shown(detail->rowNode(2), "btnPlant"));

    // The goods arrive one at a time and every change refreshes the open board. Only the last of
    // them completes the order, and the entry with id 0 must not hold it up.
    stock(1002, 2);
    stock(1003, 1);
    EXPECT_TRUE(sentOf("order_get_red").empty());
    stock(1004, 1);
    EXPECT_EQ(sentOf("order_get_red").size(), 1u);
}

TEST_F(OrderScreens, TheBoardClaimsAtOnceAndNeverTwiceForOneOrder) {
    loadOrders(rows, 0);
    // Everything order 1 needs is there before the board opens, so the claim has to go out with
    // the opening and not wait for a change of stock.
    for (int id : {1002, 1003, 1004}) stock(id, 5);
    stock(1001, 40);
    auto view = board();
    auto claims = sentOf("order_get_red");
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0].request["level"], 1);
    // A further delivery refreshes the board while the claim is still under way; without a mark
    // for the pending claim it would send another.
    stock(1001, 41);
    EXPECT_EQ(sentOf("order_get_red").size(), 1u) << "the claim awaits its reply";

    // The granted claim takes its goods out while the order still shows as current; the
    // stock left would cover it again, yet it is not sent a second time.
    grantClaim(3000);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].level, 1);
    // 41 held less the 8 of order 1 leaves 33.
    EXPECT_EQ(ware().getFoodCount(1001), 33);
    EXPECT_EQ(sentOf("order_get_red").size(), 1u);

    // When the result closes, the board redraws and claims the next order it holds.
    closePopup();
    // Asked for anew, as `claims` still holds the list from before the grant. Order 2 needs 2
    // wheat and 33 are left, so it can be claimed straight away.
    claims = sentOf("order_get_red");
    ASSERT_EQ(claims.size(), 2u);
    EXPECT_EQ(claims[1].request["level"], 2);
    EXPECT_EQ(textAt(view->getResourceNode(), "bg.levelText"), "完成2级订单");
    EXPECT_EQ(textAt(view->getResourceNode(), "bg.btnRecv.recvText"), "获得1元");
}

// With one order finished, order 2 is current and its two wheat are in stock, so the board claims
// on opening. The failure must leave level and goods alone and also lift the mark of the pending
// claim, or the next refresh would send nothing.
TEST_F(OrderScreens, AFailedClaimChangesNothingAndIsTriedAgainAtTheNextRefresh) {
    loadOrders(rows, 1);
    stock(1001, 2);
    auto view = board();
    ASSERT_EQ(sentOf("order_get_red").size(), 1u);
    sentOf("order_get_red")[0].done(fwtest::failedReply());
    EXPECT_EQ(toasts, (std::vector<std::string>{"网络连接失败，请重试！"}));
    EXPECT_EQ(orders().getFinishLevel(), 1);
    EXPECT_EQ(ware().getFoodCount(1001), 2);
    // Any change of stock serves as the refresh; the third wheat is not needed for the order.
    stock(1001, 3);
    EXPECT_EQ(sentOf("order_get_red").size(), 2u);
}

TEST_F(OrderScreens, PastTheLastOrderTheBoardHidesForGoodAndTheDetailShowsNoOrder) {
    // Two are finished, so order 3, the last, is current; its claim leaves none to follow.
    loadOrders(rows, 2);
    stock(1001, 3);
    auto view = board();
    grantClaim(1500);
    closePopup();
    EXPECT_FALSE(view->isVisible());
    // Shown again by force, so that the refresh below would be seen to hide it if the board still
    // reacted.
    view->setVisible(true);
    fw::G::app().notify(fw::kRefreshOrderLevel);
    EXPECT_TRUE(view->isVisible()) << "it does not show or hide itself again";

    // Level 7 lies beyond the three orders: the detail opens with its fallback texts and no rows,
    // while the total still sums up the finished ones, 0.3 + 1 + 0.15 = 1.45.
    auto detail = open<fw::OrderView>(fw::OrderView::kPath, fw::EventArgs::of(7));
    eng::Node* bg = detail->getResourceNode()->getChildByName("bg");
    EXPECT_EQ(textAt(bg, "levelText"), fw::OrderView::kNoOrder);
    EXPECT_EQ(textAt(bg, "awardText"), fw::OrderView::kNoAward);
    EXPECT_EQ(textAt(bg, "totalText"), "1.45");
    EXPECT_EQ(detail->rowNode(0), nullptr);

    auto all = open<fw::allOrderView>(fw::allOrderView::kPath);
    eng::Node* panel = all->getResourceNode()->getChildByPath("bg.orderPanel");
    EXPECT_EQ(textAt(panel, "levelText"), "");
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(shown(all->list()->rowNode(i), "done")) << i;
        EXPECT_FALSE(shown(all->list()->rowNode(i), "btnPlant")) << i;
    }
}

TEST_F(OrderScreens, TheDetailsPlantButtonLeavesForTheFarmAndClosesTheListToo) {
    loadOrders(rows, 0);
    stock(1001, 3);
    // Stands in for the farm: it notes the kind and id it is sent to. The subscription is stored
    // in `subs`, as it has to last until the button is tapped.
    subs.emplace_back(fw::G::app().on(fw::kGoPlant, [this](int kind, int id, bool, int) {
        events.push_back({"goPlant", Json::array({kind, id})});
    }));
    auto all = open<fw::allOrderView>(fw::allOrderView::kPath);
    env.runFor(0.5f);
    eng::Node* row = all->list()->rowNode(0);
    EXPECT_TRUE(shown(row, "btnPlant"));
    EXPECT_FALSE(shown(row, "btnRecv"));

    // Closed with its own button, the detail leaves the list open.
    tap(row, "btnPlant");
    ASSERT_EQ(poppedOf<fw::OrderView>().size(), 1u);
    poppedOf<fw::OrderView>()[0]->onClose();
    env.runFor(0.5f);
    EXPECT_NE(all->getParent(), nullptr);

    tap(row, "btnPlant");
    // The closed detail is still counted in this list, so the second one is found at index 1.
    ASSERT_EQ(poppedOf<fw::OrderView>().size(), 2u);
    fw::OrderView* detail = poppedOf<fw::OrderView>()[1];
    env.runFor(0.5f);
    // Row 2 is the corn, 1002; row 1 is the entry that does not count. Leaving for the farm takes
    // the detail and the list behind it away, unlike the plain close before.
    tap(detail->rowNode(2), "btnPlant");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].args, Json::array({2, 1002}));
    env.runFor(0.5f);
    EXPECT_EQ(detail->getParent(), nullptr);
    EXPECT_EQ(all->getParent(), nullptr);
}

TEST_F(OrderScreens, TheListStandsTheCurrentOrderAtTheTopAndMarksTheOthers) {
    Json many = Json::array();
    for (int lv = 1; lv <= 12; ++lv) many.push_back(order(lv, 1000, {need(1001, 1)}));
    // Four of twelve are finished, so level 5 is current and sits at row index 4.
    loadOrders(many, 4);
    auto all = open<fw::allOrderView>(fw::allOrderView::kPath);
    fw::OrderListPanel* list = all->list();
    eng::Node* panel = all->getResourceNode()->getChildByPath("bg.orderPanel");
    EXPECT_EQ(textAt(panel, "levelText"), "5");
    EXPECT_EQ(textAt(panel, "dayText"), "9");
    EXPECT_EQ(textAt(panel, "totalText"), "1.2");
    EXPECT_FALSE(shown(panel, "hintImg"));
    // The smallest offset shows the top of the list and each row scrolled past adds one row
    // height, so four rows above the current one give top + 4 * rowHeight.
    const float top = list->table()->minContainerOffset().y;
    EXPECT_FLOAT_EQ(list->table()->getContentOffset().y, top + 4 * list->rowHeight());

    eng::Node* current = list->rowNode(4);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(textAt(current, "levelText"), "5级订单");
    EXPECT_EQ(textAt(current, "awardText"), "0.1元");
    // The current row shows progress bars in place of names; the locked rows after it do the
    // opposite.
    EXPECT_FALSE(shown(current, "food1.name"));
    EXPECT_TRUE(shown(current, "food1.bar"));
    EXPECT_TRUE(shown(current, "btnPlant"));
    eng::Node* locked = list->rowNode(5);
    ASSERT_NE(locked, nullptr);
    EXPECT_TRUE(shown(locked, "lock"));
    EXPECT_TRUE(shown(locked, "food1.name"));
    EXPECT_FALSE(shown(locked, "food1.bar"));

    // A change of stock redraws the current row: now claimable from here.
    stock(1001, 1);
    EXPECT_FALSE(shown(list->rowNode(4), "btnPlant"));
    EXPECT_TRUE(shown(list->rowNode(4), "btnRecv"));
    all->onRecv();
    EXPECT_EQ(sentOf("order_get_red").size(), 1u);

    // Near the end the list scrolls only as far as it can.
    loadOrders(many, 11);
    fw::G::app().notify(fw::kRefreshOrderList);
    // Row 11 would need top + 11 * rowHeight, more than the table can scroll, so the offset ends
    // at its maximum.
    EXPECT_FLOAT_EQ(list->table()->getContentOffset().y, list->table()->maxContainerOffset().y);
}

// No orders are loaded at all: the hint takes the place of the rows, the figures read 0 and the
// level stays blank.
TEST_F(OrderScreens, WithoutOrdersTheListShowsItsHint) {
    auto all = open<fw::allOrderView>(fw::allOrderView::kPath);
    eng::Node* panel = all->getResourceNode()->getChildByPath("bg.orderPanel");
    EXPECT_TRUE(shown(panel, "hintImg"));
    EXPECT_EQ(textAt(panel, "dayText"), "0");
    EXPECT_EQ(textAt(panel, "totalText"), "0");
    EXPECT_EQ(textAt(panel, "levelText"), "");
    EXPECT_EQ(all->list()->rowCount(), 0u);
}

TEST_F(OrderScreens, TheResultNamesLevelAndAwardAndEitherButtonClosesItOnce) {
    // One pass for each button, with level 1 and then level 4, so that the voice counted at the
    // end can be told apart by level.
    for (bool sure : {true, false}) {
        int closed = 0;
        std::function<void()> done = [&closed] { ++closed; };
        auto hint = open<fw::OrderHintView>(fw::OrderHintView::kPath,
                                            fw::EventArgs::of(sure ? 1 : 4, 12345.0, done));
        eng::Node* bg = hint->getResourceNode()->getChildByName("bg");
        EXPECT_EQ(textAt(bg, "text1"), sure ? "恭喜您完成1级订单,奖励" : "恭喜您完成4级订单,奖励");
        // 12345 / 10000 = 1.2345, shown with two decimals.
        EXPECT_EQ(textAt(bg, "text2"), "1.23元");
        std::optional<bool> heard;
        // An absent value is noted as false, while `heard` itself stays empty if the callback is
        // never called. Closing must therefore really report, even where false is expected.
        hint->setClickCloseCallFunc([&heard](std::optional<bool> v) { heard = v.value_or(false); });
        sure ? hint->onSure() : hint->onClose();
        // The second press has to be ignored, or `closed` would reach 2.
        sure ? hint->onSure() : hint->onClose();
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(heard, sure);
    }
    // Two results were opened but the voice played once: it belongs to level 1 alone.
    EXPECT_EQ(soundsOf(fw::OrderHintView::kFirstOrderVoice), 1u);
}

}  // namespace
