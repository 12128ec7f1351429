// What the stand-in's handlers allow: the daily allowances that the server day's change
// (on the test's clock) renews, the video report's refusals, the withdrawals' limits, and
// the faults asked for in the words of the command line.
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/manager/TaskTables.h"
#include "standin/FaultOptions.h"
#include "standin/world/Accounts.h"
#include "standin/world/Social.h"
#include "standin/world/Wallet.h"
#include "standin/world/World.h"
#include "support/StandinWorld.h"

namespace {

using eng::Json;

// The constructor logs in one player, and each test sends requests or web calls and judges the
// answer by its error code or its fields. The world's transactions are used directly for setting
// up what a test starts from, such as a balance, a mail or a level. State carries over from step
// to step within a test, so the order of the calls matters: a show id once paid, a task once
// claimed and a clock once moved shape every later answer.
class Rules : public fwtest::StandinWorld {
  protected:
    Rules() : me(login("rules")) {}

    // The show id is what makes a report unique: a paid id is refused when it comes again. Kind 1
    // is the one that gets paid here; the tests pass 3 or an empty id to be refused.
    Json video(const std::string& show, int kind = 1) {
        return {{"info", {{"adc_type", kind}, {"adv_location", 1000}, {"adv_show_id", show}}}};
    }
    // The error code of reporting show "acs-n", 0 when it was paid. A caller that expects payment
    // must pass an n not yet paid in the same test, or it gets 0x12.
    std::int64_t watch(int n) {
        return errorOf(request(me, "video", "finish", video("acs-" + std::to_string(n))));
    }
    // Moves the test's clock to the next server day.
    void nextDay() { env.clock().advance(86400); }

