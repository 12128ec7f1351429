// The fruit market and its submit popup: the rows a record shows at and below collection
// level 9, the amount's stepper, the hint bubble, submits and claims against a fake server.
#include "ScreensFixture.h"
#include "app/lobby/popui/CongratulationsView.h"
#include "app/lobby/popui/FruitMarketLayer.h"
#include "app/lobby/popui/FruitMarketSubmitLayer.h"
#include "app/manager/DataEvents.h"
#include "app/manager/FruitEvents.h"
#include "app/network/cmd.h"
#include "app/public/Enumerations.h"
#include "app/tools/PopupAnimation.h"
#include "engine/ui/ImageView.h"

namespace {

using eng::Json;
using fw::FruitMarketLayer;
using fw::FruitMarketSubmitLayer;
using fw::MarketAmount;
using fwtest::ScreensFixture;

// One row of the record. A fruit id of 0 marks an empty row, and a finish count of 1 a row already
// settled.
Json task(int fruit, int all, int submitted, int finished) {
    return {{"fruit_id", fruit},
            {"all_count", all},
            {"submit_count", submitted},
            {"finish_count", finished}};
}

class Market : public ScreensFixture {
  protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        // Stands in for the server: each request is kept with its callback, and nothing is
        // answered until a test calls done. Group and command are copied into strings because the
        // views need not outlive the call.
        base().links().send = [this](std::string_view group, std::string_view cmd, const Json& req,
                                     fw::BaseDataMgr::ReplyFn done) {
            sent.push_back({std::string(group), std::string(cmd), req, std::move(done)});
            return 0;
        };
        listen(fw::kRefreshLobbyRedTip, fw::kFruitMarkSaleBack);
    }
    std::shared_ptr<FruitMarketLayer> market(int level, Json rows) {
        // Level and rows are set before the view opens, since it shows what it finds there. Null
        // rows make it ask the server.
        base().exp_bazaar = level;
        base().FruitMarkInfo = std::move(rows);
        auto view = open<FruitMarketLayer>(FruitMarketLayer::kPath);
        env.runFrames(1);
        return view;
    }
    // Returns copies, so a callback taken from the result works even after sent is cleared.
    std::vector<fwtest::Sent> sentTo(const std::string& group, const std::string& cmd) const {
        std::vector<fwtest::Sent> out;
        for (const auto& s : sent) {
            if (s.group == group && s.cmd == cmd) out.push_back(s);
        }
        return out;
    }
    // The popup is looked for among the market's direct children; null means the tap opened none.
    std::shared_ptr<FruitMarketSubmitLayer> submitPopup(FruitMarketLayer& view, int fruit) {
        view.onBtnSubmit(fruit);
        for (const auto& c : view.getChildren()) {
            if (auto p = std::dynamic_pointer_cast<FruitMarketSubmitLayer>(c)) return p;
        }
        return nullptr;
    }
    static std::string imageOf(eng::Node* root, const std::string& path) {
        auto* i = root ? dynamic_cast<eng::ImageView*>(root->getChildByPath(path)) : nullptr;
        // A missing node gives a text that matches no image, so the comparison fails instead of
        // the test crashing.
        return i ? i->getTextureFile() : "<none>";
    }
};

TEST(MarketRecord, ShowsTheDaysRowsWithAFruitWhateverTheRecordsShape) {
    const Json four = Json::array(
        {task(101, 300, 0, 0), task(0, 0, 0, 0), task(103, 300, 0, 0), task(104, 300, 0, 0)});
    // Four rows, one of them without a fruit, leave three.
    EXPECT_EQ(FruitMarketLayer::shownRows(four).size(), 3u);
    // A record may also be a list of two lists. Only the first is shown, so fruit 105 must not
    // appear.
    const Json pair = Json::array({Json::array({task(101, 300, 0, 0), task(102, 300, 0, 0)}),
                                   Json::array({task(105, 300, 0, 0)})});
    const Json shown = FruitMarketLayer::shownRows(pair);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1]["fruit_id"], 102);
    EXPECT_TRUE(FruitMarketLayer::shownRows(nullptr).empty());
}

TEST(MarketRecord, RulesByLevel) {
    // Level 1 reads the rules of level 2.
    EXPECT_EQ(FruitMarketLayer::rulesText(1), FruitMarketLayer::rulesText(2));
    EXPECT_NE(FruitMarketLayer::rulesText(2).find("1.已为您解锁2级征收任务。"), std::string::npos);
    // The text names the next level: at 5 it tells how level 6 is unlocked.
    EXPECT_NE(FruitMarketLayer::rulesText(5).find("3.拥有6级土地并且完成5级征收任务后可解锁6级"),
              std::string::npos);
    // rfind from position 0 returns 0 only if the text starts with these words.
    EXPECT_EQ(FruitMarketLayer::rulesText(9).rfind("1.征收任务每日凌晨刷新。", 0), 0u);
    // Ten hint lines at level 9 and two below it; the test of the hint's wrapping counts on the
    // ten.
    EXPECT_EQ(FruitMarketLayer::hintLines(9).size(), 10u);
    EXPECT_EQ(FruitMarketLayer::hintLines(8).size(), 2u);
}

