// The sign group: the first red packet (fresh_recv), the thirty-day sign-in (info, register,
// day_sign), the phone-credit exchange (coin_award) and the limited-time prize (limit_*).
//
// Day n of the sign-in is the n-th sign-in, whatever days lie between: the first one is free
// and pays a red packet, cash coins and phone credit; every later one follows a rewarded
// video of the same day (the video's report pays it) and is only counted here. The
// exchange takes one price of phone credit once the player has a bound phone and the level.
// The limited-time prize is signed up for on one day and claimed after a video on a later
// one; its rounds pay more each time until they are all given out.
#include <algorithm>
#include <array>

#include "standin/game/PlayerRecord.h"
#include "standin/world/Accounts.h"
#include "standin/world/Withdrawals.h"

namespace standin::game {

namespace {

std::int64_t total(PlayerCall& c, const std::string& name) {
    return progress::total(c.tx, c.player(), name);
}

// ---- the first red packet, once.

constexpr std::int64_t kFreshRedpack = 3000;

Answer freshRed(PlayerCall& c) {
    if (!progress::claim(c.tx, c.uid, "sign.fresh")) return Answer::error(err::kTwice);
    payAward(c, book::balanceOf("sign.fresh_recv"), kFreshRedpack, world::source::kSignIn);
    return Answer::record({{"get_redpack", kFreshRedpack}});
}

// ---- the thirty-day sign-in

constexpr std::int64_t kSignDays = 30;
const std::string kLastSignDay = "sign.last_day";
// What the first sign-in pays: red envelopes, cash coins and phone credit.
constexpr std::int64_t kFirstRed = 3000, kFirstCash = 0, kFirstPhoneCoin = 5000;
// One exchange of phone credit (10000 units to the yuan) and the level it needs.
constexpr std::int64_t kPhoneExchange = 50000;
constexpr int kExchangeLevel = 3;

Answer signInfo(PlayerCall& c) {
    const auto account = world::accounts::find(c.tx, c.uid).value_or(world::Account{});
    const bool changedToday =
        account.phoneChangeTime > 0 && world::serverDay(account.phoneChangeTime) == c.tx.day();
    return Answer::record({{"step", total(c, counter::kSignDays)},
                           {"sign_day", total(c, kLastSignDay)},
                           {"phone_coin", wallet::balance(c.tx, c.uid, Currency::PhoneCoin)},
                           {"phone_num", account.phone},
                           {"change_num", changedToday ? 1 : 0},
                           {"need_phone_coin", kPhoneExchange},
                           {"need_level", kExchangeLevel}});
}

// Counts today's sign-in; false when today is signed already.
bool countSignIn(PlayerCall& c) {
    if (total(c, kLastSignDay) == c.tx.day()) return false;
    progress::setTotal(c.tx, c.player(), kLastSignDay, c.tx.day());
    progress::addTotal(c.tx, c.player(), counter::kSignDays);
    return true;
}

Answer registerSignIn(PlayerCall& c) {
    if (total(c, counter::kSignDays) > 0) return Answer::error(err::kTwice);
    if (!countSignIn(c)) return Answer::error(err::kSignedToday);
    payAward(c, book::balanceOf("sign.register.get_red"), kFirstRed, world::source::kSignIn);
    payAward(c, book::balanceOf("sign.register.get_cash"), kFirstCash, world::source::kSignIn);
    payAward(c, book::balanceOf("sign.register.get_phone_coin"), kFirstPhoneCoin,
             world::source::kSignIn);
    return Answer::record(
        {{"get_red", kFirstRed}, {"get_cash", kFirstCash}, {"get_phone_coin", kFirstPhoneCoin}});
}

Answer daySignIn(PlayerCall& c) {
    const std::int64_t step = total(c, counter::kSignDays);
    if (step == 0) return Answer::error(err::kEarlierFirst);
    // Today signed already: the sign-in stands as it is.
    if (total(c, kLastSignDay) == c.tx.day()) return Answer::record({{"step", step}});
    if (step >= kSignDays) return Answer::error(err::kOutOfRange);
    if (progress::today(c.tx, c.player(), counter::kVideos) < 1) {
        return Answer::error(err::kConditions);
    }
    countSignIn(c);
    return Answer::record({{"step", step + 1}});
}

// Result 0 when exchanged; 1 without a bound phone, 2 when the credit is short, 3 below the
// level.
Answer exchangePhoneCredit(PlayerCall& c) {
    const auto account = world::accounts::find(c.tx, c.uid).value_or(world::Account{});
    if (account.phone.empty()) return Answer::record({{"result", 1}});
    if (account.level < kExchangeLevel) return Answer::record({{"result", 3}});
    if (!wallet::charge(c.tx, c.uid, Currency::PhoneCoin, kPhoneExchange,
                        world::source::kExchange)) {
        return Answer::record({{"result", 2}});
    }
    return Answer::record({{"result", 0}});
}

// ---- the limited-time prize: rounds in fen; the server day signed up on, 0 for none.

constexpr std::array<std::int64_t, 3> kPrizeFen = {150, 200, 300};
const std::string kPrizeRound = "limit.round";
const std::string kPrizeDay = "limit.day";
constexpr std::int64_t kSignedUp = 0, kGivenOut = 1, kAlreadySignedUp = 2;

std::int64_t prizeFen(PlayerCall& c) {
    const auto round = static_cast<std::size_t>(total(c, kPrizeRound));
    return round < kPrizeFen.size() ? kPrizeFen[round] : 0;
}

Answer prizeInfo(PlayerCall& c) {
    const std::int64_t day = total(c, kPrizeDay);
    return Answer::record(
        {{"redbag_count", prizeFen(c)}, {"days", day}, {"need_watch", day > 0 ? 1 : 0}});
}

Answer prizeSignUp(PlayerCall& c) {
    if (prizeFen(c) == 0) return Answer::record({{"result", kGivenOut}});
    if (total(c, kPrizeDay) > 0) return Answer::record({{"result", kAlreadySignedUp}});
    progress::setTotal(c.tx, c.player(), kPrizeDay, c.tx.day());
    return Answer::record({{"result", kSignedUp}});
}

Answer prizeClaim(PlayerCall& c) {
    const std::int64_t fen = prizeFen(c);
    const std::int64_t day = total(c, kPrizeDay);
    if (fen == 0) return Answer::error(err::kAllWithdrawn);
    if (day == 0) return Answer::error(err::kNotDone);
    if (day >= c.tx.day()) return Answer::error(err::kWrongDay);
    if (progress::today(c.tx, c.player(), counter::kVideos) < 1) {
        return Answer::error(err::kConditions);
    }
    world::withdrawals::add(c.tx, c.uid, world::WithdrawKind::LimitedPrize,
                            total(c, kPrizeRound) + 1, fen, 0);
    progress::addTotal(c.tx, c.player(), kPrizeRound);
    progress::setTotal(c.tx, c.player(), kPrizeDay, 0);
    return Answer::record({{"redbag_count", fen}});
}

}  // namespace

void installSignHandlers(GameServer& server) {
    server.handlePlayer("sign", "fresh_recv", freshRed);
    server.handlePlayer("sign", "coin_award", exchangePhoneCredit);
    server.handlePlayer("sign", "info", signInfo);
    server.handlePlayer("sign", "register", registerSignIn);
    server.handlePlayer("sign", "day_sign", daySignIn);
    server.handlePlayer("sign", "limit_info", prizeInfo);
    server.handlePlayer("sign", "limit_signup", prizeSignUp);
    server.handlePlayer("sign", "limit_receive", prizeClaim);
}

}  // namespace standin::game
