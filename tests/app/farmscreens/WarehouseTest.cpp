// The warehouse's goods grid and the sale popup.
#include "ScreensFixture.h"
#include "app/lobby/popui/SoldView.h"
#include "app/lobby/popui/WarehouseView.h"
#include "app/manager/AdsEvents.h"
#include "engine/ui/Widget.h"

namespace {

using eng::Json;
using fwtest::ScreensFixture;

// Checks the warehouse grid and the popup that sells one ingredient from it. Stock is changed
// through the fixture, and open views are expected to follow at once, the grid by rebuilding and
// the popup by limiting its count. A plain sale pays immediately; a doubled one first plays a
// video and sells only when report() delivers the server's answer for the popup's own role. Most
// tests call the popup's handlers directly, while one goes through a real touch on a grid slot.
class Warehouse : public ScreensFixture {
  protected:
    std::shared_ptr<fw::SoldView> sale(int id, fw::farmvideo::Player video = {}) {
        auto view = open<fw::SoldView>(fw::SoldView::kPath, fw::EventArgs::of(1, id));
        // Without a player the view keeps the one it was created with.
        if (video) view->video = std::move(video);
        return view;
    }
    // A video that plays, then the server's report of it for the role.
    fw::farmvideo::Player playing(bool played) {
        return [this, played](int role, std::function<void(bool)> done) {
            roles.push_back(role);
            done(played);
        };
    }
    static void report(int role, const fw::NetReply& reply) {
        fw::G::app().notify(fw::kWatchGuangGao, reply,
                            std::make_shared<Json>(Json{{"uiType", role}}));
    }
    // A missing node or one that is not a widget counts as disabled, so a wrong path can't pass a
    // check for an enabled button.
    static bool enabled(fw::ViewBase& v, const std::string& path) {
        auto* w = dynamic_cast<eng::Widget*>(v.getResourceNode()->getChildByPath(path));
        return w && w->isEnabled();
    }
    std::vector<int> roles;
};

TEST_F(Warehouse, TheGridShowsWhatIsInStockFiveToARow) {
    auto empty = open<fw::WarehouseView>(fw::WarehouseView::kPath);
    EXPECT_TRUE(shown(empty->getResourceNode(), "bg.wareHint"));
    EXPECT_EQ(empty->gridRows(), 0u);

    // Seven goods fill one row of five and two slots of the next. 1003 has 1500 in stock to reach
    // the 999 limit of the label, and 1008 is set to 0 to show that it gets no slot.
    for (int id = 1001; id <= 1007; ++id) stock(id, id == 1003 ? 1500 : 2);
    stock(1008, 0);
    auto view = open<fw::WarehouseView>(fw::WarehouseView::kPath);
    EXPECT_FALSE(shown(view->getResourceNode(), "bg.wareHint"));
    ASSERT_EQ(view->gridRows(), 2u);
    eng::Node* first = view->gridRow(0);
    eng::Node* second = view->gridRow(1);
    EXPECT_EQ(textAt(first, "item1.touch.name"), "小麦");
    EXPECT_EQ(textAt(first, "item3.touch.num"), "x999");
    EXPECT_TRUE(shown(second, "item2"));
    EXPECT_FALSE(shown(second, "item3"));
    // The slot's tag carries the ingredient id; 1007 is the seventh good, so it sits in the second
    // slot of the second row.
    EXPECT_EQ(second->getChildByPath("item2.touch")->getTag(), 1007);

    // A change of stock rebuilds the grid; the empty warehouse shows its hint again.
    for (int id = 1001; id <= 1007; ++id) stock(id, 0);
    EXPECT_EQ(view->gridRows(), 0u);
    EXPECT_TRUE(shown(view->getResourceNode(), "bg.wareHint"));
}

TEST_F(Warehouse, ASlotOpensTheSaleOfItsIngredient) {
    stock(1002, 4);
    auto view = open<fw::WarehouseView>(fw::WarehouseView::kPath);
    env.runFor(0.5f);
    tap(view->gridRow(0), "item1.touch");
    ASSERT_EQ(poppedOf<fw::SoldView>().size(), 1u);
    fw::SoldView* sold = poppedOf<fw::SoldView>()[0];
    EXPECT_EQ(textAt(sold->getResourceNode(), "bg.name"), "玉米");
    EXPECT_EQ(textAt(sold->getResourceNode(), "bg.stockText"), "库存4");
    // The popup starts with a count of 1, so 80 is the price of a single corn, not of the 4 in
    // stock.
    EXPECT_EQ(sold->value(), 80);
}

TEST_F(Warehouse, TheChosenCountStaysBetweenOneAndTheStock) {
    stock(1001, 3);
    auto view = sale(1001);
    view->onSub();
    EXPECT_EQ(view->count(), 1);
    // Five presses from 1 would give 6, but the count stops at the stock of 3. At 60 each, that is
    // worth 180.
    for (int i = 0; i < 5; ++i) view->onAdd();
    EXPECT_EQ(view->count(), 3);
    EXPECT_EQ(textAt(view->getResourceNode(), "bg.countText"), "3");
    EXPECT_EQ(textAt(view->getResourceNode(), "bg.valueText"), "180");
    EXPECT_EQ(textAt(view->getResourceNode(), "bg.btnAdv.restText"), "999")
        << "no limit configured";
}

TEST_F(Warehouse, ASaleTakesTheGoodsAndPaysTheirPriceOnceDoubledByAVideo) {
    for (bool doubled : {false, true}) {
        stock(1001, 5);
        // Coins carry over from the first round to the second, so each round measures its own
        // gain.
        const double before = base().getGoldCoin();
        auto view = sale(1001, playing(true));
        view->onAdd();
        view->onAdd();
        if (doubled) {
            // The player answers at once, yet nothing is sold: the goods leave only with the
            // report for this popup's role, and the sell button is off until then.
            view->onAdv();
            EXPECT_FALSE(enabled(*view, "bg.btnSold"));
            EXPECT_EQ(ware().getFoodCount(1001), 5) << "nothing sold before the report";
            report(99, fwtest::dataReply({{"award", Json::object()}}));
            EXPECT_EQ(ware().getFoodCount(1001), 5) << "another screen's video";
            report(fw::SoldView::kVideoRole, fwtest::dataReply({{"award", Json::object()}}));
        } else {
            view->onSold();
        }
        view->onSold();  // a second tap while it closes sells nothing more
        EXPECT_EQ(ware().getFoodCount(1001), 2);
        // Three sold at 60 make 180, or 360 doubled. Another sale from the second tap would show
        // up both here and in the remaining stock of 2.
        EXPECT_EQ(base().getGoldCoin() - before, doubled ? 360 : 180);
        env.runFor(0.5f);
        EXPECT_EQ(view->getParent(), nullptr);
    }
    // Both rounds together start a single video, the one for the doubled sale.
    EXPECT_EQ(roles, std::vector<int>{fw::SoldView::kVideoRole});
}

TEST_F(Warehouse, AStockTakenMeanwhileSellsNothing) {
    stock(1001, 2);
    const double before = base().getGoldCoin();
    auto view = sale(1001);
    stock(1001, 0);
    // The minimum of one gives way when the stock is gone: the count falls to 0. Selling then pays
    // nothing but still closes the popup.
    EXPECT_EQ(view->count(), 0);
    EXPECT_EQ(textAt(view->getResourceNode(), "bg.valueText"), "0");
    view->onSold();
    EXPECT_EQ(base().getGoldCoin(), before);
    env.runFor(0.5f);
    EXPECT_EQ(view->getParent(), nullptr);
}

TEST_F(Warehouse, RefusedAndFailedVideosSellNothingAndEnableTheButtonsAgain) {
    stock(1001, 2);
    // Three of three videos are used up, so no double is left and the button shows a toast without
    // starting the player.
    base().LimitAdvConfig = Json{{"13", 3}};
    base().advWatchNumConfig = Json{{"13", 3}};
    auto spent = sale(1001, playing(true));
    EXPECT_EQ(spent->restDoubles(), 0);
    spent->onAdv();
    EXPECT_TRUE(roles.empty());
    EXPECT_EQ(fwtest::toastTexts().back(), fw::SoldView::kNoDoubleLeft);

    // One of three is used, so the video may start again. The player reports that it didn't play,
    // and both buttons come back without waiting for a server report.
    base().advWatchNumConfig = Json{{"13", 1}};
    auto refused = sale(1001, playing(false));
    refused->onAdv();
    EXPECT_TRUE(enabled(*refused, "bg.btnSold"));
    EXPECT_TRUE(enabled(*refused, "bg.btnAdv"));

    auto failed = sale(1001, playing(true));
    failed->onAdv();
    fw::NetReply error;
    // Here the video plays but the server's report carries an error. The goods stay, the button is
    // enabled again and the popup remains open for another try.
    error.err = Json{{"code", 1}};
    report(fw::SoldView::kVideoRole, error);
    EXPECT_TRUE(enabled(*failed, "bg.btnAdv"));
    EXPECT_EQ(ware().getFoodCount(1001), 2);
    EXPECT_NE(failed->getParent(), nullptr);
}

}  // namespace