TEST_F(Market, ButtonsStampAndTintFollowTheLevelAndTheRowsState) {
    // A row and its level, followed by which of the two buttons and the stamp must show, and the
    // amount text.
    struct Case {
        int level;
        Json row;
        bool get, submit, stamp;
        const char* amount;
    };
    // A full row can be claimed at level 9 but has no button at 8, where the whole day is settled
    // together. A partly filled row can be submitted to. A finished row is stamped and reads as
    // full even with 10 submitted, since the finish count wins.
    const Case cases[] = {
        {9, task(101, 300, 300, 0), true, false, false, "300kg/300kg"},
        {8, task(101, 300, 300, 0), false, false, false, "300kg/300kg"},
        {8, task(101, 300, 120, 0), false, true, false, "120kg/300kg"},
        {9, task(101, 300, 10, 1), false, false, true, "300kg/300kg"},
        {8, task(101, 300, 10, 1), false, false, true, "300kg/300kg"},
    };
    for (const Case& c : cases) {
        // Two empty rows fill up the record, and their slots must stay hidden.
        auto view = market(c.level, Json::array({c.row, task(0, 0, 0, 0), task(0, 0, 0, 0)}));
        eng::Node* row = view->slot(1);
        SCOPED_TRACE(c.row.dump() + " at " + std::to_string(c.level));
        EXPECT_TRUE(row->isVisible());
        EXPECT_FALSE(view->slot(2)->isVisible());
        EXPECT_EQ(shown(row, "btnGet"), c.get);
        EXPECT_EQ(shown(row, "btnSubmit"), c.submit);
        EXPECT_EQ(shown(row, "stamp"), c.stamp);
        EXPECT_EQ(textAt(row, "amount"), c.amount);
        EXPECT_EQ(textAt(row, "title"), "柿子树");
        if (c.stamp) {
            // The stamp has one image from level 9 on and another below.
            EXPECT_EQ(imageOf(row, "stamp"),
                      c.level >= 9 ? FruitMarketLayer::kStampAt9 : FruitMarketLayer::kStampBelow9);
            EXPECT_EQ(row->getChildByName("rowBg")->getColor(), (eng::Color3B{180, 180, 180}));
        }
        // Taken off before the next case opens its own market.
        view->removeFromParent();
    }
}

TEST_F(Market, AnAbsentRecordIsAskedForAndFillsOnArrival) {
    auto view = market(2, nullptr);
    // The record is asked for under "bazaar" even at level 2, although buying and settling below 9
    // go to "exp_bazaar".
    ASSERT_EQ(sentTo("bazaar", "info").size(), 1u);
    EXPECT_FALSE(view->slot(1)->isVisible());
    // The reply raises the level from 2 to 9 and brings the stock along: prop_count 40 becomes the
    // player's amount of fruit 102.
    sentTo("bazaar", "info")[0].done(
        fwtest::dataReply({{"exp_bazaar", 9},
                           {"list", Json::array({{{"fruit_id", 102},
                                                  {"all_count", 300},
                                                  {"submit_count", 5},
                                                  {"finish_count", 0},
                                                  {"prop_count", 40}}})}}));
    EXPECT_TRUE(view->slot(1)->isVisible());
    EXPECT_EQ(base().exp_bazaar, 9);
    EXPECT_EQ(base().getGoodsNum(102), 40);
    EXPECT_EQ(view->hintIndex(), 1);
}

TEST_F(Market, TheHintLineMovesOnEveryFiveSecondsAndWrapsAfterTheLast) {
    auto view = market(9, Json::array({task(101, 300, 0, 0)}));
    EXPECT_EQ(view->hintIndex(), 1);
    view->passTime(4);
    EXPECT_EQ(view->hintIndex(), 1);
    view->passTime(1);
    EXPECT_EQ(view->hintIndex(), 2);
    view->passTime(3);
    // With 3 s gone, the count starts anew, so the 4 s that follow show no new line although 7 s
    // have passed since the last timed one.
    view->onRules();  // shows the next at once and restarts the count
    EXPECT_EQ(view->hintIndex(), 3);
    view->passTime(4);
    EXPECT_EQ(view->hintIndex(), 3);
    for (int i = 0; i < 8; ++i) view->onRules();
    EXPECT_EQ(view->hintIndex(), 1);  // the eleventh line shown
}

