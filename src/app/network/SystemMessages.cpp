/*
 * Handles the server messages that end, hold or redirect a login, and chooses the texts shown for
 * them. handleSystemMessage takes the messages that count whatever their tag, and
 * handleSystemReply those that answer a request, along with the request still waiting. To end a
 * login, stopWith stores the stop code, a box is opened through links_, and endStopped answers the
 * waiting request with the stored code, so stopWith has to run before endStopped. Both handlers
 * return true once the message is used up.
 */
#include "app/network/SystemMessages.h"

#include <cstdio>

#include "app/network/NetClient.h"
#include "app/network/NetEvents.h"
#include "app/network/NetLinks.h"
#include "app/network/RecordCodec.h"
#include "app/network/cmd.h"
#include "engine/base/ErrorTrap.h"
#include "engine/base/Log.h"
#include "engine/net/IDAllocator.h"
#include "engine/net/NativeConnection.h"

namespace fw {

namespace sysmsg {

namespace {

// A record value as a whole number; absent or not a number counts as `absent`.
std::int64_t num(const eng::Json& r, const char* key, std::int64_t absent = 0) {
    // Json does not count a truth value as a number, so true or false also gives `absent`.
    if (!r.is_object() || !r.contains(key) || !r[key].is_number()) return absent;
    return r[key].get<std::int64_t>();
}

}  // namespace

bool isAnyTagMessage(std::uint32_t id) {
    using namespace cmd::sys;
    return id == remote_login || id == system_defend || id == system_iteration ||
           id == system_notic || id == frozen || id == kick || id == frozenEx || id == under_age;
}

// The last part of handleSystemReply takes whatever id is left for login_debar or ac_hint, so an
// id added here needs its own branch before that.
bool isReplyMessage(std::uint32_t id) {
    using namespace cmd::sys;
    return id == err || id == redirect_reply || id == need_check || id == login_debar ||
           id == ac_hint;
}

// A part that is zero is left out: 2 and 5 give both parts, 1 and 0 only the hours. Two zeros give
// an empty text, which the callers below avoid.
std::string durationText(std::uint64_t hours, std::uint64_t minutes) {
    std::string s;
    if (hours > 0) s += std::to_string(hours) + "小时";
    if (minutes > 0) s += std::to_string(minutes) + "分钟";
    return s;
}

std::string temporaryFreezeText(std::uint64_t hours, std::uint64_t minutes) {
    return "观看广告过程中恶意点击或账号异常，该账号将在" + durationText(hours, minutes) +
           "后解封，若下次再恶意点击或其他违规操作该账号将被永久冻结！";
}

std::string frozenExText(const eng::Json& record) {
    const std::int64_t secs = num(record, "frozen_sec");
    // An absent or non-positive time means a permanent freeze.
    if (secs <= 0) return kPermanentFreezeText;
    const auto s = static_cast<std::uint64_t>(secs);
    // Leftover seconds are dropped: 3700 gives 1 hour and 100 / 60 = 1 minute.
    std::uint64_t minutes = (s % 3600) / 60;
    if (s < 60) minutes = 1;  // never an empty duration
    return temporaryFreezeText(s / 3600, minutes);
}

// The order of the tests is the priority: a frozen device hides a frozen account, and both hide
// login_flag.
std::string loginDebarText(const eng::Json& r) {
    // An absent mac_ice is not 0.
    if (num(r, "mac_ice", 1) != 0) return "当前设备被冻结";
    if (num(r, "frozen") != 0) return kPermanentFreezeText;
    const std::int64_t flag = num(r, "login_flag");
    const std::int64_t minutes = num(r, "frozen_tm");
    // Called only where minutes is above zero, which keeps the cast from wrapping. 125 becomes 2
    // hours and 5 minutes.
    auto temporary = [&] {
        const auto m = static_cast<std::uint64_t>(minutes);
        return temporaryFreezeText(m / 60, m % 60);
    };
    if (flag == 0 && minutes > 0) return temporary();
    switch (flag) {
        case 1:
            return "登录设备已达上限";
        case 2:
            return "当前设备异常，账号被冻结";
        case 3:
            // Flag 3 without a time left is permanent, whereas flag 0 without one falls to the
            // default text.
            return minutes > 0 ? temporary() : std::string(kPermanentFreezeText);
        case 4:
            return "当前设备异常，请关闭第三方工具后重新登录，或者更换为正常设备！";
        case 5:
            return "当前数据异常，请重新登录";
        case 6:
            return "当前设备已被注册过账户，请更换设备或登录原账户";
        default:
            return "账号暂时处于冻结中";
    }
}

}  // namespace sysmsg

// Also drops realNameHold_, so a caller that wants the hold must set it afterwards.
void NetClient::stopWith(int code, bool autoLoginOff) {
    stopServer_ = code;
    realNameHold_ = false;
    if (autoLoginOff) links_->setAutoLoginAccount(false);
}

void NetClient::endStopped(std::optional<Waiting>& waiting, std::uint32_t tag) {
    if (!waiting) return;
    // The code comes from stopServer_, or is 0 when no stop has been stored.
    call(waiting->callback,
         localReply(waiting->cmd, stopServer_.value_or(0), "Send Failed", 2, tag));
}

// An id without an entry gives no schema, hence an empty list, and ends in the same CodecError as
// an empty payload. Records after the first are ignored.
Json NetClient::firstRecord(std::uint32_t msgId, const eng::DataBuffer& payload) {
    const CmdEntry* entry = cmd::byId(msgId);
    Json list = codec::parseBuffer2(entry ? entry->server : nullptr, msgId, payload);
    // An empty payload holds no record: its fields are not zeros.
    if (list.empty())
        throw CodecError("a system message " + std::to_string(msgId) + " without its record");
    return list[0];
}

// Returns false only for ids outside the any-tag group.
bool NetClient::handleSystemMessage(eng::ReceivedMessage& message) {
    using namespace cmd::sys;
    const std::uint32_t id = message.cmd;
    if (!sysmsg::isAnyTagMessage(id)) return false;
    Json record;
    try {
        // Decoded before the table of endings is built, because the frozenEx text is made from
        // this record.
        if (id == frozenEx) record = firstRecord(id, message.buffer);
        if (id == system_notic) {
            links_->addSystemMsg(codec::parseBuffer2(cmd::byId(id)->server, id, message.buffer));
        }
    } catch (const CodecError& e) {
        eng::reportError("system message", e.what());
        // A payload that does not decode is reported and dropped: no stop code is set and no box
        // opens.
        return true;
    }
    // The messages that only end the login: their stop code, their box and its text.
    struct Ending {
        std::uint32_t id;
        int stop;
        bool restart;
        std::string text;
    };
    const Ending endings[] = {
        {remote_login, 10054, false, cmd::err(0x01)},
        {system_defend, 10061, false, "服务器将进行维护"},
        {system_iteration, 10051, true, "请重启客户端更新"},
        {frozen, 10053, false, "当前网络异常，请重新登录"},
        {kick, 10053, false, "网络连接失败，请重新登录"},
        {frozenEx, 10053, false, id == frozenEx ? sysmsg::frozenExText(record) : std::string()},
    };
    for (const Ending& e : endings) {
        if (e.id != id) continue;
        stopWith(e.stop);
        if (e.restart) {
            links_->restartBox(e.text, e.stop);
        } else {
            links_->unloginBox(e.text, e.stop);
        }
        return true;
    }
    if (id == under_age) {
        std::optional<Waiting> waiting;
        // Tag 0 stands for no request. The entry leaves the queue and its tag is freed before
        // endStopped runs the callback, so a callback that sends again does not meet its old
        // entry.
        if (auto it = queue_.find(message.tag); message.tag != 0 && it != queue_.end()) {
            waiting = std::move(it->second);
            queue_.erase(it);
            idAtr_->free(message.tag);
        }
        stopWith(10053, false);
        links_->exitBox(sysmsg::kAntiAddictionText);
        endStopped(waiting, message.tag);
    }
    // system_notic also ends here, its records already handed on and the login untouched.
    return true;
}

// Returns false only for an err reply with a code other than 0x07: reply.err is then set and the
// caller carries on with the reply. In every other case the message is finished here.
bool NetClient::handleSystemReply(eng::ReceivedMessage& message, NetReply& reply,
                                  std::optional<Waiting>& waiting) {
    using namespace cmd::sys;
    const std::uint32_t id = message.cmd;
    const std::uint32_t tag = message.tag;
    Json record;
    try {
        // parseBuffer reads one record from the start and accepts bytes after it; firstRecord
        // wants a whole number of records.
        record = id == err ? codec::parseBuffer(cmd::byId(err)->server, *reply.buffer)
                           : firstRecord(id, *reply.buffer);
    } catch (const CodecError& e) {
        eng::reportError("system message", e.what());
        endUndecodable(waiting, tag);
        return true;
    }
    if (id == err) {
        const std::int64_t code = record.value("code", std::int64_t{0});
        char hex[16];
        // Code 7 prints as 0x7. The buffer has room for 0x and 13 digits, and snprintf cuts longer
        // codes to fit.
        std::snprintf(hex, sizeof hex, "0x%llx", static_cast<unsigned long long>(code));
        eng::logWarn(std::string("server error ") + hex + " " + cmd::err(code));
        if (code == 0x07) {
            stopWith(10053);
            links_->unloginBox(cmd::err(0x07), 10053);
            endStopped(waiting, tag);
            return true;
        }
        reply.err = Json{{"code", code}};
        return false;
    }
    if (id == redirect_reply) {
        const int port = static_cast<int>(record.value("port", std::int64_t{0}));
        links_->setFirstPort(port);
        // With 9001 in login_ and 9002 in the reply, the new port is stored and the waiting
        // callback is kept in relogin_ instead of being called. The same port, or no login_, goes
        // to the close below, and the callback then gets the reply.
        if (login_ && port != eng::json::getInt(*login_, "port")) {
            (*login_)["port"] = port;
            relogin_ = waiting ? waiting->callback : nullptr;
            insideClose();
            return true;
        }
        insideClose();
        if (waiting && waiting->callback) {
            links_->toast("服务器推送重复端口：" + std::to_string(port));
            reply.cmd = nullptr;
            call(waiting->callback, reply);
        }
        return true;
    }
    if (id == need_check) {
        // Must come before the branch below, since stopWith clears the realNameHold_ set there.
        stopWith(10053, false);
        if (record.value("real_name", std::int64_t{0}) == 1) {
            // The demand answers the login: the one after the certification goes out on
            // this connection.
            if (waiting && waiting->cmd == cmd::get("auth", "login") &&
                state_ == NetState::Loginning) {
                state_ = NetState::Connected;
                realNameHold_ = true;
            }
            // Set before the notice, so that whoever handles it finds the uid in place.
            links_->setUid(record.value("uid", std::uint64_t{0}));
            links_->notify(kOpenRealNameCheck);
        } else {
            links_->exitBox(sysmsg::kAntiAddictionText);
        }
        endStopped(waiting, tag);
        return true;
    }
    // login_debar and ac_hint close the connection.
    const std::string text =
        id == login_debar ? sysmsg::loginDebarText(record) : record.value("hint", std::string());
    // login_debar picks its text from its fields, while ac_hint brings its own, empty when the
    // record has no hint.
    insideClose();
    stopWith(10053);
    links_->unloginBox(text, 10053);
    endStopped(waiting, tag);
    return true;
}

}  // namespace fw
