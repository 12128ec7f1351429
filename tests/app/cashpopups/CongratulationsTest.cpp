/*
 * Opens the reward popup with a list of awards and follows the money: what is shown, what is
 * credited at opening, what is credited on closing and what the opener is told. Score and phone
 * credit are booked at opening, while red envelopes, cash and coins wait for the close. The fourth
 * opening argument picks how closing works: some modes fly the awards first and credit and call
 * back after the landing, others do both at once. Tests of the flying modes therefore run several
 * seconds of frames after closing.
 */
#include "CashFixture.h"
#include "app/lobby/popui/CongratulationsView.h"
#include "app/lobby/popui/PopupEvents.h"
#include "app/manager/DataEvents.h"

namespace cashtest {
namespace {

using fw::CongratulationsView;
namespace cat = fw::EC_DataType;
namespace kind = fw::EC_wPoskey;

// Starts from an explicit array, so an empty list gives an empty array and not a null value.
Json awards(std::initializer_list<std::pair<int, double>> list) {
    Json out = Json::array();
    for (auto [c, v] : list) out.push_back({{"category", c}, {"value", v}});
    return out;
}

class RewardPopup : public CashFixture {
  protected:
    // The argument order is fixed by the popup: list, callback, an unused null here, closing mode,
    // the report and whether the awards were already paid. A null mode is the default one, which
    // flies.
    CongratulationsView* make(const Json& list, Json var = nullptr, Json adData = nullptr,
                              bool paid = false) {
        CongratulationsView::Callback cb = [this](const fw::EventArgs& r) {
            results.push_back({r.json(0), r.json(1)});
        };
        return open<CongratulationsView>(CongratulationsView::kPath,
                                         fw::EventArgs::of(list, cb, nullptr, var, adData, paid));
    }
    // One entry for each callback: its first argument, then whether the reward was watched.
    std::vector<std::pair<Json, Json>> results;
};

TEST_F(RewardPopup, FlyListTakesThePiggyShareOutOfTheRedAndAddsTheBaoChi) {
    // The red entry flies as 1000 - 200 + 50 = 850: the piggy bank's 200 is taken out and gets a
    // flight of its own, while the BaoChi 50 is added in and gets none.
    auto* v = make(awards({{cat::red, 1000}, {cat::BaoChi, 50}, {cat::coin, 30}}), nullptr,
                   Json{{"award", {{"savecoin", 200}}}});
    const fw::FlyAwardList list = v->flyList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].uiType, kind::yB) << "a red envelope is paid in vouchers";
    EXPECT_EQ(list[0].count.get<double>(), 850);
    EXPECT_EQ(list[1].uiType, kind::moneyCoins);
    EXPECT_EQ(list[2].uiType, kind::piggyBank);
    EXPECT_EQ(list[2].count.get<double>(), 200);
}

// A red envelope (red-packet icon) is paid in vouchers and cash (cash icon) in cash red: the
// balances the award book names for them, whichever way the popup closes.
TEST_F(RewardPopup, ClosingWithFlightCreditsBothRedKindsAndCallsBackAfterTheLanding) {
    for (Json var : {Json(nullptr), Json(3), Json(1)}) {
        results.clear();
        // Balances keep growing over the three rounds, so each round compares against what it
        // found at its start.
        const double cash = base().CashRed, vouchers = base().redEnvelopes;
        auto* v = make(awards({{cat::red, 1000}, {cat::CashRed, 500}}), var);
        v->onClose(nullptr);
        // The popup leaves the scene at once, but the opener hears of it only when the flight is
        // over. Code in the callback must not expect the popup to be on screen still.
        EXPECT_EQ(v->getParent(), nullptr) << var;
        EXPECT_TRUE(results.empty()) << var << ": before the flight lands";
        env.runFor(5);
        ASSERT_EQ(results.size(), 1u) << var;
        EXPECT_EQ(results[0].first, true);
        EXPECT_EQ(results[0].second, false);
        EXPECT_EQ(base().redEnvelopes - vouchers, 1000) << var;
        EXPECT_EQ(base().CashRed - cash, 500) << var;
    }
}

TEST_F(RewardPopup, CloseModeZeroCreditsRedAndCoinsDirectlyAndNothingElse) {
    listen(fw::kRefreshRedEnvelopes);
    // In mode 0 the CashRed 500 is left out: only the red envelopes and the coins reach a balance.
    auto* v = make(awards({{cat::red, 1000}, {cat::CashRed, 500}, {cat::coin, 40}}), 0);
    v->onClose(nullptr);
    EXPECT_EQ(v->getParent(), nullptr);
    // No frame has run since the close, so the callback must have come from inside onClose.
    ASSERT_EQ(results.size(), 1u) << "called back right after the removal";
    EXPECT_EQ(base().redEnvelopes, 1000);
    EXPECT_EQ(base().CashRed, 0);
    EXPECT_EQ(base().goldCoin, 40);
    EXPECT_GE(heard("refreshRedEnvelopes"), 1);
}

