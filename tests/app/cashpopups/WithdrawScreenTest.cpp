/*
 * Drives the withdrawal screen through its two sections, red tiers and cash tiers, with a fake
 * HTTP transport that answers by action name. A test fills the list reply, opens the screen, picks
 * a tier and taps withdraw, then checks the addresses sent, the balances, the notices and the
 * tiers left. Replies may be changed between steps, which is how payments, refusals and a
 * refetched list are played. Taps need more than a second of clock time between them, or the
 * screen ignores the later one.
 */
#include "CashFixture.h"
#include "app/cash/CashEvents.h"
#include "app/cash/WithdrawWeb.h"
#include "app/lobby/GuideTipsView.h"
#include "app/lobby/popui/MyWithdrawLayer.h"
#include "app/manager/LocalSettings.h"
#include "app/manager/PopupRequestEvents.h"
#include "app/tools/NodeTools.h"
#include "engine/http/FakeHttp.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Widget.h"

namespace cashtest {
namespace {

namespace withdraw = fw::withdraw;
using eng::http::FakeHttp;
using fw::MyWithdrawLayer;

constexpr const char* kWebBase = "http://web.test/Home/ProcessRequest?action=";

eng::Node* tools_find(fw::ViewBase* v, const char* name) {
    return fw::tools::seekChild(v->getResourceNode(), name);
}

// Builds one red tier. With a max_num of 0 the tier has no limit; otherwise max_num less cash_num
// is what is left, so 10 and 3 leave 7.
Json tier(int id, int fen, int max, int cash, int day = 0, int today = 0, int cost = 1000) {
    return {{"cfg_id", id},   {"cash_val", fen},      {"max_num", max},  {"cash_num", cash},
            {"day_num", day}, {"now_day_num", today}, {"red_coin", cost}};
}
// Builds one cash tier, which adds the order level to be reached. Its amount is fixed at 30, as
// the tests tell these tiers apart by id, level and cost.
Json cashTier(int id, int lev, int cost) {
    return {{"cfg_id", id}, {"cash_val", 30}, {"order_lev", lev}, {"red_coin", cost}};
}

class WithdrawScreen : public CashFixture {
  protected:
    WithdrawScreen() {
        fw::G::NetConfig().BaseWebUrl = kWebBase;
        base().setUid(77);
        // The action is matched as a prefix of the address, so the parameters after it don't
        // matter. An action without an entry gets a 404, and erasing an entry therefore plays a
        // service that fails.
        fake.fallback([this](const eng::http::Request& r) {
            for (const auto& [action, body] : replies) {
                if (r.url.rfind(std::string(kWebBase) + action, 0) == 0) return json(body);
            }
            return FakeHttp::Reply{404, "no route", ""};
        });
        listen(fw::kOpenPopNotice, fw::kUpdateWithdrawData, fw::kUpdateErrorState);
        // A second listener on the same event keeps the texts, so tests can compare what a notice
        // said as well as that it was sent.
        subs.push_back(fw::G::app().on(
            fw::kOpenPopNotice, [this](const std::string& text, bool,
                                       const std::function<void()>&) { notices.push_back(text); }));
    }
    static FakeHttp::Reply json(const Json& body) {
        return {200, eng::json::dump(body), "Content-Type: application/json; charset=utf-8\r\n"};
    }
    MyWithdrawLayer* openWith(const Json& red, const Json& cash, int gate = 1, int coin = 0,
                              fw::EventArgs args = {}) {
        // The list reply also carries the balances, so opening the screen sets red envelopes to
        // 50000 and cash red to 9000, whatever they were before.
        replies["getmycashinfolist"] = {{"code", 0},
                                        {"data",
                                         {{"CashInfoList", red},
                                          {"CashCfgEXList", cash},
                                          {"order_cash_id", gate},
                                          {"cash_coin", coin},
                                          {"red_coin", 50000},
                                          {"red_coin_ex", 9000}}}};
        auto* v = open<MyWithdrawLayer>(MyWithdrawLayer::kPath, args);
        // Replaced after the screen is created but before the frames that bring in the list, so
        // the conditions are worked out with the test's level. The lambda reads the member, and
        // later changes to it count too.
        v->completedOrderLevel = [this] { return orderLevel; };
        env.runFrames(3);
        return v;
    }
    void tapWithdraw(MyWithdrawLayer* v) {
        // Moves past the one-second guard on taps, which would otherwise swallow a second
        // withdrawal in the same test.
        env.clock().advance(1.1);
        v->onWithdraw();
        env.runFrames(3);
    }
    int calls(const std::string& action) const {
        int n = 0;
        for (const auto& u : fake.urls()) n += u.rfind(std::string(kWebBase) + action, 0) == 0;
        return n;
    }
    static std::string condition(eng::Widget* b) {
        return text(b, "FileNode_condition.Image_condition1.Text_remainingnum");
    }

