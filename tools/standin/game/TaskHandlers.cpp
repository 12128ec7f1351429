// The task-side features of the stand-in: the piggy bank (piggybank), the clock-in steps
// and streak (eTask_msg.clock_*), the seven-day task record (new_task.info), the newcomer
// stages (task.nut_*) and the withdrawal records (person.withdraw_record). Everything is
// kept per logged-in player; a request without a login is refused.
#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/base/Clock.h"
#include "standin/game/GameServer.h"
#include "standin/game/Handlers.h"

namespace standin::game {

namespace {

using eng::Json;

// Server error codes of the catalogue.
constexpr std::uint32_t kRefused = 0x0a;
constexpr std::uint32_t kPotEmpty = 0x31;
constexpr std::uint32_t kPotVideos = 0x32;
constexpr std::uint32_t kOutOfRange = 0x44;
constexpr std::uint32_t kCollected = 0x46;
constexpr std::uint32_t kNotDone = 0x47;

// Videos a player watches in a day before the pot's savings can be collected.
constexpr int kPotVideosNeeded = 3;

// The game's server day (UTC+8).
std::int64_t serverDay() {
    return static_cast<std::int64_t>(std::floor((eng::clock().wall() + 8 * 3600) / 86400));
}

std::int64_t num(const Json& obj, const char* key) {
    return eng::json::getInt(obj, key);
}

// The player's state of one feature, made on first use.
Json& stateOf(Player& p, const char* feature, const Json& fresh) {
    Json& s = p.state[feature];
    if (!s.is_object()) s = fresh;
    return s;
}

// A handler for logged-in players only.
GameServer::Handler forPlayer(std::function<void(Session&, const Request&, Player&)> fn) {
    return [fn = std::move(fn)](Session& session, const Request& req) {
        Player* p = session.player();
        if (!p) return session.replyError(req, kRefused);
        fn(session, req, *p);
    };
}

// ---- the piggy bank: what was saved on an earlier day is yesterday's savings now.

Json& pot(Player& p) {
    Json& s = stateOf(p, "piggy", {{"save_cash", 0}, {"last_save_cash", 0}, {"day", serverDay()}});
    const std::int64_t today = serverDay();
    if (num(s, "day") != today) {
        s["last_save_cash"] = num(s, "last_save_cash") + num(s, "save_cash");
        s["save_cash"] = 0;
        s["day"] = today;
    }
    return s;
}

void savingPot(Session& session, const Request& req, Player& p) {
    const Json& s = pot(p);
    session.reply(req, {{"save_cash", num(s, "save_cash")},
                        {"last_save_cash", num(s, "last_save_cash")},
                        {"need_video", kPotVideosNeeded},
                        {"today_save_cash", num(s, "save_cash")}});
}

void collectPot(Session& session, const Request& req, Player& p) {
    Json& s = pot(p);
    const std::int64_t saved = num(s, "last_save_cash");
    if (saved <= 0) return session.replyError(req, kPotEmpty);
    if (num(p.base, "today_video_acc") < kPotVideosNeeded) {
        return session.replyError(req, kPotVideos);
    }
    s["last_save_cash"] = 0;
    p.base["redpack"] = num(p.base, "redpack") + saved;
    session.reply(req, {{"get_save_cash", saved}, {"today_save_cash", num(s, "save_cash")}});
}

// ---- clock-in: reward steps by streak length; the streak grows once a day.

struct ClockStep {
    int days;
    std::int64_t award;
};
constexpr ClockStep kClockSteps[] = {{1, 3000}, {3, 5000}, {7, 10000}, {15, 30000}};

Json& clockState(Player& p) {
    return stateOf(p, "clock", {{"collected", Json::array()}, {"lastDay", -1}});
}

bool collected(Player& p, std::size_t index) {
    for (const Json& i : clockState(p)["collected"]) {
        if (i == index) return true;
    }
    return false;
}

void clockCfg(Session& session, const Request& req, Player& p) {
    const std::int64_t streak = num(p.base, "cur_card_combo");
    Json info = Json::array();
    for (std::size_t i = 0; i < std::size(kClockSteps); ++i) {
        const ClockStep& s = kClockSteps[i];
        const int status = collected(p, i) ? 1 : s.days <= streak ? 2 : 0;
        info.push_back({{"days", s.days}, {"status", status}, {"award", s.award}});
    }
    session.reply(req, {{"info_count", info.size()}, {"info", info}});
}

void clockGet(Session& session, const Request& req, Player& p) {
    const std::int64_t index = num(req.data, "index");
    if (index < 0 || index >= static_cast<std::int64_t>(std::size(kClockSteps))) {
        return session.replyError(req, kOutOfRange);
    }
    const auto i = static_cast<std::size_t>(index);
    if (collected(p, i)) return session.replyError(req, kCollected);
    if (kClockSteps[i].days > num(p.base, "cur_card_combo")) {
        return session.replyError(req, kNotDone);
    }
    clockState(p)["collected"].push_back(i);
    p.base["cash_coin"] = num(p.base, "cash_coin") + kClockSteps[i].award;
    session.reply(req, {{"index", index}, {"award", kClockSteps[i].award}});
}

void clockFinish(Session& session, const Request& req, Player& p) {
    Json& s = clockState(p);
    const std::int64_t today = serverDay();
    std::int64_t streak = num(p.base, "cur_card_combo");
    if (num(s, "lastDay") == today) {
        return session.reply(req, {{"succeed", 0}, {"now_days", streak}});
    }
    streak = num(s, "lastDay") == today - 1 ? streak + 1 : 1;
    s["lastDay"] = today;
    p.base["cur_card_combo"] = streak;
    p.base["max_card_combo"] = std::max(streak, num(p.base, "max_card_combo"));
    p.base["sum_card_combo"] = num(p.base, "sum_card_combo") + 1;
    session.reply(req, {{"succeed", 1}, {"now_days", streak}});
}

// ---- the seven-day task: a sign-in and a turntable task each day, a growing video task.

void sevenDayInfo(Session& session, const Request& req, Player& p) {
    Json conf = Json::array();
    Json got = Json::array();
    for (int day = 1; day <= 7; ++day) {
        conf.push_back({{"task_need", {1, 0, 1, day * 2}}, {"award_rate", {2, 0, 3, 5}}});
        got.push_back({0, 0, 0, 0});
    }
    const std::int64_t days =
        (serverDay() - static_cast<std::int64_t>(p.regTime + 8 * 3600) / 86400);
    session.reply(req, {{"taskconf_info", conf},
                        {"newtask_get", got},
                        {"newtask_com", {0, 0, 0, num(p.base, "today_video_acc")}},
                        {"newtask_day", std::clamp<std::int64_t>(days + 1, 1, 7)},
                        {"newtask_rate", 0},
                        {"award_coin_type", {1, 1, 0, 0}},
                        {"newtask_haveget", 0},
                        {"award_count", 3000},
                        {"need_watch_count", 10},
                        {"need_level", 5},
                        {"phone_num", ""},
                        {"have_change_time", 0},
                        {"change_number_times", 0}});
}

// ---- newcomer stages: the stand-in's players stay in the first stage.

void newcomerInfo(Session& session, const Request& req, Player&) {
    session.reply(req, {{"newusertask_phase", 1},
                        {"newusertask_com", {0, 0, 0, 0, 0, 0}},
                        {"newusertask_need", {1, 100, 10, 1, 1, 3}},
                        {"this_phase_redpacket_count", 30},
                        {"this_phase_completed", 0},
                        {"newusertask_finish_day", 0}});
}

void newcomerWithdraw(Session& session, const Request& req, Player&) {
    session.replyError(req, kNotDone);
}

void withdrawRecords(Session& session, const Request& req, Player&) {
    session.replyList(req, Json::array());
}

}  // namespace

void installTaskHandlers(GameServer& server) {
    server.handle("piggybank", "saving_pot", forPlayer(savingPot));
    server.handle("piggybank", "getsaving_pot", forPlayer(collectPot));
    server.handle("eTask_msg", "clock_cfg", forPlayer(clockCfg));
    server.handle("eTask_msg", "clock_get", forPlayer(clockGet));
    server.handle("eTask_msg", "clock_finish", forPlayer(clockFinish));
    server.handle("new_task", "info", forPlayer(sevenDayInfo));
    server.handle("task", "nut_getinfo", forPlayer(newcomerInfo));
    server.handle("task", "nut_getredpacket", forPlayer(newcomerWithdraw));
    server.handle("person", "withdraw_record", forPlayer(withdrawRecords));
}

}  // namespace standin::game
