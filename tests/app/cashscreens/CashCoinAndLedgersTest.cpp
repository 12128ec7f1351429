// The cash-coin withdrawal and the balance ledgers against the stand-in, with the lists and
// pages the service sends made to fit each case.
#include "CashScreensFixture.h"
#include "app/cash/CashEvents.h"
#include "app/lobby/popui/BalanceLedgers.h"
#include "app/lobby/popui/CashRedLayer.h"
#include "app/lobby/popui/CashTishiNode.h"
#include "app/manager/AdsTools.h"
#include "app/manager/PersonalCenterDataMgr.h"
#include "standin/web/WebRouter.h"

namespace cashscreens {
namespace {

using fw::CashRedLayer;
using standin::web::Access;
using standin::web::WebAnswer;
using standin::web::WebCall;

// Builds one option as the service sends it. The defaults allow one withdrawal and set no
// condition on videos, sign-in days or level. The amount is the cost divided by 100, so 3000
// becomes 30, shown as 0.3元.
Json option(int id, int cost, int max = 1, int cash = 0, int adv = 0, int card = 0, int lev = 0) {
    return {{"cfg_id", id},     {"cash_val", cost / 100}, {"cost_currency", cost}, {"max_num", max},
            {"cash_num", cash}, {"adv_num", adv},         {"signed_card", card},   {"lev", lev}};
}

class CashCoinScreen : public CashScreens {
  protected:
    void serve(const Json& options) {
        // The options are captured by copy, as the handler runs after this function has returned.
        // Calling it again puts the new list in place of the old one, which the test of the tips
        // relies on for its cases.
        service.addPlayerAction(
            "getmynccashcoin", Access::Session,
            [=](const WebCall&, world::Tx&, std::uint64_t) -> WebAnswer {
                return standin::web::ok({{"cash_coin", 0}, {"NCCashCoinList", options}});
            });
    }
    CashRedLayer* openCash(std::size_t options) {
        auto* v = open<CashRedLayer>(CashRedLayer::kPath);
        v->adverts = {};  // no adverts under the tips
        // The options arrive over loopback after the screen is open, so wait for the expected
        // count before touching the table. An EXPECT is used because a gtest ASSERT can't stand in
        // a function that returns a value.
        EXPECT_TRUE(pump([&] { return v->options().size() == options; }));
        settle(0.1f);
        return v;
    }
    static bool takesTouches(fw::ViewBase* v, const char* path) {
        return dynamic_cast<eng::Widget*>(v->getResourceNode()->getChildByPath(path))
            ->isTouchEnabled();
    }
};

TEST_F(CashCoinScreen, SevenOptionsFillThreeRowsAndAnOptionWithNoneLeftIsWithdrawn) {
    Json list = Json::array();
    for (int i = 1; i <= 7; ++i) list.push_back(option(i, 3000 * i));
    // The last option gets a maximum of 0 and a cost of 10000, which shows as 1元.
    list[6] = option(7, 10000, 0, 0);
    serve(list);
    CashRedLayer* v = openCash(7);
    // Three options fit in a row, so seven need three rows and the last row holds one. Its second
    // place must be hidden, not left showing an empty option.
    ASSERT_EQ(v->table()->dataSource().numberOfCells(*v->table()), 3u);
    eng::Node* last = v->table()->cellAtIndex(2)->getChildByName("row");
    EXPECT_TRUE(last->getChildByName("option0")->isVisible());
    EXPECT_FALSE(last->getChildByName("option1")->isVisible());
    EXPECT_EQ(text(v->table()->cellAtIndex(0)->getChildByName("row"), "option0.Text_num"), "0.3元");
    EXPECT_EQ(text(last, "option0.Text_num"), "1元");
    EXPECT_TRUE(v->options()[6].withdrawn()) << "a maximum of 0 leaves none";
    EXPECT_FALSE(dynamic_cast<eng::Widget*>(last->getChildByPath("option0.Button_3"))->isEnabled());
    // Choosing an option that is used up is ignored, so a disabled button is not the only guard.
    v->onChoose(7);
    EXPECT_FALSE(v->chosen().has_value());
}

TEST_F(CashCoinScreen, ConditionsShowTheirTipInOrderAndTheTipHoldsTheButtons) {
    struct Case {
        Json option;
        const char* title;
        const char* explanation;  // nullptr: none
    };
    // Conditions are checked in the order balance, videos, sign-in days, level. Each case meets
    // one more than the case before while the later ones still fail, so the title shows which
    // check came first. The last asks for level 9 and speaks of 8 more, which fits a player at
    // level 1.
    const std::vector<Case> cases = {
        {option(1, 2000000, 1, 0, 5, 3, 9), "您的余额不足", "快去多领几个红包吧！"},
        {option(1, 10000, 1, 0, 5, 3, 9), "您再看5个视频可提现", "观看视频可以拿到高额奖励哦！"},
        {option(1, 10000, 1, 0, 0, 3, 9), "再登陆3天可提现", nullptr},
        {option(1, 10000, 1, 0, 0, 0, 9), "再升8级可提现",
         "玩游戏和观看视频都可以提升个人等级哦！"},
    };
    // The coins are paid into the world directly, so the client learns of them by logging in
    // again; the restart keeps the world and its balance.
    pay(world::Currency::CashCoin, 10000);
    startClient();
    for (const Case& c : cases) {
        serve(Json::array({c.option}));
        CashRedLayer* v = openCash(1);
        v->onChoose(1);
        v->onWithdraw();
        // The tip has just been added to the screen, so it is the last child.
        auto* tip = dynamic_cast<fw::CashTishiNode*>(v->getChildren().back().get());
        ASSERT_NE(tip, nullptr);
        eng::Node* box = tip->getResourceNode()->getChildByPath("Panel_ts.Image_18");
        EXPECT_EQ(text(box, "Text_bt"), c.title);
        EXPECT_EQ(box->getChildByName("Text_explain")->isVisible(), c.explanation != nullptr);
        if (c.explanation) {
            EXPECT_EQ(text(box, "Text_explain"), c.explanation);
        }
        // While the tip is open the buttons beneath it must not take touches, and closing the tip
        // has to give them back. The next case opens a fresh screen over this one.
        EXPECT_FALSE(takesTouches(v, "Button_close"));
        EXPECT_FALSE(takesTouches(v, "Image_cashnum.Button_get"));
        tip->onClose();
        EXPECT_TRUE(takesTouches(v, "Button_close"));
        EXPECT_TRUE(takesTouches(v, "Image_cashnum.Button_get"));
    }
    EXPECT_EQ(service.countOf("wxpayment"), 0u);
}

TEST_F(CashCoinScreen, ARefusalWithoutWordsShowsNothingAndKeepsTheButtonUsable) {
    pay(world::Currency::CashCoin, 10000);
    startClient();
    service.addPlayerAction("wxpayment", Access::Session,
                            [](const WebCall&, world::Tx&, std::uint64_t) -> WebAnswer {
                                // Code 3 refuses the payment with an empty message, so there is
                                // nothing to put in a toast.
                                return standin::web::reply(3, "");
                            });
    serve(Json::array({option(1, 10000)}));
    CashRedLayer* v = openCash(1);
    v->onChoose(1);
    v->onWithdraw();
    // Waits for the payment to end, not for a toast, since none is due. The extra frames give a
    // wrong one time to appear before the check.
    ASSERT_TRUE(pump([&] { return !v->paying(); }));
    settle(0.1f);
    EXPECT_TRUE(fwtest::toastTexts().empty());
    EXPECT_TRUE(takesTouches(v, "Image_cashnum.Button_get"));
    // The balance is unchanged because a refused payment must not debit the coins.
    EXPECT_EQ(base().getCashRed(), 10000);
}

// ---- the ledgers

class Ledgers : public CashScreens {
  protected:
    // Pages of the red-envelope ledger: `rows` rows in all, as the service pages them.
    void serveRedScores(int rows) {
        service.addPlayerAction(
            "getmyredscorelist", Access::Session,
            [rows](const WebCall& call, world::Tx&, std::uint64_t) -> WebAnswer {
                // Paging as the client sees it: rows from offset up to offset + limit, cut at the
                // total. With 30 rows, offset 24 gives 6 rows and offset 30 an empty list, which
                // is still a good answer.
                const auto offset = call.intParam("offset").value_or(0);
                const auto limit = call.intParam("limit").value_or(12);
                Json list = Json::array();
                for (auto i = offset; i < std::min<std::int64_t>(rows, offset + limit); ++i) {
                    list.push_back({{"tm", "t" + std::to_string(i)},
                                    {"num", 100 + i},
                                    {"source", 9000 + i % 2},
                                    {"get_add", i % 2}});
                }
                return standin::web::ok({{"RedScoreList", list}});
            });
    }
    std::vector<std::int64_t> offsetsAsked() const {
        std::vector<std::int64_t> out;
        // A request without an offset is recorded as -1, which keeps it apart from a real request
        // for offset 0.
        for (const auto& c : service.callsOf("getmyredscorelist"))
            out.push_back(c.intParam("offset").value_or(-1));
        return out;
    }
    // Scrolls the list to its end, as the player does.
    void scrollToEnd(fw::BalanceLedger* v) {
        // Offset 0 is the end of the list, and the start lies at a negative offset. The frames
        // afterwards let the table report the scroll.
        v->table()->setContentOffset({0, 0});
        settle(0.1f);
    }
};

TEST_F(Ledgers, RedEnvelopePagesFollowOneAnotherAndStopAt108Rows) {
    serveRedScores(200);
    auto* v = open<fw::MyRedEnvelopeLayer>(fw::MyRedEnvelopeLayer::kPath);
    ASSERT_TRUE(pump([&] { return v->shownRows().size() == 12; }));
    // The service's source codes have no name of their own here, so the row falls back to a
    // general text with the number; get_add 1 adds the extra mark.
    EXPECT_EQ(v->shownRows()[0].source, "其他奖励9000");
    EXPECT_EQ(v->shownRows()[1].source, "其他奖励9001(额外奖励)");
    EXPECT_EQ(v->shownRows()[1].date, "t1");
    scrollToEnd(v);
    ASSERT_TRUE(pump([&] { return v->shownRows().size() == 24; }));
    const float row = v->table()->dataSource().cellSizeForIndex(*v->table(), 0).height;
    // Twelve rows were added below, so the offset moves to minus twelve row heights. Without that
    // the list would jump to the new end and could ask for the next page at once.
    EXPECT_FLOAT_EQ(v->table()->getContentOffset().y, -12 * row)
        << "the former last row stays at the bottom of the view";
    // The service has 200 rows, but the list stops at 108, nine pages of 12. The loop scrolls on
    // past that, and as the later pages don't come, each wait is limited to 600 frames.
    for (int pages = 2; pages < 12; ++pages) {
        scrollToEnd(v);
        pump([&] { return v->shownRows().size() == static_cast<std::size_t>(12 * (pages + 1)); },
             600);
    }
    EXPECT_EQ(v->shownRows().size(), 108u);
    EXPECT_EQ(offsetsAsked(), (std::vector<std::int64_t>{0, 12, 24, 36, 48, 60, 72, 84, 96}));
}

TEST_F(Ledgers, AFailedPageMayBeAskedAgainAndAnEmptyOneEndsThePaging) {
    serveRedScores(30);
    auto* v = open<fw::MyRedEnvelopeLayer>(fw::MyRedEnvelopeLayer::kPath);
    ASSERT_TRUE(pump([&] { return v->shownRows().size() == 12; }));
    // The fault applies to one request, so the second page fails once and the same offset works
    // when asked again.
    service.fault("getmyredscorelist", standin::web::Fault::ServerError, 1);
    scrollToEnd(v);
    ASSERT_TRUE(pump([&] { return service.countOf("getmyredscorelist") == 2 && !v->waiting(); }));
    EXPECT_EQ(v->shownRows().size(), 12u);
    // Goes back to the start of the list first, so that the next scroll reaches the end afresh and
    // asks again.
    v->table()->setContentOffset(v->table()->minContainerOffset());
    settle(0.1f);
    scrollToEnd(v);
    ASSERT_TRUE(pump([&] { return v->shownRows().size() == 24; }));
    scrollToEnd(v);
    ASSERT_TRUE(pump([&] { return v->shownRows().size() == 30; }));
    scrollToEnd(v);
    // The fifth request is the one at offset 30. A page of 6 rows didn't end the paging; the empty
    // answer does, and the scroll after it must add no sixth request.
    ASSERT_TRUE(pump([&] { return service.countOf("getmyredscorelist") == 5; }));
    settle(0.2f);
    v->table()->setContentOffset(v->table()->minContainerOffset());
    settle(0.1f);
    scrollToEnd(v);
    settle(0.3f);
    EXPECT_EQ(offsetsAsked(), (std::vector<std::int64_t>{0, 12, 12, 24, 30}))
        << "the empty page at 30 ends it";
}

TEST_F(Ledgers, CoinPagesAskOnFromAPageOneShortAndTheBackButtonClosesOnce) {
    // Builds coin rows, each wrapped in an "info" object. A count of 12000 is shown as +12.00K.
    const auto page = [](int n) {
        Json rows = Json::array();
        for (int i = 0; i < n; ++i)
            rows.push_back(
                {{"info", {{"date", 0}, {"count", 12000}, {"source", 7}, {"get_add", 0}}}});
        return rows;
    };
    // The two scripted answers are used in turn: nine rows for the first page, then an empty page
    // whose request is kept for checking.
    server.once("person", "gold_record", standin::game::script::reply(page(9)));
    std::optional<Json> asked;
    server.once("person", "gold_record",
                [&](standin::game::Session& s, const standin::game::Request& r) {
                    asked = r.data;
                    standin::game::script::reply(page(0))(s, r);
                });
    auto* v = open<fw::MyGoldLayer>(fw::MyGoldLayer::kPath);
    ASSERT_TRUE(pump([&] { return v->shownRows().size() == 9; }));
    EXPECT_EQ(text(v->table()->cellAtIndex(0)->getChildByName("item"), "Text_money"), "+12.00K");
    scrollToEnd(v);
    ASSERT_TRUE(pump([&] { return asked.has_value(); }));
    // Nine rows are held and positions count from 0, so the next request starts at 9. It asks for
    // a full ten although the page before had nine.
    EXPECT_EQ((*asked)["start_pos"], 9) << "position 10";
    EXPECT_EQ((*asked)["count"], 10);

    server.once("person", "gold_record", standin::game::script::reply(page(8)));
    auto* shorter = open<fw::MyGoldLayer>(fw::MyGoldLayer::kPath);
    ASSERT_TRUE(pump([&] { return shorter->shownRows().size() == 8; }));
    scrollToEnd(shorter);
    // One row fewer than before changes the outcome: after nine rows the layer asks on, after
    // eight it doesn't. Nothing is waiting even after the scroll to the end.
    EXPECT_FALSE(shorter->waiting()) << "a page of 8 was the last";

    // Each close takes one step of the interstitial counter: two taps in a second close once.
    const int steps = fw::tools::adMarks().SpaceInnerAds;
    shorter->onBack();
    shorter->onBack();
    settle(0.6f);
    EXPECT_EQ(fw::tools::adMarks().SpaceInnerAds, steps + 1);
}

}  // namespace
}  // namespace cashscreens
