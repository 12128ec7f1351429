// The manor withdrawal and its record against scripted web replies.
#include "ManorFixture.h"
#include "app/cash/CashEvents.h"
#include "app/manager/LocalSettings.h"
#include "app/manager/PopupRequestEvents.h"
#include "app/manor/popup/InviteWithdraw.h"
#include "app/manor/popup/ManorWithdrawRecord.h"
#include "app/tools/NodeTools.h"

namespace manortest {
namespace {

using fw::CashSender;
using fw::InviteWithdraw;

// Amounts are in fen, so 30 shows as 0.3元, and `cost` is what the option takes from the wallet. A
// `max` or `day` of 0 sets no limit.
Json option(int id, int fen, int cost, int max = 0, int cash = 0, int day = 0, int today = 0) {
    return {{"cfg_id", id},     {"cash_val", fen}, {"red_coin", cost},    {"max_num", max},
            {"cash_num", cash}, {"day_num", day},  {"now_day_num", today}};
}

class ManorWithdraw : public ManorFixture {
  protected:
    // The wallet starts at 50000, shown as 5.00元, so 10000 of it make one yuan. Both follow-up
    // events and the notice texts are recorded, letting a test check what was sent as well as what
    // was shown.
    ManorWithdraw() {
        manor().baseData = Json{{"manor_cash", 50000}, {"rTime", env.clock().wall()}};
        listen(fw::kUpdateWithdrawData, fw::kUpdateErrorState);
        subs.push_back(fw::G::app().on(
            fw::kOpenPopNotice, [this](const std::string& text, bool,
                                       const std::function<void()>&) { notices.push_back(text); }));
    }
    // The account's counters travel in the same `data` object as the option list. The reply must
    // be scripted before the screen opens, because opening it sends the request; three frames then
    // let the answer arrive.
    InviteWithdraw* openWith(const Json& options, const Json& account = Json::object()) {
        Json data = account;
        data["ManorCashInfoList"] = options;
        web["getmymanorcashinfo"] = json({{"code", 0}, {"data", data}});
        auto* v = open<InviteWithdraw>(InviteWithdraw::kPath);
        env.runFrames(3);
        return v;
    }
    // A withdraw tap a second after the last one.
    void tapWithdraw(InviteWithdraw* v) {
        // The screen drops a second tap within the same second, so without this step the tap would
        // be swallowed silently.
        env.clock().advance(1);
        v->onBtnWithdrawNow();
    }
    // Slots count from 1, in the order shown and not by `cfg_id`.
    static std::string money(InviteWithdraw* v, int slot) {
        return text(v->optionButton(slot), "BitmapFontLabel_money1");
    }
    static eng::Widget* withdrawButton(InviteWithdraw* v) {
        return dynamic_cast<eng::Widget*>(v->getResourceNode()->getChildByName("Button_withdraw"));
    }
    std::vector<std::string> notices;
};

TEST_F(ManorWithdraw, TheSixSmallestOptionsShowSortedWithTheirLimits) {
    // Eight options arrive out of order. Sorted by amount, the first six are 30, 50, 100, 500,
    // 2000 and 5000 fen; 10000 and 20000 find no slot.
    auto* v = openWith(
        Json::array({option(1, 500, 50000), option(2, 30, 3000, 1, 1), option(3, 100, 10000, 5, 2),
                     option(4, 2000, 1), option(5, 5000, 1), option(6, 10000, 1),
                     option(7, 20000, 1), option(8, 50, 5000, 0, 0, 2, 2)}));
    ASSERT_TRUE(shown(v->getResourceNode(), "Panel_withdraw"));
    EXPECT_EQ(text(v->getResourceNode(), "Panel_withdraw.text_balance"), "5.00元");
    const std::vector<std::string> amounts = {"0.3元", "0.5元", "1元", "5元", "20元", "50元"};
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(money(v, i), amounts[static_cast<std::size_t>(i - 1)]);
    // Slot 1 is option 2, taken 1 time of 1. Slot 2 is option 8, whose total is unlimited but
    // whose day is used up, 2 of 2.
    EXPECT_EQ(text(v->optionButton(1), "text_limit"), "已达上限");
    EXPECT_EQ(text(v->optionButton(2), "text_limit"), "请明日再来");
    // Option 3 allows 5 and has used 2, which leaves 3.
    EXPECT_EQ(text(v->optionButton(3), "text_limit"), "剩余3次");
    EXPECT_EQ(text(v->optionButton(4), "text_limit"), "不限次数");
    // With no total limit the day's allowance is told instead: 3 less 1 leaves 2.
    EXPECT_EQ(InviteWithdraw::limitText(option(1, 1, 1, 0, 0, 3, 1)), "今日剩余2次");

    // A used-up day dims the withdraw button.
    v->onBtnChooseAmount(v->optionButton(2));
    // The button must refuse touches as well as look dimmed, and choosing a usable option has to
    // undo the dimming.
    EXPECT_FALSE(withdrawButton(v)->isTouchEnabled());
    EXPECT_EQ(withdrawButton(v)->getOpacity(), InviteWithdraw::kDimmed);
    v->onBtnChooseAmount(v->optionButton(3));
    EXPECT_EQ(withdrawButton(v)->getOpacity(), InviteWithdraw::kChosen);

    // The checks in their order: the option's own total, the wallet, its day, the account.
    struct Case {
        Json option;
        double wallet;
        InviteWithdraw::Account account;
        std::optional<std::string> refusal;
    };
    // Each of the first two rows also breaks a later rule, so the text shows which check comes
    // first. A wallet of 99 fails a cost of 100, while exactly 100 is enough. The last two rows
    // differ only in the account's fourth number: 1 refuses for today, 0 lets the payment through.
    const std::vector<Case> cases = {
        {option(1, 30, 100, 1, 1, 1, 1), 0, {}, "已提现"},
        {option(1, 30, 100, 0, 0, 1, 1), 99, {}, "金额不足"},
        {option(1, 30, 100, 0, 0, 1, 1), 100, {}, "明日可提现"},
        {option(1, 30, 100), 100, {5, 5, 9, 1}, "账号提现次数已达上限！"},
        {option(1, 30, 100), 100, {5, 0, 1, 1}, "今日提现次数已达上限，请明日再来！"},
        {option(1, 30, 100), 100, {5, 0, 1, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InviteWithdraw::refusal(c.option, c.wallet, c.account), c.refusal)
            << c.refusal.value_or("none");
    }
}

TEST_F(ManorWithdraw, APaymentGoesOutOnceAndCountsOnlyOnThisScreen) {
    auto* v = openWith(Json::array({option(3, 30, 3000, 5, 2)}),
                       {{"cash_num", 1}, {"history_all_max", 10}, {"today_cash_num", 0}});
    // The reply is held back for a second, leaving time to look at the screen while it waits.
    web["wxpayment"] = json({{"code", 0}, {"msg", "提现成功"}, {"data", {{"RedScore", 30}}}}, 1);

    // The options' arrival counts as a tap of this second.
    v->onBtnWithdrawNow();
    // No toast at all means the tap was dropped before the check for a chosen amount, which would
    // have shown its own text.
    EXPECT_TRUE(fwtest::toastTexts().empty());
    tapWithdraw(v);
    EXPECT_EQ(lastFade(), "请选择提现金额");
    v->onBtnChooseAmount(v->optionButton(1));
    tapWithdraw(v);
    EXPECT_TRUE(v->waiting());
    EXPECT_EQ(withdrawButton(v)->getOpacity(), InviteWithdraw::kDimmed);
    // This tap comes a second later, so only the pending payment can stop it; the single
    // `wxpayment` call below confirms that it sent nothing.
    tapWithdraw(v);
    EXPECT_EQ(lastFade(), "提现申请中，请稍候...");
    env.runFor(1.5f);
    EXPECT_EQ(calls("wxpayment"), 1);

    // 50000 less the option's cost of 3000.
    EXPECT_EQ(manor().getWalletMoney(), 47000);
    EXPECT_EQ(notices, std::vector<std::string>{"提现成功"});
    // Asserted, not merely expected, because the next lines index `heard[0]`. The event carries
    // the amount in fen first and the option's id second.
    ASSERT_EQ(heardNames(), std::vector<std::string>{"updateWithdrawData"});
    EXPECT_EQ(heard[0].second.json(0), 30);
    EXPECT_EQ(heard[0].second.json(1), 3);
    // The option has now been used 3 times of 5. The account's counters rise by one too, from 1 to
    // 2 in total and from 0 to 1 today.
    EXPECT_EQ(text(v->optionButton(1), "text_limit"), "剩余2次");
    EXPECT_EQ(v->account().cash_num, 2);
    EXPECT_EQ(v->account().today_cash_num, 1);
    EXPECT_EQ(text(v->getResourceNode(), "Panel_withdraw.text_balance"), "4.70元");
    EXPECT_FALSE(v->waiting());
    EXPECT_EQ(fw::G::LocalData().getIsPopTixian(), 1);

    // Another screen's follow-ups are not this screen's.
    fw::G::app().notify(fw::kUpdateWithdrawData, 30.0, std::int64_t{3}, CashSender::WithdrawScreen);
    EXPECT_EQ(text(v->optionButton(1), "text_limit"), "剩余2次");
    tapWithdraw(v);
    // A foreign error must not end the wait either, or a second payment could be sent while the
    // first is still open.
    fw::G::app().notify(fw::kUpdateErrorState, CashSender::DailyBonus);
    EXPECT_TRUE(v->waiting());
    env.runFor(1.5f);
    EXPECT_FALSE(v->waiting());
    // The second payment takes another 3000 from 47000.
    EXPECT_EQ(manor().getWalletMoney(), 44000);
}

TEST_F(ManorWithdraw, ARefusedPaymentLeavesTheWalletAndShowsItsText) {
    auto* v = openWith(Json::array({option(3, 30, 3000)}));
    v->onBtnChooseAmount(v->optionButton(1));
    // Two ways to fail: the service refuses with a text of its own, which is shown as it is, or
    // the request fails with a 500 and the general network text appears.
    for (const auto& [reply, toast] :
         std::vector<std::pair<eng::http::FakeHttp::Reply, std::string>>{
             {json({{"code", 7}, {"msg", "提现失败，请联系客服"}}), "提现失败，请联系客服"},
             {{500, "", ""}, "网络繁忙,请再试一次"}}) {
        web["wxpayment"] = reply;
        // Cleared each round, so exactly one error event is expected per failure.
        heard.clear();
        tapWithdraw(v);
        env.runFrames(3);
        EXPECT_EQ(lastFade(), toast);
        EXPECT_EQ(heardNames(), std::vector<std::string>{"updateErrorState"});
        EXPECT_FALSE(v->waiting());
        // The button is usable again and the choice is kept: the second round pays without
        // choosing, and would otherwise get the choose-an-amount toast.
        EXPECT_EQ(withdrawButton(v)->getOpacity(), InviteWithdraw::kFull);
    }
    EXPECT_EQ(manor().getWalletMoney(), 50000);
    EXPECT_TRUE(notices.empty());
}

TEST_F(ManorWithdraw, AReplyAfterTheScreenLeftLowersTheWalletOnceByWhatWasPaid) {
    auto* v = openWith(Json::array({option(3, 30, 3000)}));
    web["wxpayment"] = json({{"code", 0}, {"msg", "提现成功"}, {"data", {{"RedScore", 30}}}}, 2);
    v->onBtnChooseAmount(v->optionButton(1));
    tapWithdraw(v);
    // The screen goes while the reply, due after two seconds, is still under way.
    v->removeFromParent();
    views.clear();
    env.runFor(3);
    // A second stretch of time would reveal a late repeat of the deduction.
    env.runFor(3);
    EXPECT_EQ(calls("wxpayment"), 1);
    // The service has paid, so the wallet must drop even with no screen left to handle the reply.
    // The notice and the follow-up event are left out.
    EXPECT_EQ(manor().getWalletMoney(), 47000);
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(heard.empty());
}

TEST_F(ManorWithdraw, TheRecordListsRowsWithTheirStatusOrTellsWhyNot) {
    // One row has a status the record has a text for, the other a status of 9, which it has none
    // for.
    web["getmycashlog"] =
        json({{"code", 0},
              {"data",
               {{"LogList",
                 {{{"cash_val", 1000}, {"cash_tm", "2026-12-01 10:00"}, {"cash_status", 1}},
                  {{"cash_val", 30}, {"cash_tm", "2026-11-30 09:00"}, {"cash_status", 9}}}}}}});
    auto* r = open<fw::ManorWithdrawRecord>(fw::ManorWithdrawRecord::kPath);
    // Read before any frame runs, so the reply can't have replaced the loading hint yet.
    EXPECT_EQ(text(r->getResourceNode(), "fontHint"), "数据刷新中请稍候...");
    env.runFrames(3);
    EXPECT_NE(fake.urls().back().find("type=3"), std::string::npos);
    ASSERT_EQ(r->rows().size(), 2u);
    EXPECT_EQ(r->rows()[0].status, "处理中");
    // A status without a text leaves the field empty and still keeps the row.
    EXPECT_EQ(r->rows()[1].status, "");
    EXPECT_FALSE(shown(r->getResourceNode(), "fontHint"));
    eng::Node* row = fw::tools::seekChild(r->table(), "Text_money");
    ASSERT_NE(row, nullptr);
    // 1000 fen make 10 yuan, without decimals.
    EXPECT_EQ(static_cast<eng::Text*>(row)->getString(), "10元");

    web["getmycashlog"] = json({{"code", 2}, {"msg", "请稍后再试"}});
    auto* failed = open<fw::ManorWithdrawRecord>(fw::ManorWithdrawRecord::kPath);
    env.runFrames(3);
    EXPECT_EQ(lastFade(), "请稍后再试");
    EXPECT_TRUE(failed->rows().empty());
    // After a failure the toast gives the reason, and the hint turns from loading to no records
    // instead of disappearing.
    EXPECT_EQ(text(failed->getResourceNode(), "fontHint"), "暂无记录数据");
    EXPECT_TRUE(shown(failed->getResourceNode(), "fontHint"));
}

}  // namespace
}  // namespace manortest
