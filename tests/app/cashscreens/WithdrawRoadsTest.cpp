// The withdrawal roads of the cash screens against the stand-in: what a payment takes off
// the player's balance on the server and on the screen, once, what the logs then show, and
// what a refusal leaves (nothing, and its text); the daily bonus's tier once per server day,
// across a restart of the client and a day change of the clock.
#include "CashScreensFixture.h"
#include "app/cash/CashEvents.h"
#include "app/cash/WithdrawWeb.h"
#include "app/lobby/popui/CashRedLayer.h"
#include "app/lobby/popui/DailyBonus.h"
#include "app/lobby/popui/fiveYuanWithdrawLayer.h"
#include "app/manager/PopupRequestEvents.h"
#include "standin/world/Accounts.h"
#include "standin/world/Withdrawals.h"

namespace cashscreens {
namespace {

using fw::CashRedLayer;
using fw::DailyBonus;
using standin::web::Fault;
using world::Currency;

// One day in seconds, the step that moves the server's clock on to its next date.
constexpr std::int64_t kDay = 86400;

// Keeps the text of each pop notice in `notices`. A successful payment raises such a notice, so
// the daily bonus tests wait on the size of that list to know that the answer has come.
class WithdrawRoads : public CashScreens {
  protected:
    WithdrawRoads() {
        subs.push_back(fw::G::app().on(
            fw::kOpenPopNotice, [this](const std::string& text, bool,
                                       const std::function<void()>&) { notices.push_back(text); }));
    }
    // Gives the player the level `level` (the client learns it at its next login).
    void raiseTo(int level) {
        inWorld([&](world::Tx& tx) {
            // The level is read again after each grant, so the loop does not rely on one grant
            // being enough. A player already at the level or above gets nothing.
            while (world::accounts::find(tx, uid)->level < level)
                world::accounts::addExperience(tx, uid, world::accounts::levelNeed(level));
        });
    }
    // A client started anew has to be listened to anew, or its notices would be missed. `notices`
    // is not cleared, so its size counts across restarts.
    void restart() {
        startClient();
        subs.push_back(fw::G::app().on(
            fw::kOpenPopNotice, [this](const std::string& text, bool,
                                       const std::function<void()>&) { notices.push_back(text); }));
    }
    DailyBonus* openDailyBonus() {
        auto* v = open<DailyBonus>(DailyBonus::kPath);
        // The tier rows are filled only after the screen has opened. Indexing tierRows() before
        // the four are there would run past its end.
        EXPECT_TRUE(pump([v] { return v->tierRows().size() == 4; }));
        return v;
    }
    // Counts the payment requests that reached the service, refused ones included. That is how the
    // tests tell a tap that sent nothing from one that was turned down.
    std::size_t payments() const { return service.countOf("wxpayment"); }
    std::int64_t withdrawals(world::WithdrawKind kind) {
        return inWorld([&](world::Tx& tx) {
            return static_cast<std::int64_t>(world::withdrawals::list(tx, uid, kind).size());
        });
    }

