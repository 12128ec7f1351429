// The daily side of eTask_msg and the piggy bank: the clock-in streak and its reward
// steps (clock_cfg, clock_finish, clock_get), the claims of the daily tasks
// (task_get_red, once per task and server day) and the piggy bank (saving_pot,
// getsaving_pot; savings come from rewarded videos).
#include <algorithm>
#include <iterator>

#include "app/manager/TaskTables.h"
#include "app/tools/Formatting.h"
#include "standin/game/PlayerRecord.h"
#include "standin/world/Piggy.h"

namespace standin::game {

namespace {

// ---- the piggy bank

// Videos a player watches in a day before the pot's savings can be collected.
constexpr int kPotVideosNeeded = 3;

Answer savingPot(PlayerCall& c) {
    const auto pot = world::piggy::read(c.tx, c.uid);
    return Answer::record({{"save_cash", pot.saveCash},
                           {"last_save_cash", pot.lastSaveCash},
                           {"need_video", kPotVideosNeeded},
                           {"today_save_cash", pot.saveCash}});
}

Answer collectPot(PlayerCall& c) {
    if (world::piggy::read(c.tx, c.uid).lastSaveCash <= 0) return Answer::error(err::kPotEmpty);
    if (progress::today(c.tx, c.player(), counter::kVideos) < kPotVideosNeeded) {
        return Answer::error(err::kPotVideos);
    }
    const std::int64_t saved = world::piggy::collect(c.tx, c.uid);
    payAward(c, book::balanceOf("piggybank.getsaving_pot"), saved, world::source::kPiggy);
    return Answer::record(
        {{"get_save_cash", saved}, {"today_save_cash", world::piggy::read(c.tx, c.uid).saveCash}});
}

// ---- clock-in: reward steps by streak length; the streak grows once a day.

struct ClockStep {
    int days;
    std::int64_t award;
};
constexpr ClockStep kClockSteps[] = {{1, 3000}, {3, 5000}, {7, 10000}, {15, 30000}};

std::string stepClaim(std::size_t index) {
    return "clock.step." + std::to_string(index);
}

Answer clockCfg(PlayerCall& c) {
    const std::int64_t streak = progress::total(c.tx, c.player(), counter::kStreak);
    Json info = Json::array();
    for (std::size_t i = 0; i < std::size(kClockSteps); ++i) {
        const ClockStep& s = kClockSteps[i];
        const int status = progress::claimed(c.tx, c.uid, stepClaim(i)) ? 1
                           : s.days <= streak                           ? 2
                                                                        : 0;
        info.push_back({{"days", s.days}, {"status", status}, {"award", s.award}});
    }
    return Answer::record({{"info_count", info.size()}, {"info", info}});
}

Answer clockGet(PlayerCall& c) {
    const std::int64_t index = c.num("index", -1);
    if (index < 0 || index >= static_cast<std::int64_t>(std::size(kClockSteps))) {
        return Answer::error(err::kOutOfRange);
    }
    const auto i = static_cast<std::size_t>(index);
    if (kClockSteps[i].days > progress::total(c.tx, c.player(), counter::kStreak)) {
        return Answer::error(err::kNotDone);
    }
    if (!progress::claim(c.tx, c.uid, stepClaim(i))) return Answer::error(err::kCollected);
    payAward(c, book::balanceOf("eTask_msg.clock_get"), kClockSteps[i].award,
             world::source::kClock);
    return Answer::record({{"index", index}, {"award", kClockSteps[i].award}});
}

Answer clockFinish(PlayerCall& c) {
    const auto me = c.player();
    const std::int64_t last = progress::total(c.tx, me, counter::kLastClockDay);
    std::int64_t streak = progress::total(c.tx, me, counter::kStreak);
    if (last == c.tx.day()) return Answer::record({{"succeed", 0}, {"now_days", streak}});
    streak = last == c.tx.day() - 1 ? streak + 1 : 1;
    progress::setTotal(c.tx, me, counter::kLastClockDay, c.tx.day());
    progress::setTotal(c.tx, me, counter::kStreak, streak);
    progress::setTotal(c.tx, me, counter::kLongestStreak,
                       std::max(streak, progress::total(c.tx, me, counter::kLongestStreak)));
    progress::addTotal(c.tx, me, counter::kClockDays);
    return Answer::record({{"succeed", 1}, {"now_days", streak}});
}

// ---- the daily tasks' claims: `type` is the task id less 3. A task pays the reward its
// row shows (the client's task table), in cash red.

constexpr std::int64_t kFirstClaimedTask = 3;

// The award of a claimed task (3 to 7), or nothing for another type.
std::optional<std::int64_t> taskAward(std::int64_t type) {
    static const auto tasks = fw::taskTables::dailyTasks();
    const std::int64_t index = type + kFirstClaimedTask - 1;
    if (type < 0 || index >= static_cast<std::int64_t>(tasks.size())) return std::nullopt;
    const auto award = fw::tools::toNumber(tasks[static_cast<std::size_t>(index)].reward);
    if (!award) return std::nullopt;
    return static_cast<std::int64_t>(*award);
}

Answer taskRed(PlayerCall& c) {
    const std::int64_t type = c.num("type", -1);
    const auto paid = taskAward(type);
    if (!paid) return Answer::error(err::kTaskType);
    if (progress::addToday(c.tx, c.player(), "task.red." + std::to_string(type)) > 1) {
        return Answer::error(err::kTaskTwice);
    }
    const std::int64_t award = *paid;
    payAward(c, book::balanceOf("eTask_msg.task_get_red"), award, world::source::kTask);
    progress::addTotal(c.tx, c.player(), counter::kTaskClaims);
    return Answer::record({{"award", award}});
}

}  // namespace

void installTaskHandlers(GameServer& server) {
    server.handlePlayer("piggybank", "saving_pot", savingPot);
    server.handlePlayer("piggybank", "getsaving_pot", collectPot);
    server.handlePlayer("eTask_msg", "clock_cfg", clockCfg);
    server.handlePlayer("eTask_msg", "clock_get", clockGet);
    server.handlePlayer("eTask_msg", "clock_finish", clockFinish);
    server.handlePlayer("eTask_msg", "task_get_red", taskRed);
}

}  // namespace standin::game
