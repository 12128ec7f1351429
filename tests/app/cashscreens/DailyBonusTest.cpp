// The daily bonus against the stand-in, with the lists the service sends made to fit each
// case: the tier rows, the order of the checks, the cash options, the first withdrawal and
// the log.
#include "CashScreensFixture.h"
#include "app/cash/CashEvents.h"
#include "app/lobby/popui/CashPopupTools.h"
#include "app/lobby/popui/DailyBonus.h"
#include "app/manager/PopupRequestEvents.h"
#include "engine/ui/Timeline.h"
#include "standin/web/WebRouter.h"

namespace cashscreens {
namespace {

using fw::DailyBonus;
using standin::web::Access;
using standin::web::WebAnswer;
using standin::web::WebCall;

// Amounts are in fen and a fen costs 100 red coins, so tier(1, 30) reads 0.3元 and costs 3000. The
// defaults leave a tier open: max 0 means no total limit, day 0 sets no daily limit and lev 0 asks
// for no level.
Json tier(int id, int fen, int max = 0, int cash = 0, int day = 0, int today = 0, int lev = 0) {
    return {{"cfg_id", id},   {"cash_val", fen},      {"max_num", max}, {"cash_num", cash},
            {"day_num", day}, {"now_day_num", today}, {"lev", lev}};
}
// The cost is in balance units, 10000 to the yuan, so an option of 100 fen goes with a cost of
// 10000. By default one withdrawal is open and no videos, logins or level are asked for.
Json option(int id, int fen, int cost, int max = 1, int cash = 0, int adv = 0, int card = 0,
            int lev = 0) {
    return {{"cfg_id", id},        {"cash_val", fen}, {"cost_currency", cost}, {"max_num", max},
            {"cash_num", cash},    {"day_num", 1},    {"now_day_num", 0},      {"adv_num", adv},
            {"signed_card", card}, {"lev", lev}};
}

class DailyBonusScreen : public CashScreens {
  protected:
    // The service's lists for the next openings.
    void serve(const Json& tiers, std::int64_t redCoin, const Json& options = Json::array(),
               std::int64_t cashCoin = 0) {
        // Both handlers capture by value because they answer after serve has returned and its
        // arguments are gone. Tests that call serve again rely on the new lists taking over from
        // those set before.
        service.addPlayerAction(
            "getmycashinfolist", Access::Session,
            [=](const WebCall&, world::Tx&, std::uint64_t) -> WebAnswer {
                return standin::web::ok({{"CashInfoList", tiers}, {"red_coin", redCoin}});
            });
        service.addPlayerAction(
            "getmynccashcoin", Access::Session,
            [=](const WebCall&, world::Tx&, std::uint64_t) -> WebAnswer {
                return standin::web::ok({{"cash_coin", cashCoin}, {"NCCashCoinList", options}});
            });
    }
    // The service's count keeps growing over a test, so the wait is for a count above the one
    // noted at the last opening; a check for just one request would pass at once on a second
    // screen. The caller says how many rows must appear, which may be fewer than the tiers served.
    DailyBonus* openBonus(std::size_t rows) {
        auto* v = open<DailyBonus>(DailyBonus::kPath);
        EXPECT_TRUE(pump([&] { return service.countOf("getmycashinfolist") > asked; }));
        asked = service.countOf("getmycashinfolist");
        EXPECT_TRUE(pump([&] { return v->tierRows().size() == rows; }));
        settle(0.1f);
        return v;
    }
    // Requests for the tier list seen up to the last opening; openBonus compares against it and
    // then moves it on.
    std::size_t asked = 0;
};

// Tier 2 has amount 0 and cuts the list there, so tier 3 stays out although its own amount is
// valid: three tiers served, one row shown.
TEST_F(DailyBonusScreen, ATierListEndsAtTheFirstTierWithoutAnAmount) {
    serve(Json::array({tier(1, 30), tier(2, 0), tier(3, 100)}), 2999);
    DailyBonus* v = openBonus(1);
    eng::Node* row = v->tierRows()[0];
    EXPECT_EQ(text(row, "money.num"), "0.3元");
    EXPECT_EQ(text(row, "text"), "消耗3000红包币");
    EXPECT_EQ(text(row, "btn.label.num"), "不限制次数");
    // 2999 of 3000 is 99.9666… percent, cut to three decimals. Rounding to fewer places could show
    // 100 on a tier that can't be claimed yet.
    EXPECT_EQ(text(row, "progress.num"), "99.966％");
    EXPECT_FALSE(eng::Timeline::of(*row->getChildByName("glow"))->isLoop()) << "not claimable";
    EXPECT_FALSE(fw::cashpopup::wobbling(row->getChildByPath("btn.label")));
    EXPECT_EQ(text(v->getResourceNode(), "middle.bonus.money"), "(2999红包币)");
    // The argument is the row's index from 0, as in tierRows(), not the cfg_id, which is 1 here.
    v->onTierWithdraw(0);
    EXPECT_EQ(lastToast(), "进度满100%可提现，再看看广告吧！");

    // One coin more meets the cost exactly. The same tier now reads 100.000％, its glow loops and
    // its button wobbles, so the comparison with the cost includes equality.
    serve(Json::array({tier(1, 30)}), 3000);
    v = openBonus(1);
    row = v->tierRows()[0];
    EXPECT_EQ(text(row, "progress.num"), "100.000％");
    EXPECT_TRUE(eng::Timeline::of(*row->getChildByName("glow"))->isLoop());
    EXPECT_TRUE(fw::cashpopup::wobbling(row->getChildByPath("btn.label")));
    EXPECT_EQ(text(row, "btn.label.num"), "不限制次数") << "an unlimited tier is never all taken";
}

// A tier is checked for total withdrawals, then today's, then progress, then level. Each case
// fails its own check and those after it, so the toast proves which one comes first.
TEST_F(DailyBonusScreen, TheChecksOfATierComeInTheirOrder) {
    struct Case {
        Json tier;
        std::int64_t redCoin;
        const char* toast;
        const char* count;
    };
    // Case by case: 1 of 1 taken; no total limit but 1 of 1 taken today; 5 - 2 = 3 left but no
    // coins; and 3000 coins, which leaves only the level, where a player at 1 is 8 short of 9.
    const std::vector<Case> cases = {
        {tier(1, 30, 1, 1, 1, 1, 9), 0, "所有提现次数已全部用完！", "已全部提现"},
        {tier(1, 30, 0, 0, 1, 1, 9), 0, "今日提现次数已用完，请明日再来！", "请明日再来"},
        {tier(1, 30, 5, 2, 0, 0, 9), 0, "进度满100%可提现，再看看广告吧！", "剩余3次"},
        {tier(1, 30, 5, 2, 0, 0, 9), 3000, "当前等级1级，还差8级可提现！", "剩余3次"},
    };
    for (const Case& c : cases) {
        serve(Json::array({c.tier}), c.redCoin);
        DailyBonus* v = openBonus(1);
        EXPECT_EQ(text(v->tierRows()[0], "btn.label.num"), c.count);
        v->onTierWithdraw(0);
        EXPECT_EQ(lastToast(), c.toast);
    }
    // A refused tier must stop before the payment call, whichever check turned it down.
    EXPECT_EQ(service.countOf("wxpayment"), 0u);
}

// An option is refused for being taken, for balance, for videos, for logins or for level. The last
// three cases show the order among their checks, as each also fails the ones after it; the first
// two fail one check each.
TEST_F(DailyBonusScreen, CashOptionChecksComeInTheirOrderAndTheChoiceGoesAfterEach) {
    struct Case {
        Json option;
        std::int64_t balance;
        const char* toast;
    };
    // A max_num of 0 means nothing left for an option, whereas for a tier it means no limit. In
    // the second case 10000 - 3000 = 7000 units are missing, told as 0.7元; in the last, level 3 is
    // 2 above the player's 1.
    const std::vector<Case> cases = {
        {option(1, 100, 10000, 0), 50000, "已提现或在审核中"},
        {option(1, 100, 10000), 3000, "还差0.7元现金可提现"},
        {option(1, 100, 10000, 1, 0, 4, 2, 3), 10000, "还需再看4次视频可提现"},
        {option(1, 100, 10000, 1, 0, 0, 2, 3), 10000, "还需再登录2天可提现"},
        {option(1, 100, 10000, 1, 0, 0, 0, 3), 10000, "还需再升2级可提现"},
    };
    for (const Case& c : cases) {
        serve(Json::array({tier(1, 30)}), 0, Json::array({c.option}), c.balance);
        DailyBonus* v = openBonus(1);
        v->onOption(1);
        EXPECT_EQ(v->selected(), 1);
        v->onCashWithdraw();
        EXPECT_EQ(lastToast(), c.toast);
        // A refusal clears the choice, so another press can't act on an option the player picked
        // earlier.
        EXPECT_FALSE(v->selected().has_value());
    }
    // Nothing is chosen on this new screen and the balance is 0, yet the toast asks for a choice:
    // that check comes before the balance.
    serve(Json::array({tier(1, 30)}), 0, Json::array({option(1, 100, 10000)}), 0);
    DailyBonus* v = openBonus(1);
    v->onCashWithdraw();
    EXPECT_EQ(lastToast(), "请选择提现金额");
    EXPECT_EQ(service.countOf("wxpayment"), 0u);
    eng::Node* opt = v->getResourceNode()->getChildByPath("cash.opts.1");
    EXPECT_EQ(text(opt, "money"), "1元");
    EXPECT_EQ(text(opt, "label.tip"), "待提现");
    // One option was served, so the second slot is hidden rather than left with the layout's text.
    EXPECT_FALSE(v->getResourceNode()->getChildByPath("cash.opts.2")->isVisible());
}

TEST_F(DailyBonusScreen, AFirstWithdrawalTellsItsCloseAndAnEarlierOneDoesNot) {
    // The payment needs a real balance at the service. The 9000 passed to serve below is just what
    // the list reports, so the two are kept equal.
    pay(world::Currency::RedPack, 9000);
    // Holds the OK callback of each notice, so the test can press OK itself when it wants to.
    std::vector<std::function<void()>> oks;
    subs.push_back(fw::G::app().on(
        fw::kOpenPopNotice,
        [&](const std::string&, bool, const std::function<void()>& ok) { oks.push_back(ok); }));
    int personData = 0;
    subs.push_back(fw::G::app().on(fw::kPersonData, [&] { ++personData; }));

    serve(Json::array({tier(1, 30, 1, 0, 1, 0)}), 9000);
    DailyBonus* v = openBonus(1);
    EXPECT_EQ(v->onceCash(), DailyBonus::OnceCash::NoneBefore);
    v->onTierWithdraw(0);
    ASSERT_TRUE(pump([&] { return oks.size() == 1; }));
    EXPECT_EQ(v->onceCash(), DailyBonus::OnceCash::FirstDone);
    // 9000 less the 3000 the tier costs. The served list still says 9000 and cash_num 0, so these
    // values show that the held record was updated after the payment.
    EXPECT_EQ(base().getCashRedData()["red_coin"], 6000);
    EXPECT_EQ(base().getCashRedData()["CashInfoList"][0]["cash_num"], 1);
    EXPECT_EQ(base().getRedEnvelopes(), 6000) << "the held record sets the balance";
    int drawn = 0;
    // Replaces the roll with a fixed 0.4 and counts the calls, so the result doesn't hang on
    // chance.
    v->draw = [&] {
        ++drawn;
        return 0.4;
    };
    oks[0]();
    EXPECT_EQ(drawn, 1) << "OK after the first withdrawal rolls for the rating prompt";
    v->closeFunc(nullptr);
    EXPECT_EQ(personData, 1);

    // A cash_num of 1 in the list marks an earlier withdrawal. Closing then sends no kPersonData,
    // so the count stays at the 1 from the first screen.
    serve(Json::array({tier(1, 30, 2, 1, 0, 0)}), 9000);
    v = openBonus(1);
    EXPECT_EQ(v->onceCash(), DailyBonus::OnceCash::HadBefore);
    v->closeFunc(nullptr);
    EXPECT_EQ(personData, 1);
}

TEST_F(DailyBonusScreen, TheLogShowsEachStateInItsColourAndAnEmptyOneTheServicesWords) {
    const Json log =
        Json::array({{{"cash_tm", "2024-01-02 10:00:00"}, {"cash_val", 30}, {"cash_status", 0}},
                     {{"cash_tm", "t1"}, {"cash_val", 150}, {"cash_status", 1}},
                     {{"cash_tm", "t2"}, {"cash_val", 2000}, {"cash_status", 2}},
                     {{"cash_tm", "t3"}, {"cash_val", 5}, {"cash_status", 3}}});
    Json served = log;
    // The handler reads served by reference, so changing that variable later changes the next
    // answer without a new action. The message goes out with every reply, but the screen shows it
    // only when the list is empty.
    service.addPlayerAction(
        "getmycashlog", Access::Session,
        [&served](const WebCall&, world::Tx&, std::uint64_t) -> WebAnswer {
            return standin::web::reply(0, "还没有提现记录", {{"LogList", served}});
        });
    serve(Json::array({tier(1, 30)}), 0);
    DailyBonus* v = openBonus(1);
    v->onRecord(DailyBonus::kCashCoinLog);
    ASSERT_TRUE(pump([&] { return v->records().rows().size() == 4; }));
    const auto rows = v->records().rows();
    EXPECT_EQ(text(rows[0], "type"), "现金提现");
    EXPECT_EQ(text(rows[0], "date"), "2024-01-02 10:00:00");
    EXPECT_EQ(text(rows[0], "money"), "0.30元");
    EXPECT_EQ(text(rows[2], "money"), "20.00元");
    // The index in this table is the cash_status of the row, 0 to 3, because the log above lists
    // the states in that order. Keep both in step when adding one.
    const std::vector<std::pair<const char*, eng::Color4B>> states = {
        {"提现成功", {0x10, 0xAE, 0x01, 255}},
        {"审核中", {0xD6, 0x24, 0x00, 255}},
        {"提现失败", {0xE9, 0x73, 0x45, 255}},
        {"拒绝提现", {0xED, 0x1C, 0x24, 255}}};
    for (std::size_t i = 0; i < states.size(); ++i) {
        auto* status = dynamic_cast<eng::Text*>(rows[i]->getChildByName("status"));
        EXPECT_EQ(status->getString(), states[i].first);
        EXPECT_EQ(status->getTextColor(), states[i].second);
    }
    EXPECT_FALSE(v->records().popup()->getNode()->getChildByPath("content.none")->isVisible());

    served = Json::array();
    v->onRecord(DailyBonus::kRedCoinLog);
    // The first log made request 1, so a count of 2 means the second was asked; the pause after it
    // lets the reply reach the screen before the rows are checked.
    ASSERT_TRUE(pump([&] { return service.countOf("getmycashlog") == 2; }));
    settle(0.2f);
    EXPECT_TRUE(v->records().rows().empty());
    EXPECT_EQ(text(v->records().popup()->getNode(), "content.none"), "还没有提现记录");
    EXPECT_TRUE(v->records().popup()->getNode()->getChildByPath("content.none")->isVisible());
}

}  // namespace
}  // namespace cashscreens