    std::vector<std::string> notices;
};

TEST_F(WithdrawRoads, ADailyBonusTierPaysOncePerServerDayAcrossARestartAndADayChange) {
    pay(Currency::RedPack, 30000);
    raiseTo(3);
    // The level and the balance are set before the restart, because the client learns them at
    // login.
    restart();
    DailyBonus* v = openDailyBonus();
    EXPECT_EQ(text(v->tierRows()[1], "btn.label.num"), "剩余1次");

    v->onTierWithdraw(1);  // 1 yuan, once a day
    ASSERT_TRUE(pump([&] { return !notices.empty(); }));
    EXPECT_EQ(notices, std::vector<std::string>{"提现成功"});
    // The 1 yuan tier costs 10000: 30000 - 10000 = 20000. The next line checks that the client's
    // own copy moved by the same amount.
    EXPECT_EQ(balance(Currency::RedPack), 20000);
    EXPECT_EQ(base().getCashRedData()["red_coin"], 20000);
    EXPECT_EQ(text(v->tierRows()[1], "btn.label.num"), "请明日再来");
    v->onRecord(DailyBonus::kRedCoinLog);
    ASSERT_TRUE(pump([&] { return v->records().rows().size() == 1; }));
    EXPECT_EQ(text(v->records().rows()[0], "money"), "1.00元");
    EXPECT_EQ(text(v->records().rows()[0], "status"), "提现成功");

    v->onTierWithdraw(1);
    // The toast is read without pumping frames, so the second tap is turned down on the client.
    // The payment count staying at 1 confirms that no request went out.
    EXPECT_EQ(lastToast(), "今日提现次数已用完，请明日再来！");
    EXPECT_EQ(payments(), 1u);

    restart();
    v = openDailyBonus();
    // The used-up tier must not depend on what the closed client remembered: the new one shows it
    // at once and refuses the tap again.
    EXPECT_EQ(text(v->tierRows()[1], "btn.label.num"), "请明日再来");
    v->onTierWithdraw(1);
    EXPECT_EQ(lastToast(), "今日提现次数已用完，请明日再来！");
    EXPECT_EQ(payments(), 1u);

    // The clock moves before the restart, so that the new login already falls on the next server
    // day and the tier opens again.
    env.clock().advance(kDay);
    restart();
    v = openDailyBonus();
    EXPECT_EQ(text(v->tierRows()[1], "btn.label.num"), "剩余1次");
    v->onTierWithdraw(1);
    // The first day's notice is still in the list, so the second success makes it two.
    ASSERT_TRUE(pump([&] { return notices.size() == 2; }));
    EXPECT_EQ(balance(Currency::RedPack), 10000);
    EXPECT_EQ(withdrawals(world::WithdrawKind::RedEnvelope), 2);
}

TEST_F(WithdrawRoads, ARefusedDailyBonusPaymentChangesNothingAndASlowOneIsAskedOnce) {
    pay(Currency::RedPack, 30000);
    restart();
    DailyBonus* v = openDailyBonus();
    service.fault(fw::withdraw::kPayment, Fault::CodeFailure, 1, 0, 7);
    std::vector<fw::CashSender> errors;
    subs.push_back(fw::G::app().on(fw::kUpdateErrorState,
                                   [&](fw::CashSender from) { errors.push_back(from); }));
    v->onTierWithdraw(0);
    // A refusal adds nothing to `notices`, so the end of the paying state is what the test waits
    // for.
    ASSERT_TRUE(pump([&] { return !v->paying(1); }));
    EXPECT_EQ(lastToast(), "服务器繁忙，请稍后再试");
    // The failure is also announced on the bus, once and with this screen as its sender.
    EXPECT_EQ(errors, std::vector<fw::CashSender>{fw::CashSender::DailyBonus});
    EXPECT_EQ(balance(Currency::RedPack), 30000);
    EXPECT_EQ(base().getCashRedData()["red_coin"], 30000);

    // A slow answer: the overlay goes after its 30 s, a second tap sends nothing.
    service.fault(fw::withdraw::kPayment, Fault::Slow, 1, 60);
    v->onTierWithdraw(0);
    // 31 frames of one second pass the overlay's 30 s while the answer is still held back. The
    // screen can be tapped again, but the payment is still open.
    env.runFrames(31, 1.f);
    v->onTierWithdraw(0);
    // The refused payment and the slow one make two; the tap in between added none.
    EXPECT_EQ(payments(), 2u);
    service.release();
    ASSERT_TRUE(pump([&] { return notices.size() == 1; }));
    // Only the slow payment was charged, and this tier costs 3000: 30000 - 3000 = 27000.
    EXPECT_EQ(balance(Currency::RedPack), 27000);
}

TEST_F(WithdrawRoads, ACashCoinWithdrawalLowersTheBalanceOnceShowsInTheLogAndARefusalKeepsIt) {
    pay(Currency::CashCoin, 25000);
    restart();
    EXPECT_EQ(base().getCashRed(), 25000);
    auto* v = open<CashRedLayer>(CashRedLayer::kPath);
    ASSERT_TRUE(pump([v] { return v->options().size() == 6; }));

    // The fault is spent on one payment, so the retry below goes through without clearing it.
    service.fault(fw::withdraw::kPayment, Fault::CodeFailure, 1, 0, 9);
    // Choices count from 1 and options() from 0: choice 1 is the options()[0] checked further
    // down.
    v->onChoose(1);
    v->onWithdraw();
    ASSERT_TRUE(pump([v] { return !v->paying(); }));
    EXPECT_EQ(lastToast(), "服务器繁忙，请稍后再试");
    EXPECT_EQ(balance(Currency::CashCoin), 25000);
    EXPECT_EQ(base().getCashRed(), 25000);
    EXPECT_EQ(v->chosen(), 1) << "the choice stays for another try";

    v->onWithdraw();
    v->onWithdraw();  // while it is asked for
    ASSERT_TRUE(pump([v] { return !v->paying(); }));
    // One refused request and one paid: the second of the two quick taps was swallowed while the
    // first was being asked for.
    EXPECT_EQ(payments(), 2u);
    EXPECT_EQ(balance(Currency::CashCoin), 15000);
    EXPECT_EQ(base().getCashRed(), 15000);
    // A success clears the choice, where the refusal above kept it.
    EXPECT_FALSE(v->chosen().has_value());
    EXPECT_TRUE(v->options()[0].withdrawn());
    v->onRecord();
    ASSERT_TRUE(pump([&] { return v->records().rows().size() == 1; }));
    EXPECT_EQ(text(v->records().rows()[0], "type"), "现金提现");
    EXPECT_EQ(text(v->records().rows()[0], "money"), "1.00元");
}

TEST_F(WithdrawRoads, ALateCashCoinAnswerAfterTheScreenClosedStillLowersTheBalance) {
    pay(Currency::CashCoin, 25000);
    restart();
    auto* v = open<CashRedLayer>(CashRedLayer::kPath);
    ASSERT_TRUE(pump([v] { return v->options().size() == 6; }));
    service.fault(fw::withdraw::kPayment, Fault::Slow, 1, 60);
    v->onChoose(1);
    v->onWithdraw();
    // Lets the request go out before the screen is closed; otherwise there would be no late answer
    // to test.
    settle(0.2f);
    v->removeFromParent();
    views.clear();
    service.release();
    // The client's balance must follow the payment with the screen gone, so the lowering cannot
    // hang on the layer: 25000 - 10000 = 15000.
    ASSERT_TRUE(pump([&] { return base().getCashRed() == 15000; }));
    EXPECT_EQ(balance(Currency::CashCoin), 15000);
}

TEST_F(WithdrawRoads, TheFiveYuanWithdrawalPaysOnceAndARefusalShowsItsText) {
    setTotal("sdt.rate", 100);
    auto* v = open<fw::fiveYuanWithdrawLayer>(fw::fiveYuanWithdrawLayer::kPath);
    ASSERT_TRUE(pump([v] { return v->info().has_value(); }));
    eng::Node* info = v->getResourceNode()->getChildByPath("Panel_content.Image_bg.Image_info");
    EXPECT_TRUE(info->getChildByName("Button_withdraw")->isVisible());

    // The scripted error answers one request only, so the second tap below reaches the normal road
    // and is paid.
    server.once("task", "sdt_getredpacket", standin::game::script::error(1221));
    v->onWithdraw();
    ASSERT_TRUE(pump([&] { return lastToast() == "提现需求邀请人数不满足"; }));
    EXPECT_EQ(withdrawals(world::WithdrawKind::Newcomer), 0);
    // After a refusal the button stays, so that the player can try again.
    EXPECT_TRUE(info->getChildByName("Button_withdraw")->isVisible());

    v->onWithdraw();
    ASSERT_TRUE(pump([&] { return lastToast() == "提现成功"; }));
    EXPECT_EQ(withdrawals(world::WithdrawKind::Newcomer), 1);
    EXPECT_FALSE(info->getChildByName("Button_withdraw")->isVisible());
    EXPECT_TRUE(info->getChildByName("Image_withdrawnstatus1")->isVisible());
    // Besides the screen's own button and mark, the shared player data must record that the money
    // was taken.
    EXPECT_EQ(base().sevendayHaveget, 1);

    // The next opening shows it taken; the server pays no second time.
    auto* again = open<fw::fiveYuanWithdrawLayer>(fw::fiveYuanWithdrawLayer::kPath);
    ASSERT_TRUE(pump([again] { return again->info().has_value(); }));
    EXPECT_TRUE(again->info()->withdrawn);
    again->onWithdraw();
    // The toast is there without a pump: the reopened screen refuses by what it read at opening,
    // and the list of withdrawals stays at one.
    EXPECT_EQ(lastToast(), "已提现");
    EXPECT_EQ(withdrawals(world::WithdrawKind::Newcomer), 1);
}

}  // namespace
}  // namespace cashscreens