TEST_F(RewardPopup, ASecondTapWithinThreeSecondsCreditsNothingMore) {
    // Mode 2 also credits without waiting for a flight, as no frame runs before the balance is
    // checked.
    auto* v = make(awards({{cat::red, 1000}}), 2);
    v->onClose(nullptr);
    env.clock().advance(1);
    // The popup has already left the scene, and this call is valid only because the fixture still
    // owns it. One second is inside the guard time of three.
    v->onClose(nullptr);
    EXPECT_EQ(base().redEnvelopes, 1000);
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(RewardPopup, AnErrorOfTheCallbackIsReportedAndThePopupIsGone) {
    CongratulationsView::Callback cb = [](const fw::EventArgs&) {
        throw std::runtime_error("opener failed");
    };
    // Mode 0 runs the callback inside onClose, so an error that was not caught there would reach
    // this test directly.
    auto* v = open<CongratulationsView>(CongratulationsView::kPath,
                                        fw::EventArgs::of(awards({{cat::red, 1}}), cb, nullptr, 0));
    EXPECT_NO_THROW(v->onClose(nullptr));
    EXPECT_EQ(v->getParent(), nullptr);
}

TEST_F(RewardPopup, SetInfoMarksTheRewardAsWatched) {
    auto* v = make(awards({{cat::coin, 5}}), 0);
    // Sent by name as the opener would do it, and before the close, since the callback passes on
    // the state it finds then.
    v->callEventFunc("setInfo", fw::EventArgs::of(true));
    v->onClose(nullptr);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].second, true);
}

TEST_F(RewardPopup, AmountsAndWhatIsCreditedAtOpening) {
    listen(fw::kReshConvert);
    // Money is divided by 10000 and cut, not rounded, to two places: 1999 shows as 0.19 and 123456
    // as 12.34. The score is shown as it is.
    auto* v = make(awards({{cat::HuaFei, 1999}, {cat::JiFen, 7}, {cat::XianJin, 123456}}));
    eng::Node* ui = v->getResourceNode();
    EXPECT_TRUE(ui->getChildByPath("Node_4.Node_three")->isVisible());
    EXPECT_FALSE(ui->getChildByPath("Node_4.Node_single")->isVisible());
    EXPECT_EQ(text(ui, "Node_4.Node_three.img1.num"), "+0.19元");
    EXPECT_EQ(text(ui, "Node_4.Node_three.img2.num"), "+7");
    EXPECT_EQ(text(ui, "Node_4.Node_three.img3.num"), "+12.34元");
    // The balance takes the full 1999, not the shortened amount on the label. Nothing has been
    // closed yet, so these credits belong to the opening.
    EXPECT_EQ(task().phone_coin, 1999);
    EXPECT_EQ(base().todayPassScore, 7);
    EXPECT_EQ(heard("reshConvert"), 1);
}

// A round result's report may carry five kinds: all five are shown and credited.
TEST_F(RewardPopup, AListOfFiveShowsEveryRowAndCreditsIt) {
    // The CRed entry of 0 still takes up a row, which is what makes five of them.
    auto* v = make(awards({{cat::red, 300},
                           {cat::CRed, 0},
                           {cat::JiFen, 9},
                           {cat::HuaFei, 500},
                           {cat::CashRed, 800}}));
    EXPECT_NE(lastToast(), CongratulationsView::kBadData);
    eng::Node* ui = v->getResourceNode();
    EXPECT_TRUE(ui->getChildByPath("Node_4.Node_five")->isVisible());
    EXPECT_EQ(text(ui, "Node_4.Node_five.img1.num"), "+300");
    EXPECT_EQ(text(ui, "Node_4.Node_five.img5.num"), "+0.08元");
    // Score and phone credit are there before the close; the red envelopes and the cash follow
    // only after the flight below.
    EXPECT_EQ(base().todayPassScore, 9);
    EXPECT_EQ(task().phone_coin, 500);
    v->onClose(nullptr);
    env.runFor(5);
    EXPECT_EQ(base().redEnvelopes, 300);
    EXPECT_EQ(base().CashRed, 800);
    ASSERT_EQ(results.size(), 1u);
}

TEST_F(RewardPopup, AListOfSixShowsTheDataToastAndNoRow) {
    // The score comes last on purpose: it would be booked at opening if the list were worked
    // through in spite of its length.
    auto* v = make(awards({{cat::coin, 1},
                           {cat::coin, 1},
                           {cat::coin, 1},
                           {cat::coin, 1},
                           {cat::coin, 1},
                           {cat::JiFen, 9}}));
    EXPECT_EQ(lastToast(), CongratulationsView::kBadData);
    for (const char* row : {"Node_single", "Node_double", "Node_three", "Node_four", "Node_five"})
        EXPECT_FALSE(
            v->getResourceNode()->getChildByPath(std::string("Node_4.") + row)->isVisible());
    EXPECT_EQ(base().todayPassScore, 0) << "nothing is credited at opening";
}

