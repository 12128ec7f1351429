// The sign group of the stand-in: sign-ins counted by days signed (a missed day is no
// day), the free first sign-in once, the phone-credit exchange's results, and the
// limited-time prize's rounds from sign-up to claim on a later day.
#include <gtest/gtest.h>

#include "standin/world/Accounts.h"
#include "standin/world/Wallet.h"
#include "support/StandinWorld.h"

namespace {

using eng::Json;
namespace world = standin::world;

// The sign requests are played through over several server days: days() moves the clock, watch()
// reports the video that some steps demand on the same day, and sign() and info() send the group's
// commands. What a step answers depends on the days, videos and sign-ins before it, so the lines
// of a test cannot be reordered.
class SignRules : public fwtest::StandinWorld {
  protected:
    SignRules() : me(login("signer")) {}

    // The counter gives every call a new show id (acs-0, acs-1 and so on), because a show already
    // paid would be refused.
    std::int64_t watch() {
        const Json video = {{"info",
                             {{"adc_type", 1},
                              {"adv_location", 1000},
                              {"adv_show_id", "acs-" + std::to_string(shows++)}}}};
        return errorOf(request(me, "video", "finish", video));
    }
    fw::NetReply sign(const std::string& cmd) { return request(me, "sign", cmd); }
    // A reply without data becomes a null value, so a failed request shows up as a failed
    // comparison.
    Json info() { return sign("info").data.value_or(Json()); }
    void days(int n) { env.clock().advance(86400.0 * n); }
    std::int64_t credit() {
        return model->transact([&](world::Tx& tx) {
            return world::wallet::balance(tx, me.uid, world::Currency::PhoneCoin);
        });
    }

    Player me;
    int shows = 0;
};

TEST_F(SignRules, DaysSignedCountSignInsAndAMissedDayIsNoDay) {
    EXPECT_EQ(info()["step"], 0);
    EXPECT_EQ(errorOf(sign("day_sign")), 0x4A) << "the free first sign-in comes first";
    const fw::NetReply first = sign("register");
    ASSERT_TRUE(succeeded(first));
    EXPECT_EQ(*first.data, (Json{{"get_red", 3000}, {"get_cash", 0}, {"get_phone_coin", 5000}}));
    EXPECT_EQ(errorOf(sign("register")), 0x48);
    EXPECT_EQ((*sign("day_sign").data)["step"], 1) << "today stands as signed";
    // Exactly what the first sign-in paid: the day_sign after it confirmed step 1 and added no
    // credit.
    EXPECT_EQ(credit(), 5000);
    const std::int64_t day1 = info()["sign_day"];

    days(1);
    EXPECT_EQ(errorOf(sign("day_sign")), 0xa6) << "a later sign-in follows a video";
    ASSERT_EQ(watch(), 0);
    EXPECT_EQ((*sign("day_sign").data)["step"], 2);
    days(2);  // a day without a sign-in
    ASSERT_EQ(watch(), 0);
    EXPECT_EQ((*sign("day_sign").data)["step"], 3);
    EXPECT_EQ(info()["step"], 3);
    // The sign day follows the calendar, 1 + 2 days on, while the step counts the three sign-ins
    // made on day1, day1 + 1 and day1 + 3.
    EXPECT_EQ(info()["sign_day"], day1 + 3);
    EXPECT_EQ((*request(me, "new_task", "info").data)["newtask_com"][0], 3);
}

TEST_F(SignRules, TheExchangeNeedsAPhoneTheLevelAndThePrice) {
    const Json state = info();
    EXPECT_EQ(state["need_phone_coin"], 50000);
    EXPECT_EQ(state["need_level"], 3);
    EXPECT_EQ(state["phone_num"], "");
    // A refusal comes as a number in a successful reply: 1 without a phone, 3 for the level, 2 for
    // the price. Each call is a real attempt, and spends the credit once nothing is lacking.
    auto result = [&] { return (*sign("coin_award").data)["result"]; };
    // Phone, level and credit are all lacking here, and the phone is reported first; the level
    // comes before the price in the same way below.
    EXPECT_EQ(result(), 1);
    ASSERT_TRUE(succeeded(
        request(me, "new_task", "bind_phone", {{"bindOchange", 1}, {"phone_num", "13812345678"}})));
    EXPECT_EQ(info()["phone_num"], "13812345678");
    EXPECT_EQ(result(), 3);
    model->transact([&](world::Tx& tx) { world::accounts::addExperience(tx, me.uid, 100000); });
    EXPECT_EQ(result(), 2);
    model->transact([&](world::Tx& tx) {
        world::wallet::pay(tx, me.uid, world::Currency::PhoneCoin, 60000, 0);
    });
    EXPECT_EQ(result(), 0);
    // 60000 - 50000 = 10000, too little for a second exchange, hence the 2 that follows.
    EXPECT_EQ(credit(), 10000);
    EXPECT_EQ(result(), 2);
}

TEST_F(SignRules, APrizeIsSignedUpForOnOneDayAndClaimedAfterAVideoOnALaterOne) {
    EXPECT_EQ(*sign("limit_info").data,
              (Json{{"redbag_count", 150}, {"days", 0}, {"need_watch", 0}}));
    EXPECT_EQ(errorOf(sign("limit_receive")), 0x47);
    EXPECT_EQ((*sign("limit_signup").data)["result"], 0);
    EXPECT_EQ((*sign("limit_signup").data)["result"], 2);
    EXPECT_EQ((*sign("limit_info").data)["need_watch"], 1);
    ASSERT_EQ(watch(), 0);
    EXPECT_EQ(errorOf(sign("limit_receive")), 0x45) << "not on the day of the sign-up";

    // Each round pays the prize signed up for the day before. The sign-up above serves the 150,
    // and the one at the end of a pass serves the next amount.
    for (std::int64_t fen : {150, 200, 300}) {
        days(1);
        // The video of an earlier day does not count, not even the one watched after signing up.
        EXPECT_EQ(errorOf(sign("limit_receive")), 0xa6) << "today's video first";
        ASSERT_EQ(watch(), 0);
        const fw::NetReply paid = sign("limit_receive");
        ASSERT_TRUE(succeeded(paid));
        EXPECT_EQ((*paid.data)["redbag_count"], fen);
        EXPECT_EQ((*sign("limit_info").data)["days"], 0);
        // After the 300 no round is left to sign up for, and the checks below the loop expect that
        // refusal.
        if (fen != 300) {
            EXPECT_EQ((*sign("limit_signup").data)["result"], 0);
        }
    }
    EXPECT_EQ((*sign("limit_info").data)["redbag_count"], 0);
    EXPECT_EQ((*sign("limit_signup").data)["result"], 1);
    EXPECT_EQ(errorOf(sign("limit_receive")), 0xa9);
}

}  // namespace
