/*
 * Supplies the newcomer tasks of each stage and carries the newcomer requests to the server.
 * Requests go out through send, and the handlers check for a server error first, then pass the
 * reply's data to the screens as bus events. The flag bhave is kept apart from these requests:
 * onNewcomerNotify sets it from a pushed reply, checkHaveOverMoney from the phase link.
 */
#include "app/manager/NewcomerMgr.h"

#include "app/manager/TaskEvents.h"
#include "mvc/Bus.h"

namespace fw {

using eng::Json;

namespace {

std::vector<NewcomerTask> makeStage(int stage) {
    const std::string dir = "popup/xinrenyouli/";
    // The stage sets both the wording of the invitation row and its last value: 1 for the first
    // stage, 3 for the third. The other rows are the same in all stages.
    const char* invite = stage == 1 ? "邀请%d个有效好友" : "累计邀请%d个有效好友";
    std::vector<NewcomerTask> rows = {
        {dir + "xrlq_icon2.png", "收获%d次果实", "", 2, "", 10},
        {dir + "xrlq_icon6.png", "解锁%d个新果实图鉴", "", 3, "", 1},
        {dir + "xrlq_icon5.png", "使用%d次超级采摘", "", 4, "", 1},
        {dir + "xrlq_rw7.png", "领取在线奖励%d次", "", 5, "", 3},
        {dir + "xrlq_icon3.png", "领取%d科技值", "", 6, "", 10},
        {dir + "xrlq_icon4.png", invite, "", 1, "", stage},
    };
    for (NewcomerTask& t : rows) {
        t.Details = "提现进度+1";
        t.num = "%d/%d";
    }
    return rows;
}

}  // namespace

NewcomerMgr::NewcomerMgr() {
    links_.send = links::sendCommand;
    links_.showServerError = links::showServerError;
    // The base record keeps no newcomer stage.
    links_.newcomerPhase = [] { return std::optional<int>(); };
}

const std::vector<NewcomerTask>& NewcomerMgr::stageTasks(int stage) {
    // Built on the first call and kept for the run, so the returned reference stays valid; a stage
    // outside 1 to kStages gets the shared empty list.
    static const std::array<std::vector<NewcomerTask>, kStages> stages = {
        makeStage(1), makeStage(2), makeStage(3)};
    static const std::vector<NewcomerTask> none;
    return stage >= 1 && stage <= kStages ? stages[static_cast<std::size_t>(stage - 1)] : none;
}

bool NewcomerMgr::serverError(const NetReply& reply) const {
    return links::serverError(reply, links_.showServerError);
}

void NewcomerMgr::send(std::string_view group, std::string_view cmd, const Json& request,
                       links::ReplyFn done) {
    // Callbacks capture this, so each is bound to life_ before it is handed over.
    if (links_.send) links_.send(group, cmd, request, life_.bind(std::move(done)));
}

void NewcomerMgr::getNewcomerdata(const Json& request, std::function<void(const Json&)> done) {
    send("task", "nut_getinfo", request, [this, done](const NetReply& reply) {
        if (serverError(reply) || !links::hasData(reply)) return;
        // The caller's own callback runs before the bus event, on the same data.
        if (done) done(*reply.data);
        bus::notify(kNewcomerInfo, *reply.data);
    });
}

void NewcomerMgr::getkwithdraw(const Json& request) {
    send("task", "nut_getredpacket", request, [this](const NetReply& reply) {
        if (serverError(reply)) {
            // A refusal is announced too, without data, so that the screen can react to it.
            bus::notify(kNowbtnwithdraw);
            return;
        }
        // A withdrawal that got no answer has not succeeded: the screen hears nothing.
        if (links::hasData(reply)) bus::notify(kGetwithdraw, *reply.data);
    });
}

void NewcomerMgr::getwithdraw(const Json& request) {
    send("person", "withdraw_record", request, [this](const NetReply& reply) {
        if (serverError(reply)) {
            bus::notify(kWithdrawdata);
            return;
        }
        // The records come as a list in datas, not in data as in the other replies.
        if (reply.datas) bus::notify(kGetwithdrawdata, *reply.datas);
    });
}

void NewcomerMgr::onNewcomerNotify(const NetReply& reply) {
    // Starts from true, and only a phase of exactly 0 clears it: an error, missing data or a
    // missing phase, read as -1, leaves it true.
    bhave = true;
    if (serverError(reply) || !links::hasData(reply)) return;
    if (eng::json::getInt(*reply.data, "newusertask_phase", -1) == 0) bhave = false;
}

bool NewcomerMgr::checkHaveOverMoney() {
    bhave = true;
    // An absent link or an unknown phase counts as not 0, so the default link makes this return
    // true.
    auto phase = links_.newcomerPhase ? links_.newcomerPhase() : std::nullopt;
    if (phase && *phase == 0) bhave = false;
    return bhave;
}

}  // namespace fw
