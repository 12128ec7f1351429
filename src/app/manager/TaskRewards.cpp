/*
 * Asks the game server and the web service for rewards and turns their replies into events for the
 * screens. Two pieces of state stay here between replies: the piggy-bank record, replaced by the
 * server's answer and raised locally in between, and the clock-in steps, which a finished day
 * opens. Requests leave through the replaceable links, and a game-server reply is tested for a
 * server error before its data is used. A request whose link is not set ends quietly, with no
 * event.
 */
#include "app/manager/TaskRewards.h"

#include <cstdlib>

#include "G.h"
#include "Log.h"
#include "app/cash/CashEvents.h"
#include "app/manager/AdsEvents.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/TaskEvents.h"
#include "app/public/Enumerations.h"
#include "config/NetConfig.h"
#include "mvc/Bus.h"

namespace fw {

using eng::Json;

namespace {

TaskRewards::Links defaultLinks() {
    TaskRewards::Links l;
    l.send = links::sendCommand;
    l.webGet = links::webGet;
    l.webBase = [] { return G::NetConfig().BaseWebUrl; };
    l.uid = links::ownUid;
    l.serverTime = links::serverTime;
    l.appStoreReview = links::appStoreReview;
    l.showServerError = links::showServerError;
    l.toast = links::toast;
    // The streak is written only while the frame and its main game exist; at other times the value
    // is dropped.
    l.setCardCombo = [](std::int64_t days) {
        if (G::hasFrame() && G::frame().mainGame) G::BaseDataMgr().curcardcombo = days;
    };
    return l;
}

// With these zeros getJubaopenNowDate answers (0, true) until the first reply arrives.
Json emptyPiggyBank() {
    return {{"save_cash", 0}, {"last_save_cash", 0}, {"need_video", 0}};
}

// A value of a server record as a number: numbers as they are, texts of a number read.
double numberOf(const Json& record, const char* key) {
    if (!record.is_object()) return 0;
    auto it = record.find(key);
    if (it == record.end()) return 0;
    if (it->is_number()) return it->get<double>();
    if (it->is_string()) {
        const std::string& s = it->get_ref<const std::string&>();
        char* end = nullptr;
        double v = std::strtod(s.c_str(), &end);
        // The whole text must be a number: "12.5" reads as 12.5, while "12a" and an empty text
        // fall through to 0.
        if (end != s.c_str() && *end == '\0') return v;
    }
    return 0;
}

}  // namespace

TaskRewards::TaskRewards() : jubaopenData(emptyPiggyBank()), links_(defaultLinks()) {}

bool TaskRewards::serverError(const NetReply& reply) const {
    return links::serverError(reply, links_.showServerError);
}

int TaskRewards::send(std::string_view group, std::string_view cmd, const Json& request,
                      links::ReplyFn done) {
    // `done` is not called on this path, so a caller that waits for its event must look at the
    // returned code.
    if (!links_.send) return SendResult::NotSent;
    return links_.send(group, cmd, request, std::move(done));
}

// ---- the piggy bank

void TaskRewards::setJubaopenDate(const Json& record) {
    if (!record.is_object()) return;
    // The record is replaced whole, so amounts that AddJubaopenDate put in since the last reply
    // give way to the server's own figure.
    jubaopenData = record;
}

void TaskRewards::getJubaopenDate() {
    send("piggybank", "saving_pot", Json::object(), life_.bind([this](const NetReply& reply) {
        if (serverError(reply) || !links::hasData(reply)) return;
        // Stored before the events go out, because "refreshPiggyBank" carries nothing and its
        // listeners have to read the record.
        setJubaopenDate(*reply.data);
        bus::notify(kRefreshPiggyBank);
        bus::notify(kUpdateJubaopenData, jubaopenData);
    }));
}

void TaskRewards::AddJubaopenDate(double amount) {
    if (!jubaopenData.is_object()) jubaopenData = emptyPiggyBank();
    // numberOf also reads an amount sent as text, and the sum goes back as a number: "1.5" plus 2
    // is stored as 3.5.
    jubaopenData["save_cash"] = numberOf(jubaopenData, "save_cash") + amount;
}

std::pair<double, bool> TaskRewards::getJubaopenNowDate() const {
    const double last = numberOf(jubaopenData, "last_save_cash");
    // Yesterday's savings come first: last 300 and today 500 give (300, false); last 0 and today
    // 500 give (500, true).
    if (last <= 0) return {numberOf(jubaopenData, "save_cash"), true};
    return {last, false};
}

void TaskRewards::sendJubaopenReceive() {
    send("piggybank", "getsaving_pot", Json::object(), life_.bind([this](const NetReply& reply) {
        // Once a reply arrives one event follows, with data or with null. The held record is not
        // changed by collecting; getJubaopenDate brings the new one.
        if (!serverError(reply) && links::hasData(reply)) {
            bus::notify(kReceiveJubaopenData, *reply.data);
            return;
        }
        bus::notify(kReceiveJubaopenData, Json());
    }));
}

// ---- clock-in

void TaskRewards::setClockinDate(const Json& record) {
    if (!record.is_object()) return;
    auto it = record.find("info");
    // A missing or empty `info` keeps the steps already held.
    if (it == record.end() || !it->is_array() || it->empty()) return;
    ClockinData = *it;
}

void TaskRewards::sendClockinReceive(int index) {
    Json req{{"index", index}, {"source", EC_Source::clock}};
    send("eTask_msg", "clock_get", req, life_.bind([this, index](const NetReply& reply) {
        if (serverError(reply) || !links::hasData(reply)) {
            bus::notify(kUpdataClick, Json());
            return;
        }
        Json data = *reply.data;
        // The tag needs an object to sit in, so reply data of another kind is replaced by an empty
        // one. Index 0 goes out as tag 1.
        if (!data.is_object()) data = Json::object();
        data["tag"] = index + 1;
        bus::notify(kUpdataClick, data);
    }));
}

void TaskRewards::sendclockfinish() {
    send("eTask_msg", "clock_finish", Json::object(), life_.bind([this](const NetReply& reply) {
        if (serverError(reply) || !links::hasData(reply)) return;
        // A missing `succeed` reads as 0 too, and then neither the streak nor the steps move.
        if (numberOf(*reply.data, "succeed") == 0) return;
        const auto days = static_cast<std::int64_t>(numberOf(*reply.data, "now_days"));
        if (links_.setCardCombo) links_.setCardCombo(days);
        for (Json& step : ClockinData) {
            // Only steps still at status 0 open, so a collected one is not offered again. With
            // now_days 7, a step of 7 days at status 0 becomes 2, one of 3 days at status 1 stays,
            // and one of 15 days stays 0.
            if (numberOf(step, "status") == 0 && numberOf(step, "days") <= days) {
                step["status"] = 2;
            }
        }
    }));
}

// ---- cash coins

void TaskRewards::webAction(const char* action, const web::QueryKeys& keys,
                            const Event<Json>& event, std::function<void(const Json&)> done) {
    if (!links_.webGet || !links_.webBase) return;
    const std::string url = web::address(links_.webBase(), action, keys);
    // The event is captured by reference and used when the reply comes, after this call has
    // returned. Pass one that lives as long as the program, not a temporary.
    links_.webGet(url, life_.bind([this, &event, done](const std::optional<Json>& reply) {
        if (!reply && links_.toast) links_.toast("网络繁忙");
        if (done) done(reply ? *reply : Json());
        bus::notify(event, reply ? *reply : Json());
    }));
}

void TaskRewards::sendCashdata() {
    webAction("getmynccashcoin", {{"userid", uid()}}, kCashRedata);
}

void TaskRewards::reqMessageCashRed(std::int64_t cid, std::function<void(const Json&)> done) {
    webAction("wxpayment", {{"userid", uid()}, {"cid", cid}, {"cbType", kCashCoinWithdrawal}},
              kCashRedWithdrawal, std::move(done));
}

void TaskRewards::AddscienceHardworks(const NetReply& reply, const AdRequest& request) {
    // The fruit book's own red-envelope role, whose award would fly first, is not among
    // the ad roles; every reply goes out at once.
    bus::notify(kWatchGuangGao, reply, request);
}

}  // namespace fw
