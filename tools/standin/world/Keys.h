// Names of the counters and claims (Progress.h) that more than one area of the stand-in
// reads: the game server's handlers and the web service's actions.
#pragma once

#include <string>

namespace standin::world::keys {
// Rewarded videos (daily and all-time, of the player and of the device) and their summed
// advert value (all-time, 1/10000 yuan).
inline const std::string kVideos = "video.count";
inline const std::string kVideoValue = "video.value";
// The cash lucky draw's progress (all-time; a draw takes kLuckyDrawSteps of it).
inline const std::string kLuckyDraw = "lucky_draw.progress";
// The clock-in streak: now, longest, days in all, and the server day of the last one.
inline const std::string kStreak = "clock.streak";
inline const std::string kLongestStreak = "clock.longest";
inline const std::string kClockDays = "clock.days";
inline const std::string kLastClockDay = "clock.last_day";
// Seconds played today in sessions that ended.
inline const std::string kDaySeconds = "time.day_seconds";
// Passes made and their score today.
inline const std::string kPasses = "pass.count";
inline const std::string kPassScore = "pass.score";
// Server days the player logged in on (all-time), and today's logins.
inline const std::string kLoginDays = "login.days";
inline const std::string kLogins = "login.count";
// The wishing well's shakes today (the game server's and its day's count for the client).
inline const std::string kWellShakes = "minigame.scratch_card";
// Harvests paid in all, and draws of the cash lucky draw.
inline const std::string kHarvests = "farm.harvests";
inline const std::string kLuckyDraws = "lucky_draw.draws";
// The claim that marks the player's dividend active (bonus.active).
inline const std::string kBonusActive = "bonus.active";
// Days of the thirty-day sign-in signed (all-time).
inline const std::string kSignDays = "sign.days";
// The last order level paid (order_get_red); cash tiers need order levels.
inline const std::string kOrderLevel = "order.level";
// Daily-task claims in all (eTask_msg.task_get_red); the withdrawal activity's task draws.
inline const std::string kTaskClaims = "task.claims";
// The avatar frame in use, a 0-based index (person.set_headid; the friend lists show it).
inline const std::string kHeadFrame = "person.headid";

}  // namespace standin::world::keys