TEST(MarketAmountStepper, MinusWrapsToTheCapPlusStopsThereAndMaxLowersIt) {
    // A stock of 40 and 25 still to submit. Until max() is called, the cap is the stock alone.
    MarketAmount a(40, 25);
    // From 0, minus goes round to the cap.
    a.minus();
    EXPECT_EQ(a.amount(), 40);  // the whole stock before max
    a.plus();
    EXPECT_EQ(a.amount(), 40);
    // Takes the smaller of stock and remainder, 25, and makes it the new cap, which the next plus
    // cannot pass.
    a.max();
    EXPECT_EQ(a.amount(), 25);
    a.plus();
    EXPECT_EQ(a.amount(), 25);
    a.minus();
    EXPECT_EQ(a.amount(), 24);
}

TEST(MarketAmountStepper, TypedValuesAboveStockOrRemainderOrNotDigitsAreIgnored) {
    struct Case {
        const char* text;
        bool taken;
        std::int64_t amount;
    };
    // 25 is exactly the remainder and is taken; 26 is refused although the stock is 40. An empty
    // text counts as 0. Signs, letters and numbers too long for the range are refused.
    const Case cases[] = {{"25", true, 25},         {"26", false, 7}, {"", true, 0},
                          {"12a", false, 7},        {"-3", false, 7}, {"99999999999", false, 7},
                          {"9999999999", false, 7}, {"0", true, 0}};
    for (const Case& c : cases) {
        MarketAmount a(40, 25);
        // Starts from 7, so a refused text shows as an unchanged 7.
        ASSERT_TRUE(a.typed("7"));
        EXPECT_EQ(a.typed(c.text), c.taken) << c.text;
        EXPECT_EQ(a.amount(), c.amount) << c.text;
    }
}

TEST_F(Market, ASubmitOfNothingIsRefusedHere) {
    auto view = market(8, Json::array({task(101, 300, 0, 0)}));
    base().setGoodsNum(101, 50);
    auto popup = submitPopup(*view, 101);
    ASSERT_TRUE(popup);
    // The popup opens at 0, so this submit stops at the toast and no request is sent.
    popup->onBtnSubmit();
    EXPECT_EQ(fwtest::toastTexts().back(), FruitMarketSubmitLayer::kZeroAmount);
    EXPECT_TRUE(sentTo("exp_bazaar", "buy").empty());
}

TEST_F(Market, ASubmitStoresTheReplyAndSetsTheCoinsOnlyWhenTold) {
    // A cur_gold of 0 leaves the 500 coins as they are; 12345 replaces them.
    for (const std::int64_t gold : {std::int64_t{0}, std::int64_t{12345}}) {
        sent.clear();
        base().goldCoin = 500;
        auto view = market(8, Json::array({task(101, 300, 0, 0)}));
        base().setGoodsNum(101, 50);
        auto popup = submitPopup(*view, 101);
        // The smaller of 50 in stock and 300 remaining, so 50 are submitted.
        popup->onBtnMax();
        popup->onBtnSubmit();
        auto buys = sentTo("exp_bazaar", "buy");
        ASSERT_EQ(buys.size(), 1u);
        EXPECT_EQ(buys[0].request, (Json{{"fruit_id", 101}, {"count", 50}}));
        EXPECT_TRUE(popup->sending());
        // now_count is the new total of the row and prop_count the stock left, not the amounts of
        // this submit.
        buys[0].done(fwtest::dataReply(
            {{"fruit_id", 101}, {"now_count", 50}, {"prop_count", 0}, {"cur_gold", gold}}));
        EXPECT_EQ(base().getInfoByFruitId(101)["submit_count"], 50);
        EXPECT_EQ(base().getGoodsNum(101), 0);
        EXPECT_EQ(base().goldCoin, gold > 0 ? gold : 500);
        EXPECT_EQ(textAt(view->slot(1), "amount"), "50kg/300kg");
        // Lets the closing animation finish. The test still holds the popup, so its missing parent
        // can be read.
        env.runFrames(60);
        EXPECT_EQ(popup->getParent(), nullptr);
        view->removeFromParent();
    }
}

TEST_F(Market, ATapOnTheDimmedBackdropClosesTheSubmitPopupOnlyBeforeTheFirstSubmit) {
    for (const bool submitted : {false, true}) {
        sent.clear();
        auto view = market(8, Json::array({task(101, 300, 0, 0)}));
        base().setGoodsNum(101, 50);
        auto popup = submitPopup(*view, 101);
        ASSERT_TRUE(popup);
        // The opening animation has to be over before the backdrop takes the tap.
        env.runFrames(30);
        ASSERT_NE(popup->getResourceNode()->getChildByTag(fw::tools::kShelterTag), nullptr);
        if (submitted) {
            // Without one kilo the submit would be refused on the spot and never reach the server.
            popup->onBtnPlus();
            popup->onBtnSubmit();
            // Refused: the popup stays, and so does its guard against taps outside.
            sentTo("exp_bazaar", "buy").at(0).done(fwtest::errorReply(0x44));
        }
        // A tap in the screen's corner, well outside the popup's frame.
        auto& touches = env.director().getEventDispatcher();
        touches.touchBegan(0, {4, 4});
        touches.touchEnded(0, {4, 4});
        env.runFrames(60);
        // Closed when nothing was submitted, still open after the refused submit.
        EXPECT_EQ(popup->getParent() == nullptr, !submitted) << submitted;
        view->removeFromParent();
    }
}

