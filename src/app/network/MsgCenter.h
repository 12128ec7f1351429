// The legacy message pump over native sockets by socket type. Nothing in the client runs
// it: it is set up with the frame (the login frame takes its hall socket type, the toast
// reads its two game fields) and holds the native socket manager from then on. Once
// started, it takes every received command buffer of the sockets marked valid each frame
// and announces it on the bus as "<main>_<sub>" with the buffer and the socket type.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/base/Json.h"
#include "engine/net/CmdData.h"
#include "engine/net/SocketManager.h"
#include "engine/scene/Scheduler.h"

namespace fw {

class MsgCenter {
  public:
    enum SocketType { eSt_Hall = 1 };
    // Announced when a send failed; nothing listens.
    static constexpr const char* kSendFailedEvent = "0_0";

    explicit MsgCenter(eng::SocketManager& sockets = eng::SocketManager::native());
    ~MsgCenter();
    MsgCenter(const MsgCenter&) = delete;
    MsgCenter& operator=(const MsgCenter&) = delete;

    // Starts the pump on the scheduler (once).
    void init();
    // A type that is connected already is only marked valid (true). Otherwise its socket
    // is made and, with an address, connected; the type is marked valid with the outcome.
    bool createSoket(int type = eSt_Hall, std::optional<std::string> host = std::nullopt,
                     std::optional<int> port = std::nullopt,
                     eng::SocketManager::ConnectCallback callback = {});
    int closeSocket(int type = eSt_Hall);
    // Writes the record by the key table into the buffer (or a new one), sets the command
    // numbers and sends it; a failed send announces "0_0".
    void sendDataToServer(int mainCmd, int subCmd, const eng::Json& record,
                          const eng::Json& keyTable, std::optional<eng::CmdData> buffer = {},
                          int type = eSt_Hall);
    bool CheckConnectState(int type = eSt_Hall);
    bool isValid(int type) const;

    // One frame of the pump: passes over the valid sockets until one finds nothing.
    void pump();

    // The scheduler entry of the running pump; unset until init.
    std::optional<eng::Scheduler::Id> UpdateFuncID;
    // When set, the toast looks a hint code up in the hint table of `gameKindID` first;
    // nothing sets it.
    bool isInGame = false;
    int gameKindID = 0;

  private:
    eng::SocketManager& sockets_;
    std::map<int, bool> valid_;
};

}  // namespace fw
