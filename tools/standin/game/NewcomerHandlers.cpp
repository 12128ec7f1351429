// The newcomer side: the seven-day task with phone binding and its phone-credit prize
// (new_task.*), the second seven-day task (task.sdt_*), the newcomer stages
// (task.nut_*), the clock-in withdrawals (task.sct_*), the ultimate prize (ultimate.*) and
// the progress red
// packet (progress_redbag.get_final, which carries no records and no caller sends: it is
// acknowledged, as are ultimate.add_rate and ultimate.query_rate).
//
// What the tasks count comes from the world's own counters: days logged in, sign-ins,
// videos, harvests, paid orders, clock-in days, lucky draws and apprentices. Claims are paid once;
// prizes paid in fen are stored as withdrawals (state paid), as the server pays them
// into the player's wallet.
#include <algorithm>
#include <array>
#include <iterator>

#include "standin/game/PlayerRecord.h"
#include "standin/world/Accounts.h"
#include "standin/world/Manor.h"
#include "standin/world/Withdrawals.h"

namespace standin::game {

namespace {

using world::WithdrawKind;

std::int64_t total(PlayerCall& c, const std::string& name) {
    return progress::total(c.tx, c.player(), name);
}

// Days are counted by server day number, not by 24-hour spans, so the registration day itself
// gives 0 and the next server day gives 1. An account that isn't found is treated as a default
// one.
std::int64_t daysSinceRegistration(PlayerCall& c) {
    const auto account = world::accounts::find(c.tx, c.uid).value_or(world::Account{});
    return c.tx.day() - world::serverDay(account.regTime);
}

// ---- the seven-day task: four kinds (1 sign-ins, 2 unused, 3 lucky draws, 4 videos),
// each claim adding its rate in percent; at 100 % with the videos and the level needed,
// stage 1 pays phone credit. Sign-ins are those of the thirty-day sign-in (sign.*).

constexpr int kDays = 7, kKinds = 4;
// Percent per claim, indexed by kind from 0. Seven days of 4 + 4 + 7 make 105, so a player may
// miss one 4 % claim and still reach 100, but missing a 7 % video claim leaves 98.
constexpr std::int64_t kRates[kKinds] = {4, 0, 4, 7};
constexpr std::int64_t kPrize = 3000;
constexpr std::int64_t kPrizeVideos = 10;
constexpr int kPrizeLevel = 5;

// `day` runs from 1 and `kind` from 0. Video needs grow by two a day (14 on day 7), while sign-ins
// and draws grow every other day by integer division: 1, 1, 2, 2, 3, 3, 4. A need of 0 marks the
// unused kind, which sevenDayRate refuses.
std::int64_t sevenNeed(int day, int kind) {
    constexpr std::int64_t kNeeds[kKinds] = {1, 0, 1, 2};
    return kind == 3 ? kNeeds[kind] * day : kNeeds[kind] * std::min(day, 1 + (day - 1) / 2);
}

// These are running totals, not counts for one day, so progress made earlier also counts towards
// the later days' needs.
std::int64_t sevenDone(PlayerCall& c, int kind) {
    switch (kind) {
        case 0:
            return total(c, counter::kSignDays);
        case 2:
            return total(c, counter::kLuckyDraws);
        case 3:
            return total(c, counter::kVideos);
        default:
            return 0;
    }
}

// The key under which a claim is remembered. sevenDayInfo and sevenDayRate must build it alike,
// with days from 1 and kinds from 0; a changed format would make paid claims look open again.
std::string sevenClaim(int day, int kind) {
    return "new_task.get." + std::to_string(day) + "." + std::to_string(kind);
}

// The registration day is day 1. After the week the value stays at 7, so unclaimed tasks of all
// seven days can still be collected later.
int sevenDay(PlayerCall& c) {
    return static_cast<int>(std::clamp<std::int64_t>(daysSinceRegistration(c) + 1, 1, kDays));
}

// Builds the needs, rates and claim marks as one row per day with a column per kind. The progress
// list has a single row, because the same totals are measured against every day's needs.
Answer sevenDayInfo(PlayerCall& c) {
    Json conf = Json::array(), got = Json::array(), done = Json::array();
    for (int day = 1; day <= kDays; ++day) {
        Json need = Json::array(), rate = Json::array(), claimed = Json::array();
        for (int kind = 0; kind < kKinds; ++kind) {
            need.push_back(sevenNeed(day, kind));
            rate.push_back(kRates[kind]);
            claimed.push_back(progress::claimed(c.tx, c.uid, sevenClaim(day, kind)) ? 1 : 0);
        }
        conf.push_back({{"task_need", need}, {"award_rate", rate}});
        got.push_back(claimed);
    }
    for (int kind = 0; kind < kKinds; ++kind) done.push_back(sevenDone(c, kind));
    const auto account = world::accounts::find(c.tx, c.uid).value_or(world::Account{});
    return Answer::record(
        {{"taskconf_info", conf},
         {"newtask_get", got},
         {"newtask_com", done},
         {"newtask_day", sevenDay(c)},
         {"newtask_rate", std::min<std::int64_t>(100, total(c, "new_task.rate"))},
         {"award_coin_type", {1, 0, 0, 0}},
         {"newtask_haveget", progress::claimed(c.tx, c.uid, "new_task.stage.1") ? 1 : 0},
         {"award_count", kPrize},
         {"need_watch_count", kPrizeVideos},
         {"need_level", kPrizeLevel},
         {"phone_num", account.phone},
         {"have_change_time", account.phoneChangeTime},
         {"change_number_times", account.phoneChanges}});
}

Answer sevenDayRate(PlayerCall& c) {
    // A missing `task_type` becomes -1 and is refused below; a default of 0 would be taken for the
    // sign-in kind.
    const std::int64_t day = c.num("day"), kind = c.num("task_type", -1);
    if (day < 1 || day > kDays || day > sevenDay(c)) return Answer::error(err::kWrongDay);
    // The zero-need test has to come before the progress test: the unused kind has 0 done of 0
    // needed and would otherwise pass as finished. The range test comes first since `kind` indexes
    // the tables.
    if (kind < 0 || kind >= kKinds || sevenNeed(int(day), int(kind)) == 0) {
        return Answer::error(err::kOutOfRange);
    }
    if (sevenDone(c, int(kind)) < sevenNeed(int(day), int(kind)))
        return Answer::error(err::kNotDone);
    // Claiming both tests and sets the mark, so it stands after the other checks; a refusal above
    // leaves the task open for a later try.
    if (!progress::claim(c.tx, c.uid, sevenClaim(int(day), int(kind)))) {
        return Answer::error(err::kCollected);
    }
    // The stored sum may go past 100, up to 105, and is capped just for the reply.
    const std::int64_t rate = progress::addTotal(c.tx, c.player(), "new_task.rate", kRates[kind]);
    return Answer::record({{"rate", std::min<std::int64_t>(100, rate)}});
}

// Checks the conditions in a fixed order, so a player who lacks several things is told of
// unfinished tasks first, then the level, then the phone. The prize goes through payAward, not
// into a withdrawal as the other prizes here do.
Answer sevenDayPrize(PlayerCall& c) {
    if (c.num("stage") != 1) return Answer::error(err::kOutOfRange);
    const auto account = world::accounts::find(c.tx, c.uid).value_or(world::Account{});
    if (total(c, "new_task.rate") < 100 || total(c, counter::kVideos) < kPrizeVideos) {
        return Answer::error(err::kNotDone);
    }
    if (account.level < kPrizeLevel) return Answer::error(err::kLevelLow);
    if (account.phone.empty()) return Answer::error(err::kNoPhone);
    // Marked after all conditions hold, so that a refused attempt doesn't use up the single prize.
    if (!progress::claim(c.tx, c.uid, "new_task.stage.1")) return Answer::error(err::kTwice);
    payAward(c, book::balanceOf("new_task.award"), kPrize, world::source::kNewcomer);
    return Answer::record({{"get_value", kPrize}});
}

// A mobile number (eleven digits: 1, then 3 to 9, then nine more) binds (kind 1) or
// replaces (2, once a day) the player's number.
Answer bindPhone(PlayerCall& c) {
    const std::string number = c.text("phone_num");
    const auto kind = c.num("bindOchange");
    const auto account = world::accounts::find(c.tx, c.uid).value_or(world::Account{});
    // The length is tested first, which makes reading the first two characters valid even when the
    // text is empty or short.
    const bool wellFormed = number.size() == 11 && number[0] == '1' && number[1] >= '3' &&
                            number.find_first_not_of("0123456789") == std::string::npos;
    if (!wellFormed || (kind != 1 && kind != 2)) return Answer::error(err::kPhoneInvalid);
    // Binding needs an empty number and replacing needs an existing one, so a player can't get
    // round the daily limit on replacements by binding again.
    if (kind == 1 && !account.phone.empty()) return Answer::error(err::kPhoneBound);
    if (kind == 2 && account.phone.empty()) return Answer::error(err::kNoPhone);
    if (kind == 2 && world::serverDay(account.phoneChangeTime) == c.tx.day()) {
        return Answer::error(err::kPhoneNoChanges);
    }
    world::accounts::setPhone(c.tx, c.uid, number, kind == 2);
    return Answer::record();
}

// ---- the second seven-day task: twelve kinds a day (four used: 1 days logged in, 4 videos,
// 5 daily tasks claimed, 11 the account's level), each claim adding its rate; at 100 % a
// red packet of 5 yuan.

constexpr int kSdtKinds = 12;
// Four used kinds over seven days at 4 % give 112, so 25 of the 28 claims are enough for the red
// packet.
constexpr std::int64_t kSdtRate = 4;
constexpr std::int64_t kSdtPrizeFen = 500;
// The five-yuan withdrawal's refusals.
constexpr std::int64_t kClaimedAlready = 1216, kNotFinished = 1217, kBadArgument = 1218,
                       kTooEarly = 1219;

// Kinds by their place in the lists (the kind number less 1).
constexpr int kSdtLogin = 0, kSdtVideos = 3, kSdtTasks = 4, kSdtLevel = 10;

// Here `day` runs from 0, unlike sevenNeed. Day 0 asks for 1 login day, 3 videos, 2 tasks and
// level 3; day 6 asks for 7, 21, 14 and 9. A need of 0 means the kind is unused.
std::int64_t sdtNeed(int day, int kind) {
    switch (kind) {
        case kSdtLogin:
            return day + 1;
        case kSdtVideos:
            return 3 * (day + 1);
        case kSdtTasks:
            return 2 * (day + 1);
        case kSdtLevel:
            return 3 + day;
        default:
            return 0;
    }
}

// Three kinds read running totals and the level comes from the account. Unused kinds report 0,
// which equals their need, so callers must test the need itself before comparing.
std::int64_t sdtDone(PlayerCall& c, int kind) {
    switch (kind) {
        case kSdtLogin:
            return total(c, counter::kLoginDays);
        case kSdtVideos:
            return total(c, counter::kVideos);
        case kSdtTasks:
            return total(c, counter::kTaskClaims);
        case kSdtLevel:
            return world::accounts::find(c.tx, c.uid).value_or(world::Account{}).level;
        default:
            return 0;
    }
}

// Both numbers run from 0 here, whereas sevenClaim counts days from 1; the different prefix keeps
// the two tasks' marks apart.
std::string sdtClaim(int day, int kind) {
    return "sdt.get." + std::to_string(day) + "." + std::to_string(kind);
}

// Wraps a withdrawal's outcome in a normal record, with code 0 and an empty text for success, so
// refusals built with it don't travel as Answer::error.
Json withdrawResult(std::int64_t code, const std::string& text) {
    return {{"resp", {{"err", code}, {"err_dec", text}}}};
}

Answer sdtInfo(PlayerCall& c) {
    Json need = Json::array(), got = Json::array(), rate = Json::array(), done = Json::array();
    for (int kind = 0; kind < kSdtKinds; ++kind) done.push_back(sdtDone(c, kind));
    for (int day = 0; day < kDays; ++day) {
        Json n = Json::array(), g = Json::array(), r = Json::array();
        for (int kind = 0; kind < kSdtKinds; ++kind) {
            const std::int64_t needed = sdtNeed(day, kind);
            const bool claimed = progress::claimed(c.tx, c.uid, sdtClaim(day, kind));
            n.push_back(needed);
            // 2 is claimed, 1 ready to claim and 0 not finished. The test for a positive need
            // keeps unused kinds at 0, as their 0 done would otherwise satisfy a need of 0.
            g.push_back(claimed ? 2 : needed > 0 && sdtDone(c, kind) >= needed ? 1 : 0);
            r.push_back(needed > 0 ? kSdtRate : 0);
        }
        need.push_back(n);
        got.push_back(g);
        rate.push_back(r);
    }
    return Answer::record(
        {{"day", std::clamp<std::int64_t>(daysSinceRegistration(c), 0, kDays - 1)},
         {"now_rate", std::min<std::int64_t>(100, total(c, "sdt.rate"))},
         {"redpacket_haveget", progress::claimed(c.tx, c.uid, "sdt.prize") ? 1 : 0},
         {"sevendaytask_need", need},
         {"sevendaytask_com", done},
         {"sevendaytask_get", got},
         {"sevendaytask_everyrate", rate}});
}

// Its claims are refused with the popup's own codes.
Answer sdtRate(PlayerCall& c) {
    // Both defaults are -1 because 0 is a valid day and a valid kind; a missing field is thus
    // refused as a bad argument.
    const std::int64_t day = c.num("day", -1), kind = c.num("taskID", -1);
    if (day < 0 || day >= kDays || kind < 0 || kind >= kSdtKinds ||
        sdtNeed(int(day), int(kind)) == 0) {
        return Answer::error(kBadArgument);
    }
    // The day count isn't clamped here, so from the seventh day on every day of the task is open,
    // also long after the week has ended.
    if (day > daysSinceRegistration(c)) return Answer::error(kTooEarly);
    if (sdtDone(c, int(kind)) < sdtNeed(int(day), int(kind))) return Answer::error(kNotFinished);
    // The last check, because it sets the mark as it tests it; an early or unfinished request must
    // not use up the claim.
    if (!progress::claim(c.tx, c.uid, sdtClaim(int(day), int(kind)))) {
        return Answer::error(kClaimedAlready);
    }
    return Answer::record(
        {{"task_rate", std::min<std::int64_t>(
                           100, progress::addTotal(c.tx, c.player(), "sdt.rate", kSdtRate))}});
}

Answer sdtPrize(PlayerCall& c) {
    if (total(c, "sdt.rate") < 100)
        return Answer::record(withdrawResult(kNotFinished, "任务未完成"));
    // The mark is set before the withdrawal is stored, and a second request finds it and stops
    // here, so a single red packet is stored per player.
    if (!progress::claim(c.tx, c.uid, "sdt.prize")) {
        return Answer::record(withdrawResult(kClaimedAlready, "任务已领取"));
    }
    world::withdrawals::add(c.tx, c.uid, WithdrawKind::Newcomer, 0, kSdtPrizeFen, 0);
    return Answer::record(withdrawResult(0, ""));
}

// ---- newcomer stages: six kinds (days logged in, harvests, videos, orders, clock-in
// days, apprentices); stage p needs p times the first stage's counts and pays its red
// packet in fen. After the last stage the phase is 0.

constexpr int kStages = 3;
// In the order of newcomerDone, which stageComplete compares place by place. Stage 2 needs 2 login
// days, 40 harvests, 10 videos, 4 orders and 2 clock-in days; the apprentices' 0 is met at any
// stage.
constexpr std::int64_t kStageNeeds[6] = {1, 20, 5, 2, 1, 0};
constexpr std::int64_t kStagePrizeFen[kStages] = {30, 50, 100};

std::array<std::int64_t, 6> newcomerDone(PlayerCall& c) {
    return {total(c, counter::kLoginDays), total(c, counter::kHarvests),
            total(c, counter::kVideos),    total(c, counter::kOrderLevel),
            total(c, counter::kClockDays), world::manor::apprenticeCount(c.tx, c.uid)};
}

// The stored total counts the stages already paid: 0 paid gives phase 1, 2 paid give phase 3, and
// 3 paid give 0 for finished.
std::int64_t newcomerPhase(PlayerCall& c) {
    const std::int64_t paid = total(c, "nut.stages");
    return paid >= kStages ? 0 : paid + 1;
}

// Progress isn't reset between stages, so what completed stage 1 also counts towards stage 2.
bool stageComplete(PlayerCall& c, std::int64_t phase) {
    const auto done = newcomerDone(c);
    for (std::size_t k = 0; k < done.size(); ++k) {
        if (done[k] < kStageNeeds[k] * phase) return false;
    }
    // In phase 0 the needs all multiply to 0 and the loop passes, so this test is what reports a
    // finished player as not complete. newcomerPrize relies on it to keep `phase - 1` a valid
    // index.
    return phase > 0;
}

Answer newcomerInfo(PlayerCall& c) {
    const std::int64_t phase = newcomerPhase(c);
    Json done = Json::array(), need = Json::array();
    for (std::int64_t d : newcomerDone(c)) done.push_back(d);
    // After the last stage the factor is held at 1, so the list shows the first stage's needs
    // instead of zeros.
    for (std::int64_t n : kStageNeeds) need.push_back(n * std::max<std::int64_t>(1, phase));
    return Answer::record(
        {{"newusertask_phase", phase},
         {"newusertask_com", done},
         {"newusertask_need", need},
         {"this_phase_redpacket_count", phase > 0 ? kStagePrizeFen[phase - 1] : 0},
         {"this_phase_completed", stageComplete(c, phase) ? 1 : 0},
         {"newusertask_finish_day",
          world::serverDay(world::accounts::find(c.tx, c.uid)->regTime) + kDays}});
}

Answer newcomerPrize(PlayerCall& c) {
    // Read once before the stage is counted as paid; asking again afterwards would give the next
    // phase and so the wrong prize.
    const std::int64_t phase = newcomerPhase(c);
    if (!stageComplete(c, phase)) return Answer::error(err::kNotDone);
    progress::addTotal(c.tx, c.player(), "nut.stages");
    world::withdrawals::add(c.tx, c.uid, WithdrawKind::Newcomer, phase, kStagePrizeFen[phase - 1],
                            0);
    return Answer::record();
}

// ---- clock-in withdrawals: option i (1 to 10) once the player clocked in on enough days.

constexpr int kClockOptions = 10;
constexpr std::int64_t kClockOptionDays[kClockOptions] = {1, 3, 5, 7, 10, 14, 21, 30, 45, 60};
// Parallel to kClockOptionDays: option 4 needs 7 days and pays 100 fen. Both are indexed by the
// option less 1.
constexpr std::int64_t kClockOptionFen[kClockOptions] = {30,  50,  50,  100, 100,
                                                         200, 300, 500, 800, 1000};

// Clock-in options share the Newcomer kind with the five-yuan packet (id 0) and the stages (ids 1
// to 3). The offset stores options 1 to 10 as 101 to 110, so that a paid stage isn't taken for a
// paid option.
std::int64_t clockOptionId(std::int64_t i) {
    return 100 + i;
}

Answer clockWithdrawInfo(PlayerCall& c) {
    Json counts = Json::array();
    for (int i = 1; i <= kClockOptions; ++i) {
        counts.push_back(
            world::withdrawals::countOf(c.tx, c.uid, WithdrawKind::Newcomer, clockOptionId(i)));
    }
    return Answer::record({{"general_withdraw", counts}});
}

// The stored withdrawal itself serves as the claim mark, so no separate progress key is set. The
// range check has to precede the table lookups by `id - 1`.
Answer clockWithdraw(PlayerCall& c) {
    const std::int64_t id = c.num("id");
    if (id < 1 || id > kClockOptions)
        return Answer::record(withdrawResult(kBadArgument, "非法参数"));
    if (world::withdrawals::countOf(c.tx, c.uid, WithdrawKind::Newcomer, clockOptionId(id)) > 0) {
        return Answer::record(withdrawResult(kClaimedAlready, "任务已领取"));
    }
    if (total(c, counter::kClockDays) < kClockOptionDays[id - 1]) {
        return Answer::record(withdrawResult(kTooEarly, "天数不到"));
    }
    world::withdrawals::add(c.tx, c.uid, WithdrawKind::Newcomer, clockOptionId(id),
                            kClockOptionFen[id - 1], 0);
    return Answer::record(withdrawResult(0, ""));
}

// ---- the ultimate prize: progress of 1 % per video; once full, withdrawn once a day on up
// to 30 days.

constexpr std::int64_t kFull = 1'000'000;
constexpr std::int64_t kUltimateFen = 188;
constexpr std::int64_t kUltimateVideos = 100, kUltimateDays = 7, kUltimateDraws = 30;
constexpr int kUltimateLevel = 10;

Answer ultimateInfo(PlayerCall& c) {
    const auto account = world::accounts::find(c.tx, c.uid).value_or(world::Account{});
    // Multiplying before dividing keeps the fraction: 37 videos give 370000 of 1000000. From 100
    // videos on the value stays full.
    const std::int64_t rate = std::min(kFull, total(c, counter::kVideos) * kFull / kUltimateVideos);
    const std::int64_t drawn = world::withdrawals::countOf(c.tx, c.uid, WithdrawKind::Ultimate, 0);
    return Answer::record(
        {{"rate_info", fraction(rate, rate)},
         {"draw_info", fraction(drawn, kUltimateDraws)},
         {"level_condition", fraction(account.level, kUltimateLevel)},
         {"draw_amount", kUltimateFen},
         {"withdraw_have",
          world::withdrawals::countToday(c.tx, c.uid, WithdrawKind::Ultimate, 0) > 0},
         {"login_condition", fraction(total(c, counter::kLoginDays), kUltimateDays)},
         {"video_condition", fraction(total(c, counter::kVideos), kUltimateVideos)}});
}

// Needs 100 videos, 7 login days and level 10 together. The limit of 30 is tested before the daily
// one, so a player who has used all withdrawals isn't told to return tomorrow.
Answer ultimateWithdraw(PlayerCall& c) {
    const auto account = world::accounts::find(c.tx, c.uid).value_or(world::Account{});
    const bool ready = total(c, counter::kVideos) >= kUltimateVideos &&
                       total(c, counter::kLoginDays) >= kUltimateDays &&
                       account.level >= kUltimateLevel;
    if (!ready)
        return Answer::record({{"rst", {{"err", kNotFinished}, {"err_dec", "任务未完成"}}}});
    if (world::withdrawals::countOf(c.tx, c.uid, WithdrawKind::Ultimate, 0) >= kUltimateDraws) {
        return Answer::record({{"rst", {{"err", kClaimedAlready}, {"err_dec", "提现次数已满"}}}});
    }
    if (world::withdrawals::countToday(c.tx, c.uid, WithdrawKind::Ultimate, 0) > 0) {
        return Answer::record(
            {{"rst", {{"err", kClaimedAlready}, {"err_dec", "今日已提现,请明日再来"}}}});
    }
    // Both limits above count these stored rows, so the kind and the id 0 must match theirs for
    // this withdrawal to block another today.
    world::withdrawals::add(c.tx, c.uid, WithdrawKind::Ultimate, 0, kUltimateFen, 0);
    return Answer::record({{"rst", {{"err", 0}, {"err_dec", ""}}}});
}

}  // namespace

// Ties each module and action name to its function; a handler added above answers no request until
// it has a row here.
void installNewcomerHandlers(GameServer& server) {
    server.handlePlayer("new_task", "info", sevenDayInfo);
    server.handlePlayer("new_task", "rate", sevenDayRate);
    server.handlePlayer("new_task", "award", sevenDayPrize);
    server.handlePlayer("new_task", "bind_phone", bindPhone);
    server.handlePlayer("task", "sdt_getinfo", sdtInfo);
    server.handlePlayer("task", "sdt_getrateaward", sdtRate);
    server.handlePlayer("task", "sdt_getredpacket", sdtPrize);
    server.handlePlayer("task", "nut_getinfo", newcomerInfo);
    server.handlePlayer("task", "nut_getredpacket", newcomerPrize);
    server.handlePlayer("task", "sct_getinfo", clockWithdrawInfo);
    server.handlePlayer("task", "sct_getredpacket", clockWithdraw);
    server.handlePlayer("ultimate", "get_info", ultimateInfo);
    server.handlePlayer("ultimate", "getFinal", ultimateWithdraw);
    server.handlePlayer("ultimate", "add_rate", acknowledge);
    server.handlePlayer("ultimate", "query_rate", acknowledge);
    server.handlePlayer("progress_redbag", "get_final", acknowledge);
}

}  // namespace standin::game