    Player me;
};

TEST_F(Rules, DailyAllowancesRenewAtTheServerDaysChange) {
    // Shows acs-0 to acs-29 use up the day's thirty. An early failure would make the counts below
    // meaningless, so it ends the test.
    for (int n = 0; n < 30; ++n) ASSERT_EQ(watch(n), 0) << n;
    EXPECT_EQ(watch(30), 0xab) << "the account's thirty videos of the day";
    const Json task = {{"type", 2}, {"source", 1}};
    EXPECT_TRUE(succeeded(request(me, "eTask_msg", "task_get_red", task)));
    EXPECT_EQ(errorOf(request(me, "eTask_msg", "task_get_red", task)), 0x21);
    // Still 30 and not 31: the refused video was not counted as progress.
    EXPECT_EQ((*request(me, "auth", "config").data)["day_video_progress_acc"]["molecule"], 30);

    nextDay();
    // A fresh show id, so the answer depends on the allowance alone.
    EXPECT_EQ(watch(31), 0);
    EXPECT_TRUE(succeeded(request(me, "eTask_msg", "task_get_red", task)));
    const Json base = *request(me, "auth", "update").data;
    // The day's count restarted at this one video, while the history went on: 30 of yesterday plus
    // 1 makes 31.
    EXPECT_EQ(base["today_video_acc"], 1);
    EXPECT_EQ(base["history_video_acc"], 31);
}

TEST_F(Rules, AClockSteppedBackStartsNoNewDay) {
    for (int n = 0; n < 30; ++n) ASSERT_EQ(watch(n), 0) << n;
    const Json task = {{"type", 2}, {"source", 1}};
    ASSERT_TRUE(succeeded(request(me, "eTask_msg", "task_get_red", task)));
    // The wall clock set back a day, then three, then forward again to today: the
    // day's allowances stay spent.
    const double today = env.clock().wall();
    // Each step is set from `today`, so the offsets do not add up. The shows are acs-101, acs-103
    // and acs-100, none reported before, so 0xab can only mean the spent allowance. The closing 0
    // puts the clock back on today, from where nextDay() reaches a day that is really new.
    for (int daysBack : {1, 3, 0}) {
        env.clock().setWall(today - daysBack * 86400.0);
        EXPECT_EQ(watch(100 + daysBack), 0xab) << daysBack;
        EXPECT_EQ(errorOf(request(me, "eTask_msg", "task_get_red", task)), 0x21) << daysBack;
    }
    // They renew when the clock reaches a day after the latest one it had reached.
    nextDay();
    EXPECT_EQ(watch(99), 0);
}

TEST_F(Rules, AHandlerThatFailsAnswersWithTheDataErrorNeverWithSilence) {
    // The database fails under the handler: a paid video writes the ledger.
    model->transact([](standin::world::Tx& tx) { tx.exec("DROP TABLE ledger"); });
    // Without the ledger the payment cannot be written, and the player must get an error code
    // instead of waiting for an answer.
    EXPECT_EQ(watch(1), 0x09);
    // A scripted answer that fails is answered the same way.
    server.once("auth", "config", [](standin::game::Session&, const standin::game::Request&) {
        throw std::runtime_error("broken");
    });
    EXPECT_EQ(errorOf(request(me, "auth", "config")), 0x09);
}

TEST_F(Rules, AVideoReportIsPaidOnceForARewardedVideo) {
    // The kind is refused before the show id is used up: acs-a is turned down here as kind 3 and
    // still paid below as kind 1. The three refusals have codes of their own: 0x10 for the kind,
    // 0x11 for an empty id, 0x12 for a repeated one.
    EXPECT_EQ(errorOf(request(me, "video", "finish", video("acs-a", 3))), 0x10);
    EXPECT_EQ(errorOf(request(me, "video", "finish", video(""))), 0x11);
    const fw::NetReply paid = request(me, "video", "finish", video("acs-a"));
    ASSERT_TRUE(succeeded(paid));
    // A reference into the reply's data, so `paid` has to stay alive and unchanged as long as
    // `award` is read.
    const Json& award = (*paid.data)["award"];
    EXPECT_EQ(award["redpack"], 0);
    EXPECT_GE(award["cashcoin"], 700) << "the range the daily tasks' video rows show";
    EXPECT_LE(award["cashcoin"], 1000);
    EXPECT_EQ(award["savecoin"], 100) << "10% of the show's value";
    EXPECT_TRUE((*paid.data)["risk"]) << "the device's first video of the day";
    EXPECT_EQ(errorOf(request(me, "video", "finish", video("acs-a"))), 0x12);
    // The refusals changed nothing.
    EXPECT_EQ((*request(me, "auth", "update").data)["cash_coin"], award["cashcoin"]);
}

// Each claimed daily task pays the reward its row shows, in cash red.
TEST_F(Rules, ADailyTaskPaysTheRewardItsRowShows) {
    const auto tasks = fw::taskTables::dailyTasks();
    for (int type = 0; type < 5; ++type) {
        // The row of a task lies two places after its type: type 0 reads row 2 and type 4 reads
        // row 6. The reward is text and is parsed; at() throws if the table is too short.
        const std::int64_t shown = std::stoll(tasks.at(std::size_t(type) + 2).reward);
        // Read anew for each type, because the earlier rewards are still in the balance and only
        // the difference belongs to this claim.
        const Json before = *request(me, "auth", "update").data;
        const fw::NetReply paid =
            request(me, "eTask_msg", "task_get_red", {{"type", type}, {"source", 1}});
        ASSERT_TRUE(succeeded(paid)) << type;
        EXPECT_EQ((*paid.data)["award"], shown) << type;
        const Json after = *request(me, "auth", "update").data;
        EXPECT_EQ(after["cash_coin"].get<std::int64_t>() - before["cash_coin"].get<std::int64_t>(),
                  shown)
            << type;
    }
    // Type 5 is one past the last task, and gets a different code from a task already claimed
    // (0x21).
    EXPECT_EQ(errorOf(request(me, "eTask_msg", "task_get_red", {{"type", 5}, {"source", 1}})),
              0x20);
}

// A prop a mail brings is in the receiver's bag, which the server lists at every login.
TEST_F(Rules, AClaimedPropIsKeptInTheBag) {
    // One mail object is filled, sent, changed and sent again, so the second mail keeps the
    // receiver and sender of the first.
    model->transact([&](standin::world::Tx& tx) {
        standin::world::Mail m;
        m.uid = me.uid;
        m.from = me.uid;
        m.itemType = 400;
        m.itemId = 400;
        m.itemCount = 3;
        standin::world::social::sendMail(tx, m);
        m.itemType = m.itemId = 10;  // water, in grams
        m.itemCount = 250;
        standin::world::social::sendMail(tx, m);
    });
    // The list is read in a transaction that ends before the loop begins, so the claims change the
    // mail without disturbing the iteration.
    for (const auto& mail : model->transact(
             [&](standin::world::Tx& tx) { return standin::world::social::mailOf(tx, me.uid); }))
        ASSERT_TRUE(succeeded(request(me, "person", "recv_mail", {{"gid", mail.gid}})));
    // The callback writes here by reference when the reply arrives, so the variable must outlive
    // the pumping below.
    std::optional<fw::NetReply> bag;
    me.net->SendData("person", "bag", Json::object(), [&](const fw::NetReply& r) { bag = r; });
    ASSERT_TRUE(pumpUntil(env, *me.net, [&] { return bag.has_value(); }));
    ASSERT_TRUE(bag->datas);
    // The array comparison depends on order: item 10 comes before item 400 although its mail was
    // sent second.
    EXPECT_EQ(*bag->datas,
              (Json::array({{{"item_id", 10}, {"count", 250}}, {{"item_id", 400}, {"count", 3}}})));
}

TEST_F(Rules, AWithdrawalIsPaidFromTheBalanceWithinItsLimits) {
    // The tier is appended as the value of `cid`, so this text has to end in "cid=".
    const std::string pay = "wxpayment&userid=" + me.id() + "&cbType=1&cid=";
    EXPECT_EQ(web(pay + "1")["msg"], "余额不足");
    // Enough for tier 1, so the refusals that follow come from the other limits.
    model->transact([&](standin::world::Tx& tx) {
        standin::world::wallet::pay(tx, me.uid, standin::world::Currency::RedPack, 20000, 0);
    });
    const Json first = web(pay + "1");
    EXPECT_EQ(first["code"], 0);
    EXPECT_EQ(first["data"]["RedScore"], 30);
    EXPECT_EQ(web(pay + "1")["msg"], "提现次数已用完") << "tier 1 is paid once";
    EXPECT_EQ(web(pay + "2")["msg"], "等级不足") << "tier 2 needs level 3";
    EXPECT_EQ(web(pay + "9")["code"], 1);
    // 17000 left of the 20000 paid in: tier 1 took 3000 once, and the refused calls took nothing
    // and did not raise the counts.
    const Json info = web("getmycashinfolist&userid=" + me.id())["data"];
    EXPECT_EQ(info["red_coin"], 17000);
    EXPECT_EQ(info["CashInfoList"][0]["cash_num"], 1);
    EXPECT_EQ(info["CashInfoList"][0]["now_day_num"], 1);
}

TEST_F(Rules, FaultsOfTheCommandLineReachTheirRequests) {
    struct Case {
        const char* text;
        bool valid;
    };
    // The first element names its type so that the list's type can be deduced; the others may then
    // be plain braces. The invalid texts lack an effect, lack a target, or ask for a count of 0.
    for (const Case& c : {Case{"video.finish=error:0xa0@1", true},
                          {"*=drop", true},
                          {"getmyhotval=slow:2.5@3", true},
                          {"video.finish", false},
                          {"=drop", false},
                          {"a=drop@0", false}}) {
        EXPECT_EQ(standin::parseFault(c.text).has_value(), c.valid) << c.text;
    }
    // Dereferences without a check, so it is only for texts that parse.
    auto spec = [](const char* text) { return *standin::parseFault(text); };
    // A true result means the fault was not accepted. These texts have a valid form and are
    // refused only on being applied: for an unknown command, an unknown effect, and a web code of
    // 0.
    EXPECT_TRUE(standin::applyGameFault(server, spec("nosuch.command=drop")));
    EXPECT_TRUE(standin::applyGameFault(server, spec("auth.update=explode")));
    EXPECT_TRUE(standin::applyWebFault(service, spec("getmyhotval=code:0")));

    ASSERT_FALSE(standin::applyGameFault(server, spec("video.finish=error:0xa0@1")));
    EXPECT_EQ(watch(1), 0xa0);
    // The same show as in the faulted request is paid now, so that request had not recorded it.
    EXPECT_EQ(watch(1), 0) << "the fault ran out";
    ASSERT_FALSE(standin::applyWebFault(service, spec("getmyhotval=code:7@1")));
    EXPECT_EQ(web("getmyhotval&userid=" + me.id())["code"], 7);
    EXPECT_EQ(web("getmyhotval&userid=" + me.id())["code"], 0);
}

TEST_F(Rules, TheOauthStandinSignsInFromACodeAndChecksItsToken) {
    const Json token =
        web("/sns/oauth2/access_token?appid=wx1&secret=s&code=abc&grant_type=authorization_code");
    ASSERT_TRUE(token.contains("access_token")) << token.dump();
    const std::string openid = token["openid"];
    EXPECT_EQ(
        web("/sns/oauth2/access_token?appid=wx1&secret=s&code=abc&grant_type=authorization_code")
            ["openid"],
        openid)
        << "the same code is the same player";
    const Json user = web("/sns/userinfo?access_token=" + token["access_token"].get<std::string>() +
                          "&openid=" + openid);
    EXPECT_EQ(user["openid"], openid);
    // The right openid does not help when the token is not the one issued.
    EXPECT_EQ(web("/sns/userinfo?access_token=forged&openid=" + openid)["errcode"], 40001);
    const Json refreshed =
        web("/sns/oauth2/refresh_token?appid=wx1&grant_type=refresh_token&refresh_token=" +
            token["refresh_token"].get<std::string>());
    EXPECT_EQ(refreshed["openid"], openid);
}

TEST_F(Rules, AFrameIsKeptOnlyWhenItExistsAndThePlayersLevelOpensIt) {
    auto set = [&](int index) { return request(me, "person", "set_headid", {{"headid", index}}); };
    // The deduced return type is a value, so the field is copied before the temporary reply it
    // belongs to is destroyed.
    auto kept = [&] { return (*request(me, "person", "get_headid").data)["headid"]; };
    EXPECT_EQ(kept(), 0);
    // Indexes count from 0, so index 1 is frame 2.
    EXPECT_EQ(errorOf(set(1)), 0xaf) << "frame 2 opens at level 10";
    // No such frame: a code of its own, apart from the 0xaf of a level too low.
    EXPECT_EQ(errorOf(set(8)), 0x44);
    // Level 30 opens index 2 but not index 3, which gives one accepted and one refused choice.
    server.world().transact([&](standin::world::Tx& tx) {
        tx.exec("UPDATE players SET level = ? WHERE uid = ?", 30, me.uid);
    });
    EXPECT_EQ((*set(2).data)["headid"], 2);
    EXPECT_EQ(errorOf(set(3)), 0xaf);
    // The refused index 3 did not replace the kept 2.
    EXPECT_EQ(kept(), 2);
}

}  // namespace
