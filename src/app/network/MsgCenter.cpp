/*
 * Links the native sockets to the bus: sends are packed into command buffers, and received buffers
 * are raised as events by pump(), which runs each frame once init() has scheduled it. The valid_
 * map decides which socket types the pump reads; creating, closing and checking a socket all
 * update it, so a connected type unknown to the map is not read.
 */
#include "app/network/MsgCenter.h"

#include <memory>

#include "G.h"
#include "app/network/NetHelper.h"
#include "engine/scene/Director.h"
#include "mvc/AppBase.h"
#include "mvc/Bus.h"

namespace fw {

namespace {

// The pump's events are named by their command numbers, raised by name; nothing in the
// client listens to them.
void announce(const std::string& event, const Payload& payload) {
    bus::raise(event, payload);
}

}  // namespace

MsgCenter::MsgCenter(eng::SocketManager& sockets) : sockets_(sockets) {}

MsgCenter::~MsgCenter() {
    auto* director = eng::Director::peekInstance();
    // The scheduled lambda holds a bare pointer to this object, so it must be removed before the
    // object goes; the director may already be absent by then.
    if (UpdateFuncID && director) director->getScheduler().unschedule(*UpdateFuncID);
}

void MsgCenter::init() {
    if (UpdateFuncID) return;
    UpdateFuncID = eng::Director::getInstance()->getScheduler().schedule(
        [this](float) { pump(); }, this, 0.f, eng::Scheduler::kRepeatForever, 0.f, false, {});
}

bool MsgCenter::createSoket(int type, std::optional<std::string> host, std::optional<int> port,
                            eng::SocketManager::ConnectCallback callback) {
    // For a connected type the address is ignored and the callback is not called.
    if (sockets_.CheckConnectState(type)) {
        valid_[type] = true;
        return true;
    }
    bool ok = sockets_.CreateSocket(type);
    // With no address and no callback, making the socket is enough. Once any of the three is
    // given, all three are required: a host and port without a callback give false and mark the
    // type not valid.
    if (ok && (host || port || callback)) {
        ok = host && port && callback &&
             sockets_.ConnectServer(type, *host, *port, std::move(callback));
    }
    valid_[type] = ok;
    return ok;
}

int MsgCenter::closeSocket(int type) {
    valid_[type] = false;
    return sockets_.CloseSocket(type);
}

void MsgCenter::sendDataToServer(int mainCmd, int subCmd, const eng::Json& record,
                                 const eng::Json& keyTable, std::optional<eng::CmdData> buffer,
                                 int type) {
    eng::CmdData data = NetHelper::createProtocalData(record, keyTable, std::move(buffer));
    data.setcmdinfo(static_cast<std::uint16_t>(mainCmd), static_cast<std::uint16_t>(subCmd));
    if (!sockets_.SendDataToSever(type, data)) announce(kSendFailedEvent, {});
}

bool MsgCenter::CheckConnectState(int type) {
    bool connected = sockets_.CheckConnectState(type);
    // More than a query: the result also switches the pump's reading of this type on or off.
    valid_[type] = connected;
    return connected;
}

bool MsgCenter::isValid(int type) const {
    auto it = valid_.find(type);
    return it != valid_.end() && it->second;
}

void MsgCenter::pump() {
    bool found = true;
    // Each pass takes at most one message per type, so a busy socket cannot hold back the others.
    // With three messages on type 1 and one on type 2, the passes take two, one and one, and a
    // fourth finds nothing and ends the loop.
    while (found) {
        found = false;
        // A listener may open or close sockets during the pass. The copy leaves new types to the
        // next pass, and the isValid test on the live map skips those closed meanwhile.
        std::map<int, bool> snapshot = valid_;
        for (const auto& [type, valid] : snapshot) {
            if (!valid || !isValid(type)) continue;
            auto message = sockets_.takeMessage(type);
            if (!message) continue;
            found = true;
            message->resetread();
            // The name is built before the buffer is moved into the payload; main 1 and sub 100
            // give "1_100".
            std::string event =
                std::to_string(message->getmain()) + "_" + std::to_string(message->getsub());
            announce(event, Payload::of(std::make_shared<eng::CmdData>(std::move(*message)), type));
        }
    }
}

}  // namespace fw
