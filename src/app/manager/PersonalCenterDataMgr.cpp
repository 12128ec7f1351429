/*
 * Fetches the player's records, withdrawals and head frame from the server, keeps the latest
 * answers in public members and tells the screens through bus events. Most requests follow one
 * path: send with a callback bound to life_, check the reply, store the data, then notify, so a
 * listener finds the members already updated. The three reward lists share sendPage(), which adds
 * page after page to its list. A withdrawal leaves its id and amount in members, which
 * onWithdraw() needs to take the amount from the balance.
 */
#include "app/manager/PersonalCenterDataMgr.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "G.h"
#include "app/cash/CashEvents.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/DataEvents.h"
#include "app/manager/LocalSettings.h"
#include "app/manager/PersonalCenterEvents.h"
#include "app/manager/PopupRequestEvents.h"
#include "app/manager/ServerClock.h"
#include "app/network/cmd.h"
#include "app/public/Enumerations.h"
#include "engine/base/Clock.h"
#include "engine/base/ErrorTrap.h"
#include "engine/scene/Director.h"
#include "mvc/Bus.h"

namespace fw {

namespace {

using eng::Json;

// Together with the manager's address this key identifies the timer, so scheduling and
// unscheduling must use the same pair.
constexpr const char* kTimerKey = "personal-centre-timer";

// The records of a reply: a fixed-size reply's list, else the one record's list.
Json recordsOf(const NetReply& reply) {
    if (reply.datas && reply.datas->is_array()) return *reply.datas;
    if (reply.data && reply.data->is_array()) return *reply.data;
    // A reply without a list gives an empty array, so callers can loop over it without a check of
    // their own.
    return Json::array();
}

// A record time of the game server shown at the server's zone.
std::string serverTimeText(const Json& seconds) {
    // The zone offset is added to the seconds because getTimeStr() formats in UTC; the text thus
    // does not depend on the device's own zone.
    return PersonalCenterDataMgr::getTimeStr(act::number(seconds).value_or(0) +
                                             ServerClock::kTimeZone);
}

// The catalogue's text of a server error, or a text naming its code.
void toastServerError(std::int64_t code) {
    std::string text = cmd::err(code);
    if (text.empty()) text = "服务器错误:err" + std::to_string(code);
    links::toast(text);
}

const void* timerTarget(const PersonalCenterDataMgr* m) {
    return m;
}

// The frame index of a reply, when it names one of the frames.
std::optional<int> headIdxOf(const NetReply& reply) {
    if (!reply.data) return std::nullopt;
    const auto index = act::number(act::field(*reply.data, "headid"));
    // The range is checked before the cast, since getHead() builds a picture name from the index.
    if (!index || *index < 0 || *index >= PersonalCenterDataMgr::kHeadFrames) return std::nullopt;
    return static_cast<int>(*index);
}

// Why a request failed, as the player is told it.
void toastFailure(const NetReply& reply) {
    // A server error code takes precedence over a socket failure; a reply with neither shows
    // nothing.
    if (auto code = reply.errCode()) {
        toastServerError(*code);
    } else if (reply.socket) {
        links::toast(cmd::socket(reply.code));
    }
}

}  // namespace

// These defaults ask for the frame at each call, not when they are set up, so the manager can be
// created before the frame exists.
PersonalCenterDataMgr::Links PersonalCenterDataMgr::Links::ofFrame() {
    Links l;
    l.monotonic = [] { return eng::clock().monotonic(); };
    l.withdrawRedEnvelopes = [](double value) {
        // The balance has only an adding call here, so a withdrawal is added as a negative amount.
        if (G::hasFrame()) G::BaseDataMgr().addRedEnvelopes(-value);
    };
    l.firstWithdrawShown = [] { return G::hasFrame() ? G::LocalData().getIsPoponemoney() : 0; };
    l.markFirstWithdrawShown = [] {
        if (!G::hasFrame()) return;
        G::LocalData().setIsPoponemoney(1);
        G::LocalData().save();
    };
    return l;
}

PersonalCenterDataMgr::PersonalCenterDataMgr() {
    reset();
}

// Also run by the constructor, so a new manager and a reset one start from the same state.
void PersonalCenterDataMgr::reset() {
    redPackData.clear();
    goldData.clear();
    waterData.clear();
    withdrawData.clear();
    head = 0;
    changingHead_ = false;
    loginListener_ = act::listen(kUserLoginData, life_.bind([this](const Json& refresh) {
        // Only an event with a null payload asks for the head frame again; other payloads leave it
        // alone.
        if (refresh.is_null()) requestHeadIdx();
    }));
    setGeneralWithdraw();
    thumbsup = 0;
    clockininfo.reset();
    ordinarywithdrawal.reset();
    personwithdrawinfo.reset();
}

// Positions count from 1 here and from 0 on the server. Without a start the page after the held
// rows is asked for: with 20 rows held, from is 21 and start_pos is 20. The event is captured by
// reference, so it must outlive the request.
void PersonalCenterDataMgr::sendPage(const char* cmdName, const Event<>& event,
                                     std::vector<Row>& list, std::optional<int> start, int count) {
    if (!links_.server.send) return;
    const int from = start.value_or(static_cast<int>(list.size()) + 1);
    std::vector<Row>* rows = &list;
    links_.server.send("person", cmdName, Json{{"start_pos", from - 1}, {"count", count}},
                       life_.bind([this, rows, from, &event](const NetReply& reply) {
                           // Set before the event goes out, so a listener can tell a failed page
                           // from an empty one.
                           pageFailed = reply.err.has_value() || reply.socket.has_value();
                           // The first page starts the list afresh; later pages are added to what
                           // is there.
                           if (from == 1) rows->clear();
                           const Json records = recordsOf(reply);
                           // The length the list may reach with this page: from 21 with 10 records
                           // gives 30. If the same page was requested twice, the second reply
                           // finds 30 rows already and adds none.
                           const auto end = static_cast<std::size_t>(
                               std::max(0, from + static_cast<int>(records.size()) - 1));
                           for (const Json& record : records) {
                               if (rows->size() >= end) break;
                               const Json info = act::field(record, "info", Json::object());
                               std::string source = getAwardSource(act::field(info, "source", 0));
                               // A nonzero get_add marks the row as an extra reward by a suffix to
                               // its source text.
                               if (act::number(act::field(info, "get_add", 0)).value_or(0) != 0)
                                   source += "(额外奖励)";
                               rows->push_back({serverTimeText(act::field(info, "date", 0)),
                                                act::field(info, "count"), source});
                           }
                           // Sent whatever the reply held, so the screen also hears of a failed or
                           // empty page.
                           bus::notify(event);
                       }));
}

void PersonalCenterDataMgr::sendRedPack(std::optional<int> start, int count) {
    sendPage("red_pack_record", kUpdateRedPackData, redPackData, start, count);
}
void PersonalCenterDataMgr::sendGold(std::optional<int> start, int count) {
    sendPage("gold_record", kUpdateGoldData, goldData, start, count);
}
void PersonalCenterDataMgr::sendWater(std::optional<int> start, int count) {
    sendPage("water_record", kUpdateWaterData, waterData, start, count);
}

void PersonalCenterDataMgr::sendWithdrawRecord() {
    if (!links_.server.send) return;
    links_.server.send(
        "person", "person_withdraw_record_new", Json{{"type", 0}},
        life_.bind([this](const NetReply& reply) {
            // This list is not paged: each reply replaces it whole.
            withdrawData.clear();
            for (const Json& r : recordsOf(reply)) {
                withdrawData.push_back({act::field(r, "cash_cal"),
                                        serverTimeText(act::field(r, "cash_tm", 0)),
                                        withdrawStatus(act::field(r, "cash_status"))});
            }
            bus::notify(kUpdateWithdrawRecordData);
        }));
}

void PersonalCenterDataMgr::sendWithdraw(const Json& id, double value, const Json& money,
                                         double cashNum) {
    // onWithdraw() reads these members instead of captured values, so they describe the latest
    // call.
    withdrawId = id;
    withdrawValue = value;
    withdrawCashNum = cashNum;
    if (!links_.server.send) return;
    const Json request{{"id", id.is_null() ? Json(0) : id},
                       {"req", {{"value", value}, {"money", money}}}};
    links_.server.send("person", "withdraw", request,
                       life_.bind([this](const NetReply& reply) { onWithdraw(reply); }));
}

// A failure can show at three levels, checked from the outside in: the server's error code, a
// status other than 200, and an err inside the resp of a reply that otherwise succeeded. Each of
// them sends kUpdateErrorState, and the balance stays untouched.
void PersonalCenterDataMgr::onWithdraw(const NetReply& reply) {
    if (auto code = reply.errCode()) {
        toastServerError(*code);
        bus::notify(kUpdateErrorState, CashSender::PersonalCentre);
        return;
    }
    if (reply.code != 200) {
        bus::notify(kUpdateErrorState, CashSender::PersonalCentre);
        return;
    }
    const Json record = reply.data ? *reply.data : Json::object();
    const Json resp = act::field(record, "resp", Json::object());
    if (act::number(act::field(resp, "err", 0)).value_or(0) > 0) {
        // A description that is not text is replaced by an empty string, since get<std::string>()
        // throws on another type.
        act::toastOutside(act::field(resp, "err_dec", "").is_string()
                              ? act::field(resp, "err_dec", "").get<std::string>()
                              : std::string());
        bus::notify(kUpdateErrorState, CashSender::PersonalCentre);
        return;
    }
    // Nothing is taken from the balance unless the reply names both the money and the value.
    if (!act::member(resp, "money") || !act::member(resp, "value")) return;
    // The amount taken is the one requested, while the event below reports the money from the
    // reply. The deduction comes first, so listeners to that event run after it.
    links_.withdrawRedEnvelopes(withdrawValue);
    bus::notify(kUpdateWithdrawData, act::number(act::field(resp, "money")).value_or(0),
                withdrawId.is_number() ? withdrawId.get<std::int64_t>() : 0,
                CashSender::PersonalCentre);
    if (withdrawCashNum == 0 && links_.firstWithdrawShown() == 0) {
        // Marked before the event, so that a listener which leads back here does not set it off
        // again.
        links_.markFirstWithdrawShown();
        bus::notify(kPersonData);
    }
    bus::notify(kOpenPopNotice, "提现成功", false, {});
}

void PersonalCenterDataMgr::sendPersonWithdrawInfo() {
    if (!links_.server.send) return;
    links_.server.send("person", "person_withdraw_info_new_info", Json::object(),
                       life_.bind([this](const NetReply& reply) {
                           if (auto code = reply.errCode()) return toastServerError(*code);
                           if (reply.code != 200 || !links::hasData(reply)) return;
                           // Kept as well as sent, so a screen opened later can read the last
                           // answer.
                           personwithdrawinfo = recordsOf(reply);
                           bus::notify(kPersonWithdrawInfoData, *personwithdrawinfo);
                       }));
}

void PersonalCenterDataMgr::sendClockInWithdrawInfo() {
    if (!links_.server.send) return;
    links_.server.send(
        "task", "sct_getinfo", Json{{"nan", 1}}, life_.bind([this](const NetReply& reply) {
            if (auto code = reply.errCode()) return toastServerError(*code);
            if (reply.code != 200 || !links::hasData(reply)) return;
            clockininfo = *reply.data;
            const Json counters = act::field(*clockininfo, "general_withdraw");
            std::vector<double> list;
            if (counters.is_array()) {
                // An entry that is no number counts as 0 instead of being dropped, so each counter
                // keeps its position.
                for (const Json& c : counters) list.push_back(act::number(c).value_or(0));
            }
            // The server's counters replace those raised locally by setGeneralWithdrawIdx(); a
            // reply without a list sets them back to zeros.
            setGeneralWithdraw(counters.is_array() ? std::optional(list) : std::nullopt);
            bus::notify(kClockInWithdrawInfoData, *clockininfo);
        }));
}

void PersonalCenterDataMgr::sendClockInWithdraw(const Json& id) {
    if (!links_.server.send) return;
    // The whole reply is passed on, errors included, so judging it is left to the listener. The
    // callback uses no member and therefore needs no binding to life_.
    links_.server.send("task", "sct_getredpacket", Json{{"id", id}},
                       [](const NetReply& reply) { bus::notify(kClockInWithdraw, reply); });
}

void PersonalCenterDataMgr::sendSonCount(int type, const Json& value) {
    const double now = links_.monotonic();
    // An answer is reused only if one is held and its request is recent enough; the event is then
    // sent before this call returns instead of after a reply.
    if (ordinarywithdrawal && sonCountAt_ && now - *sonCountAt_ <= kSonCountReuseSeconds) {
        bus::notify(kSonCountData, *ordinarywithdrawal);
        return;
    }
    if (!links_.server.send) return;
    // The age counts from the sending, not from the reply. The monotonic clock keeps a change of
    // the device's time from stretching or cutting the period.
    sonCountAt_ = now;
    links_.server.send("primary", "get_son_count", Json{{"type", type}, {"value", value}},
                       life_.bind([this](const NetReply& reply) {
                           if (auto code = reply.errCode()) return toastServerError(*code);
                           if (reply.code != 200 || !links::hasData(reply)) return;
                           ordinarywithdrawal = *reply.data;
                           bus::notify(kSonCountData, *ordinarywithdrawal);
                       }));
}

// This numbering differs from that of withdrawStatus(): success is 1 here and 0 there, so the two
// cannot stand in for each other.
std::string PersonalCenterDataMgr::getStatusStr(int status) {
    switch (status) {
        case 1:
            return "操作成功";
        case 2:
            return "审核中";
        case 3:
            return "操作失败";
        default:
            return {};
    }
}

std::string PersonalCenterDataMgr::withdrawStatus(const Json& cashStatus) {
    const auto n = act::number(cashStatus);
    // A fraction is refused instead of cut off, so 1.5 gives an empty text and not that of status
    // 1.
    if (!n || *n != std::floor(*n)) return {};
    switch (static_cast<int>(*n)) {
        case 0:
            return "提现成功";
        case 1:
            return "提现处理中";
        case 2:
            return "提现失败";
        case 3:
            return "提现被拒绝";
        default:
            return {};
    }
}

// Formats in UTC without any offset of its own: 0 gives "1970-01-01 00:00:00", and 86399.9 is
// rounded down to "1970-01-01 23:59:59". Callers that want the server's zone add it beforehand.
std::string PersonalCenterDataMgr::getTimeStr(double seconds) {
    const auto t = static_cast<std::time_t>(std::floor(seconds));
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

std::string PersonalCenterDataMgr::getAwardSource(const Json& source) {
    const int n = static_cast<int>(act::wholeNumber(source));
    const auto& tips = EC_SourceTips();
    if (auto it = tips.find(n); it != tips.end()) return it->second;
    // A source missing from the table is shown with its number, so it can still be identified from
    // the screen.
    return "其他奖励" + std::to_string(n);
}

// The picture files count from 1 and the indices from 0, so index 0 names head_da1.png. Passing an
// index gives that frame's picture without changing the chosen one.
std::string PersonalCenterDataMgr::getHead(std::optional<int> idx) const {
    return "common/box/head_da" + std::to_string(idx.value_or(head) + 1) + ".png";
}

void PersonalCenterDataMgr::requestHeadIdx() {
    if (!links_.server.send) return;
    links_.server.send("person", "get_headid", Json{{"nan", 1}},
                       life_.bind([this](const NetReply& reply) {
                           // While a change is under way this answer may be older than the choice,
                           // so it is ignored and the reply to set_headid decides.
                           if (auto index = headIdxOf(reply); index && !changingHead_) {
                               head = *index;
                           }
                       }));
}

void PersonalCenterDataMgr::sendheadid(int index) {
    // The sender is checked before the flag is set: without a request no reply would clear
    // changingHead_, and each later change would be refused.
    if (changingHead_ || index < 0 || index >= kHeadFrames || !links_.server.send) return;
    changingHead_ = true;
    links_.server.send("person", "set_headid", Json{{"headid", index}},
                       life_.bind([this](const NetReply& reply) {
                           // Cleared for success and failure alike, so the player can choose again
                           // after either.
                           changingHead_ = false;
                           if (auto kept = headIdxOf(reply)) {
                               // The frame comes from the reply, not from the request, so the
                               // screen shows what the server kept.
                               head = *kept;
                               bus::notify(kUpdateHeadIdx);
                               return;
                           }
                           toastFailure(reply);
                       }));
}

void PersonalCenterDataMgr::setGeneralWithdraw(std::optional<std::vector<double>> counters) {
    // A given list is taken at its own length, which need not be kWithdrawOptions;
    // setGeneralWithdrawIdx() therefore checks against the actual size.
    general_withdraw = counters ? std::move(*counters) : std::vector<double>(kWithdrawOptions, 0);
}

// Position 2 raises the second counter, at index 1. The change is local and lasts until the next
// counters arrive from the server.
void PersonalCenterDataMgr::setGeneralWithdrawIdx(int position) {
    if (position < 1 || position > static_cast<int>(general_withdraw.size())) return;
    general_withdraw[static_cast<std::size_t>(position) - 1] += 1;
}

void PersonalCenterDataMgr::restartTimer(std::function<void()> tick) {
    // While the timer runs, a new tick is ignored; to replace it, call closeTimer() first.
    if (timerRuns_ || !tick) return;
    timerRuns_ = true;
    // Ticks once a second until closeTimer() ends it. The tick is moved into the scheduled
    // function, so the caller need not keep it.
    eng::Director::getInstance()->getScheduler().schedule(
        [tick = std::move(tick)](float) { eng::guarded("personal-centre timer", tick); },
        timerTarget(this), 1.f, eng::Scheduler::kRepeatForever, 0.f, false, kTimerKey);
}

void PersonalCenterDataMgr::closeTimer() {
    // The flag keeps the calls paired, so closing a timer that does not run does nothing.
    if (!timerRuns_) return;
    timerRuns_ = false;
    eng::Director::getInstance()->getScheduler().unschedule(kTimerKey, timerTarget(this));
}

}  // namespace fw
