/*
 * Holds the sign-in count and the phone-credit state, and sends the commands that change them.
 * setSignInfo overwrites that state from the server; between two such replies setdayTaskdata and a
 * bind reply move it on locally. The free first sign-in takes two calls: sendRegisterSignin notes
 * the day the server recorded, and setdayTaskdata on that day then counts it without a second
 * command.
 */
#include "app/manager/TaskSignIn.h"

#include <cmath>

#include "app/manager/TaskEvents.h"
#include "app/network/cmd.h"
#include "mvc/Bus.h"

namespace fw {

using eng::Json;

namespace {

double number(const Json& record, const char* key) {
    return eng::json::getNumber(record, key, 0);
}

// The bound number of a reply: its digits, 0 for none (or anything that is not one).
std::int64_t phoneNumber(const Json& record) {
    const std::string text = eng::json::getString(record, "phone_num");
    // Eighteen digits always fit in 64 bits, so the sum below cannot overflow.
    if (text.empty() || text.size() > 18) return 0;
    std::int64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

std::int64_t TaskSignIn::today() const {
    // The day changes at whole multiples of 86400 seconds: 172799 is day 1, 172800 is day 2.
    return static_cast<std::int64_t>(std::floor(serverTime() / kDaySeconds));
}

bool TaskSignIn::getdaytaskday() const {
    return signDay_ && *signDay_ == today();
}

void TaskSignIn::setdayTaskdata() {
    // A second call on the same day, or one after day 30, changes nothing.
    if (getdaytaskday() || getsign()) return;
    const std::int64_t day = today();
    // Set before the server answers, so a repeated call meanwhile does not count the day twice.
    signDay_ = day;
    ++step;
    if (recordedDay_ == day) return;
    send("sign", "day_sign", Json::object(), life_.bind([this](const NetReply& reply) {
        if (serverError(reply) || !links::hasData(reply)) return;
        // The server's count replaces the local guess; when the reply fails, the guess stands.
        step = static_cast<int>(number(*reply.data, "step"));
    }));
}

void TaskSignIn::sendRegisterSignin() {
    send("sign", "register", Json::object(), life_.bind([this](const NetReply& reply) {
        if (serverError(reply) || !links::hasData(reply) || !reply.data->is_object()) {
            bus::notify(kSignupRegisterData, Json());
            return;
        }
        // Noted before the event, so a listener that calls setdayTaskdata at once does not send
        // `day_sign` as well. The count itself is not moved here.
        recordedDay_ = today();
        bus::notify(kSignupRegisterData, *reply.data);
    }));
}

void TaskSignIn::sendCoinAward(links::ReplyFn done) {
    send("sign", "coin_award", Json::object(), std::move(done));
}

void TaskSignIn::sendBindPhone(int kind, const std::string& number, links::ReplyFn done) {
    const Json request{{"bindOchange", kind}, {"phone_num", number}};
    send("new_task", "bind_phone", request,
         life_.bind([this, kind, number, done = std::move(done)](const NetReply& reply) {
             if (links::hasData(reply)) {
                 // phoneNumber turns the text into the kept form; a text with anything but digits
                 // is kept as 0.
                 phonenum = phoneNumber({{"phone_num", number}});
                 if (kind == 2) ++changenum;
             }
             if (done) done(reply);
         }));
}

void TaskSignIn::requestSignInfo(std::function<void(bool ok)> done) {
    send("sign", "info", Json::object(), life_.bind([this, done](const NetReply& reply) {
        if (serverError(reply)) {
            if (done) done(false);
            return;
        }
        // The state is stored before `done` runs, so `done` can already read it.
        const bool ok = links::hasData(reply) && reply.data->is_object();
        if (ok) {
            setSignInfo(*reply.data);
        } else if (done && reply.socket && links().toast) {
            links().toast(cmd::socket(reply.code));
        }
        if (done) done(ok);
    }));
}

void TaskSignIn::setSignInfo(const Json& record) {
    if (!record.is_object()) return;
    step = static_cast<int>(number(record, "step"));
    const auto day = static_cast<std::int64_t>(number(record, "sign_day"));
    // A day of 0 or less means no sign-in yet. It is kept as unset so that it cannot equal today's
    // number.
    signDay_ = day > 0 ? std::optional<std::int64_t>(day) : std::nullopt;
    phone_coin = number(record, "phone_coin");
    phonenum = phoneNumber(record);
    changenum = static_cast<int>(number(record, "change_num"));
    needphinecoin = number(record, "need_phone_coin");
    needleve = static_cast<int>(number(record, "need_level"));
}

}  // namespace fw