    FakeHttp fake;
    eng::http::TransportScope transport{fake};
    std::map<std::string, Json> replies;
    std::vector<std::string> notices;
    int orderLevel = 1;
};

TEST_F(WithdrawScreen, RedTiersSortedFilteredAndCapped) {
    // Tier 2 has used its single withdrawal and drops out. The other seven are sorted by amount,
    // 50, 100, 300, 500, 800, 2000, 10000, which gives the ids 5, 3, 6, 1, 7, 4, 8.
    const Json red = Json::array({tier(1, 500, 0, 0), tier(2, 30, 1, 1), tier(3, 100, 10, 3),
                                  tier(4, 2000, 0, 0, 2, 2), tier(5, 50, 0, 0), tier(6, 300, 0, 0),
                                  tier(7, 800, 0, 0), tier(8, 10000, 0, 0)});
    auto* v = openWith(red, Json::array());
    std::vector<std::int64_t> ids;
    for (const auto& t : v->redTiers()) ids.push_back(t["cfg_id"].get<std::int64_t>());
    EXPECT_EQ(ids, (std::vector<std::int64_t>{5, 3, 6, 1, 7, 4, 8}));
    // Seven tiers remain but six buttons are shown, so the 10000 tier stays in the list without a
    // button.
    for (int i = 1; i <= 9; ++i) EXPECT_EQ(v->redButton(i)->isVisible(), i <= 6) << i;
    EXPECT_EQ(text(v->redButton(1), "BitmapFontLabel_money1"), "0.5");
    EXPECT_EQ(condition(v->redButton(1)), "不限次数");
    EXPECT_EQ(condition(v->redButton(2)), "剩余7次");
    // Button 6 holds tier 4, whose day_num and now_day_num are both 2: today's share is used up,
    // though the tier itself has no limit.
    EXPECT_EQ(condition(v->redButton(6)), "明日可提现");
    EXPECT_EQ(base().getRedEnvelopes(), 50000);
    EXPECT_EQ(base().getCashRed(), 9000);
    EXPECT_EQ(MyWithdrawLayer::balanceText(3000), "≈0.30元");
    // The text is cut off after two decimals: 3099 gives 0.30, not 0.31.
    EXPECT_EQ(MyWithdrawLayer::balanceText(3099), "≈0.30元");

    // A tier that must wait until tomorrow can still be chosen; the tap then gives a notice and
    // sends no payment.
    v->chooseRedTier(v->redButton(6));
    tapWithdraw(v);
    EXPECT_EQ(notices, std::vector<std::string>{"明日可提现"});
    EXPECT_EQ(calls("wxpayment"), 0);
}

TEST_F(WithdrawScreen, APaidRedTierDebitsCountsAndDropsItsLastAllowedButton) {
    auto* v =
        openWith(Json::array({tier(1, 30, 1, 0, 0, 0, 3000), tier(2, 100, 0, 0)}), Json::array());
    // The tier costs 3000 and a RedScore of 30 also stands for 3000, so the balance goes from
    // 50000 to 47000.
    replies["wxpayment"] = {{"code", 0}, {"msg", "提现成功"}, {"data", {{"RedScore", 30}}}};
    EXPECT_FALSE(withdraw::markerPresent());
    v->chooseRedTier(v->redButton(1));
    tapWithdraw(v);
    ASSERT_EQ(calls("wxpayment"), 1);
    EXPECT_EQ(fake.urls().back(),
              std::string(kWebBase) + "wxpayment&userid=77&cid=1&cbType=1&cashval=1");
    EXPECT_EQ(base().getRedEnvelopes(), 47000);
    EXPECT_TRUE(withdraw::markerPresent());
    EXPECT_EQ(notices, std::vector<std::string>{"提现成功"});
    EXPECT_EQ(heard("updateWithdrawData"), 1);
    // Tier 1 allowed one withdrawal and is now used up. Tier 2 moves to the first button, the
    // second is hidden, and the choice is cleared because its tier is gone.
    ASSERT_EQ(v->redTiers().size(), 1u);
    EXPECT_EQ(v->redTiers()[0]["cfg_id"], 2);
    EXPECT_FALSE(v->redButton(2)->isVisible());
    EXPECT_FALSE(v->chosen().has_value());
}

TEST_F(WithdrawScreen, ARefusedOrUnansweredRedPaymentChangesNothing) {
    auto* v = openWith(Json::array({tier(1, 30, 0, 0)}), Json::array());
    v->chooseRedTier(v->redButton(1));
    replies["wxpayment"] = {{"code", 4}, {"msg", "今日已达上限"}};
    tapWithdraw(v);
    EXPECT_EQ(notices, std::vector<std::string>{"今日已达上限"});
    // With the entry gone the service answers 404, which leads to a toast asking to try again and
    // not to a notice.
    replies.erase("wxpayment");
    tapWithdraw(v);
    EXPECT_EQ(lastToast(), withdraw::kBusyAgain);
    EXPECT_EQ(calls("wxpayment"), 2) << "the tier stays chosen";
    EXPECT_EQ(base().getRedEnvelopes(), 50000);
    // Both failures raise the error event, and the back button must work again afterwards or the
    // player would be stuck on the screen.
    EXPECT_EQ(heard("updateErrorState"), 2);
    EXPECT_FALSE(withdraw::markerPresent());
    EXPECT_TRUE(dynamic_cast<eng::Widget*>(tools_find(v, "Button_back"))->isTouchEnabled());
}

TEST_F(WithdrawScreen, TwoTapsInOneSecondSendOnePayment) {
    auto* v = openWith(Json::array({tier(1, 30, 0, 0)}), Json::array());
    v->chooseRedTier(v->redButton(1));
    env.clock().advance(1.1);
    // Both taps fall at the same clock time, because the clock isn't moved between them, so the
    // second one is dropped.
    v->onWithdraw();
    v->onWithdraw();
    env.runFrames(3);
    EXPECT_EQ(calls("wxpayment"), 1);
}

TEST_F(WithdrawScreen, CashTiersByIdWithTheirConditions) {
    orderLevel = 2;
    auto* v = openWith(Json::array(),
                       Json::array({cashTier(3, 9, 500), cashTier(1, 5, 300), cashTier(2, 7, 400)}),
                       1, 0);
    ASSERT_EQ(v->cashButtons().size(), 3u);
    EXPECT_EQ(v->cashTiers()[0]["cfg_id"], 1);
    EXPECT_EQ(v->chosen(), 1) << "the first tier is chosen at once";
    EXPECT_EQ(text(v->cashButtons()[0], "Image_condition1.Text_remainingnum"), "5级订单");
    eng::Node* node = tools_find(v, "Panel_tixian")->getChildByName("Node_1");
    EXPECT_TRUE(node->isVisible());
    std::string line;
    // The sentence is split over four text nodes so that its numbers can stand apart; joining them
    // checks the whole line.
    for (const char* t : {"Text_1", "Text_2", "Text_3", "Text_4"})
        line += text(node, std::string("ListView_2.") + t);
    EXPECT_EQ(line, "达到5级订单即可提现，当前是2级");
    // Level 2 of the 5 needed fills the bar to 2 / 5 = 40 percent.
    EXPECT_EQ(text(node, "barbg.Text_jindu"), "2/5");
    EXPECT_FLOAT_EQ(
        dynamic_cast<eng::LoadingBar*>(node->getChildByPath("barbg.LoadingBar_1"))->getPercent(),
        40);
    tapWithdraw(v);
    EXPECT_EQ(notices.back(), "完成5级订单即可提现");

    // Level 8 meets the 7 that tier 2 asks for, but the gate still stands at tier 1. The order of
    // withdrawals is therefore what stops this one, before a payment is sent.
    orderLevel = 8;
    v->chooseCashTier(v->cashButtons()[1]);
    EXPECT_TRUE(tools_find(v, "Panel_tixian")->getChildByName("Text_tips")->isVisible());
    tapWithdraw(v);
    EXPECT_EQ(notices.back(), "请先提现上一个金额");
    EXPECT_EQ(calls("wxpayment"), 0);
}

TEST_F(WithdrawScreen, VideoProgressWhenTheCoinsFallShort) {
    orderLevel = 6;
    // Level 6 passes the 5 required, so the coins are what is missing: 150 of 300 shows as 50%,
    // and the line speaks of videos instead of orders.
    auto* v = openWith(Json::array(), Json::array({cashTier(1, 5, 300)}), 1, 150);
    eng::Node* node = tools_find(v, "Panel_tixian")->getChildByName("Node_1");
    std::string line;
    for (const char* t : {"Text_1", "Text_2", "Text_3", "Text_4"})
        line += text(node, std::string("ListView_2.") + t);
    EXPECT_EQ(line, "观看任意视频增加进度，达到即可提现");
    EXPECT_EQ(text(node, "barbg.Text_jindu"), "50%");
}

TEST_F(WithdrawScreen, APaidCashTierMovesTheGateAndACostOfThreeThousandOpensTheTip) {
    orderLevel = 6;
    auto* v =
        openWith(Json::array(), Json::array({cashTier(1, 5, 3000), cashTier(2, 6, 4000)}), 1, 5000);
    replies["wxpayment"] = {{"code", 0}, {"msg", "ok"}};
    // Changed after the screen has its first list, so these values come in with the refetch that
    // follows the payment: the gate moves to 2 and tier 1 is gone.
    replies["getmycashinfolist"]["data"]["order_cash_id"] = 2;
    replies["getmycashinfolist"]["data"]["CashCfgEXList"] = Json::array({cashTier(2, 6, 4000)});
    tapWithdraw(v);
    const auto urls = fake.urls();
    // The payment isn't the last address here, since the list is fetched again after it, so the
    // whole history is searched. A cash tier sends cbType=2 and no cashval.
    EXPECT_NE(std::find(urls.begin(), urls.end(),
                        std::string(kWebBase) + "wxpayment&userid=77&cid=1&cbType=2"),
              urls.end());
    EXPECT_EQ(v->gate(), 2);
    EXPECT_EQ(v->cashTiers().size(), 1u);
    EXPECT_EQ(base().getCashRed(), 9000) << "the refetched list sets the balance again";
    EXPECT_EQ(calls("getmycashinfolist"), 2);
    EXPECT_TRUE(notices.empty()) << "the tip replaces the notice";
    bool tip = false;
    // The tip is added to the scene and not to the screen, so it is looked for among the scene's
    // children.
    for (const auto& c : scene->getChildren())
        tip = tip || dynamic_cast<fw::GuideTipsView*>(c.get());
    EXPECT_TRUE(tip);
    EXPECT_FALSE(withdraw::markerPresent());
}

TEST_F(WithdrawScreen, NoCashTiersHideTheCashSection) {
    auto* v = openWith(Json::array(), Json::array());
    for (const char* name : {"Image_cashbg", "Panel_cashbtn", "Button_1"})
        EXPECT_FALSE(tools_find(v, name)->isVisible()) << name;
    // With no tiers in either section nothing is chosen, and the tap ends in a toast.
    tapWithdraw(v);
    EXPECT_EQ(lastToast(), "请选择提现金额");
}

TEST_F(WithdrawScreen, TheVoicePlaysAtFiveOpeningsAndGuidedModeShowsTheMark) {
    // Six openings but a count of 5 at the end: the stored counter stops there. The clock moves
    // before each close because going back is also held to one tap a second.
    for (int i = 0; i < 6; ++i) {
        auto* v = openWith(Json::array(), Json::array(), 1, 0, fw::EventArgs::of(true));
        EXPECT_TRUE(v->NotShowAds);
        EXPECT_TRUE(tools_find(v, "mark")->isVisible());
        env.clock().advance(1.1);
        v->onBack();
    }
    EXPECT_EQ(fw::G::LocalData().getIsPopTixian(), 5);
}

}  // namespace
}  // namespace cashtest