// What a video's report credited already is shown, and neither credited nor flown again,
// whichever way the popup closes; the rest (score, phone credit) is credited as always.
TEST_F(RewardPopup, AnAwardShownAsPaidIsNotCreditedAgain) {
    // The report names a piggy bank share of 100, so a popup that paid again would change the
    // saved amount as well.
    const Json report{{"award", {{"savecoin", 100}}}};
    for (Json var : {Json(nullptr), Json(0)}) {
        results.clear();
        const double cash = base().CashRed, vouchers = base().redEnvelopes;
        const double saved = eng::json::getNumber(task().jubaopenData, "save_cash");
        auto* v = make(awards({{cat::red, 400}, {cat::CashRed, 800}, {cat::JiFen, 2}}), var, report,
                       true);
        EXPECT_TRUE(v->shownAsPaid());
        EXPECT_TRUE(v->flyList().empty()) << var;
        // The two lists differ here: nothing is left to fly, but the opener can still read all
        // three awards.
        EXPECT_EQ(v->awardsPaid().size(), 3u) << "it still says what was paid";
        v->onClose(nullptr);
        env.runFor(5);
        ASSERT_EQ(results.size(), 1u) << var;
        EXPECT_EQ(base().CashRed, cash) << var;
        EXPECT_EQ(base().redEnvelopes, vouchers) << var;
        EXPECT_EQ(eng::json::getNumber(task().jubaopenData, "save_cash"), saved) << var;
    }
    // Two rounds with a score of 2 each: the paid mark does not hold back the score.
    EXPECT_EQ(base().todayPassScore, 4);
}

TEST_F(RewardPopup, StoreReviewAnswersTrueAloneAndCreditsNothing) {
    fw::G::NetConfig().AppStoreReview = true;
    std::vector<std::size_t> sizes;
    // Keeps the number of arguments, because in this mode the opener gets one value where a normal
    // close passes two.
    CongratulationsView::Callback cb = [&](const fw::EventArgs& r) { sizes.push_back(r.size()); };
    auto* v = open<CongratulationsView>(
        CongratulationsView::kPath,
        fw::EventArgs::of(awards({{cat::HuaFei, 100}, {cat::JiFen, 5}}), cb));
    // An empty optional shows that the phone credit was not touched at all, not even set to 0.
    EXPECT_FALSE(task().phone_coin.has_value());
    EXPECT_EQ(base().todayPassScore, 0);
    // Here showing the view is what answers the opener and removes the popup; there is no call to
    // onClose.
    v->showView();
    ASSERT_EQ(sizes, std::vector<std::size_t>{1});
    EXPECT_EQ(v->getParent(), nullptr);
}

TEST_F(RewardPopup, TheDrawProgressMovesAfterTheFlight) {
    // The award of 10 is shown as its share of the full bar, 10 / 200 = 5.00％, and the bar starts
    // at 40 / 200 = 20.00％.
    base().setCashDrawData({{"cur_progress", 40}, {"max_progress", 200}});
    auto* v = make(awards({{cat::CRed, 10}}));
    EXPECT_TRUE(v->getResourceNode()->getChildByPath("Node_1.txBg")->isVisible());
    EXPECT_EQ(text(v->getResourceNode(), "Node_4.Node_single.img1.num"), "+5.00％");
    env.runFor(1.5f);
    EXPECT_EQ(text(v->getResourceNode(), "Node_1.txBg.jdbg.per"), "20.00％");
    v->onClose(nullptr);
    env.runFor(1);
    // The stored progress moves from 40 to 50 only after the close; until then the bar keeps
    // showing the old value.
    EXPECT_EQ(eng::json::getNumber(base().getCashDrawData(), "cur_progress"), 50);
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(RewardPopup, TheDrawAmountSaysItsWorthBeyondAFullBar) {
    base().setCashDrawData({{"cur_progress", 190}, {"max_progress", 200}});
    // Only 10 are missing to a full bar, but the label is not capped: 300 / 200 gives 150.00％. The
    // bar itself still shows 190 / 200 = 95.00％.
    auto* v = make(awards({{cat::CRed, 300}}));
    EXPECT_EQ(text(v->getResourceNode(), "Node_4.Node_single.img1.num"), "+150.00％");
    env.runFor(1.5f);
    EXPECT_EQ(text(v->getResourceNode(), "Node_1.txBg.jdbg.per"), "95.00％");
}

}  // namespace
}  // namespace cashtest
