/*
 * Sends the activity's four requests through one common path, ask(), and turns each successful
 * reply into a bus event. ask() passes a good reply to the request's own handler, shows a failure
 * as a toast, and then tells the caller's `done`. Where a reply carries a balance, it is stored
 * before the event goes out, so a listener that asks for the balance reads the new value.
 */
#include "app/manager/WithdrawalActivity.h"

#include "app/cash/CashEvents.h"
#include "app/cash/Money.h"
#include "app/network/cmd.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "mvc/Bus.h"

namespace fw {

namespace {

void showFailure(const NetReply& reply) {
    // A server error code takes precedence; without one the text comes from the socket code, or
    // from the reply's own code if there is no socket code.
    if (auto code = reply.errCode()) return links::toast(cmd::err(*code));
    links::toast(cmd::socket(reply.socket.value_or(reply.code)));
}

// Runs `fn` on the next frame: an answer refused at once is told after the call returned.
void later(std::function<void()> fn) {
    eng::Director::getInstance()->getScheduler().scheduleOnce([fn = std::move(fn)](float) { fn(); },
                                                              nullptr, 0.f, {});
}

// A single object becomes a list of one and anything else an empty list, so listeners can always
// iterate.
eng::Json recordsOf(const NetReply& reply) {
    if (reply.datas && reply.datas->is_array()) return *reply.datas;
    if (reply.data && reply.data->is_object()) return eng::Json::array({*reply.data});
    return eng::Json::array();
}

}  // namespace

void WithdrawalActivity::ask(const char* cmd, const eng::Json& request,
                             std::function<void(const NetReply& reply)> answered, Done done) {
    // Shared with the reply handler and true only while sendActivity runs, which is how the
    // handler tells an answer given inside the call from a later one.
    auto inCall = std::make_shared<bool>(true);
    sendActivity(cmd, request, life_.bind([inCall, answered, done](const NetReply& reply) {
        auto tell = [answered, done, reply] {
            const bool ok = !reply.err && !reply.socket;
            if (ok) {
                answered(reply);
            } else {
                showFailure(reply);
            }
            // Runs after the handler, so the balance and the event are already out when the caller
            // hears of it.
            if (done) done(ok);
        };
        if (*inCall) {
            later(tell);
        } else {
            tell();
        }
    }));
    *inCall = false;
}

void WithdrawalActivity::takeBalance(const eng::Json& record) {
    // A record without a balance keeps the last known one instead of setting it to 0.
    if (record.is_object() && record.contains("balance"))
        activityBalance_ = money::field(record, "balance");
}

void WithdrawalActivity::getWithdrawalAcivityCount() {
    ask("count", eng::Json::object(),
        [this](const NetReply& r) {
            const eng::Json record = r.data ? *r.data : eng::Json::object();
            takeBalance(record);
            bus::notify(kWithdrawalCount, record);
        },
        {});
}

void WithdrawalActivity::withdrawalAcivityLottery(int kind, Done done) {
    ask(
        "lottery", {{"kind", kind}},
        [this](const NetReply& r) {
            const eng::Json record = r.data ? *r.data : eng::Json::object();
            takeBalance(record);
            bus::notify(kWithdrawalAcivityLottery, record);
        },
        std::move(done));
}

void WithdrawalActivity::withdrawalAcivityWithdrawal(Done done) {
    ask(
        "withdraw", eng::Json::object(),
        [this, done](const NetReply& r) {
            const eng::Json resp =
                r.data ? r.data->value("resp", eng::Json::object()) : eng::Json();
            // The server can refuse inside a good reply: the text is shown and no event is raised,
            // yet `done` still hears true because the request was answered.
            if (money::field(resp, "err") != 0) {
                links::toast(eng::json::getString(resp, "err_dec", "提现失败"));
                return;
            }
            takeBalance(*r.data);
            bus::notify(kWithdrawalAcivityWithdrawal);
        },
        std::move(done));
}

void WithdrawalActivity::withdrawalAcivityWithdrawalRecord(int position, Done done) {
    // Position 30 asks for 30 rows from row 30 on, which is the second page.
    ask(
        "record", {{"start_pos", position}, {"count", kRecordPage}},
        [](const NetReply& r) { bus::notify(kWithdrawalAcivityWithdrawalRecord, recordsOf(r)); },
        std::move(done));
}

}  // namespace fw