TEST_F(Market, ARefusedSubmitKeepsThePopupAndReloadsAfterAServerError) {
    auto view = market(9, Json::array({task(101, 300, 0, 0)}));
    base().setGoodsNum(101, 50);
    auto popup = submitPopup(*view, 101);
    popup->onBtnPlus();
    popup->onBtnSubmit();
    // At level 9 buying goes to "bazaar".
    auto buys = sentTo("bazaar", "buy");
    ASSERT_EQ(buys.size(), 1u);
    buys[0].done(fwtest::errorReply(0x44));
    EXPECT_EQ(fwtest::toastTexts().back(), fw::cmd::err(0x44));
    // The market opened with rows and asked for nothing, so this one request is the reload after
    // the error.
    EXPECT_EQ(sentTo("bazaar", "info").size(), 1u);
    EXPECT_NE(popup->getParent(), nullptr);
    EXPECT_FALSE(popup->sending());
    // The chosen amount is kept, so the player can try again.
    EXPECT_EQ(popup->amount().amount(), 1);
}

TEST_F(Market, BelowNineTheLastCompleteTaskSettlesTheDay) {
    // The first row is already full and the second lacks 10, exactly the stock, so this submit
    // completes the day.
    auto view = market(8, Json::array({task(101, 300, 300, 0), task(102, 300, 290, 0)}));
    base().setGoodsNum(102, 10);
    auto popup = submitPopup(*view, 102);
    popup->onBtnMax();
    popup->onBtnSubmit();
    sentTo("exp_bazaar", "buy")[0].done(fwtest::dataReply(
        {{"fruit_id", 102}, {"now_count", 300}, {"prop_count", 0}, {"cur_gold", 0}}));
    // Sent by the reply to the last submit, without a further tap.
    ASSERT_EQ(sentTo("exp_bazaar", "settle").size(), 1u);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().args, (Json::array({fw::EC_redType::FruitMarket, false})));
    sentTo("exp_bazaar", "settle")[0].done(fwtest::dataReply({{"exp_bazaar", 3}}));
    // The level is taken from the reply as it stands, here down from 8 to 3.
    EXPECT_EQ(base().exp_bazaar, 3);
    // The settlement finishes both rows at once, not just the one submitted to.
    EXPECT_TRUE(shown(view->slot(1), "stamp"));
    EXPECT_TRUE(shown(view->slot(2), "stamp"));
}

TEST_F(Market, AClaimOfEmptyAwardsSettlesTheRowWithoutAPopup) {
    // At level 9 each row is claimed by itself, so the open second row does not hold back the
    // first.
    auto view = market(9, Json::array({task(101, 300, 300, 0), task(102, 300, 0, 0)}));
    view->onBtnGet(101);
    auto claims = sentTo("bazaar", "receive");
    ASSERT_EQ(claims.size(), 1u);
    // All four counts are 0, so there is nothing to show, but the row must still be settled.
    claims[0].done(fwtest::dataReply({{"fruit_id", 101},
                                      {"Award1", {{"count", 0}, {"count1", 0}}},
                                      {"Award2", {{"count", 0}, {"count1", 0}}}}));
    EXPECT_TRUE(shown(view->slot(1), "stamp"));
    EXPECT_FALSE(shown(view->slot(1), "btnGet"));
    bool popup = false;
    for (const auto& c : view->getChildren()) {
        popup = popup || dynamic_cast<fw::CongratulationsView*>(c.get());
    }
    EXPECT_FALSE(popup);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().args, (Json::array({fw::EC_redType::FruitMarket, true})));
}

TEST_F(Market, ARefusedClaimGivesTheButtonBack) {
    auto view = market(9, Json::array({task(101, 300, 300, 0)}));
    view->onBtnGet(101);
    auto* button = dynamic_cast<eng::Widget*>(view->slot(1)->getChildByName("btnGet"));
    // Off while the claim is under way, so a second tap cannot send another.
    EXPECT_FALSE(button->isTouchEnabled());
    // No answer came at all, which gives the connection text, where a refusal by the server gives
    // the text of its error code.
    sentTo("bazaar", "receive")[0].done(fwtest::failedReply());
    EXPECT_TRUE(button->isTouchEnabled());
    EXPECT_EQ(fwtest::toastTexts().back(), fw::cmd::socket(0));
}

}  // namespace
