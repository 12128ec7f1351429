// The socket manager of the legacy socket path: native connections by socket type, each
// with its queue of received command buffers. The client's own socket client does not use
// it; the dormant message pump holds it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/net/CmdData.h"

namespace eng {

class NativeConnection;

class SocketManager {
  public:
    using ConnectCallback = std::function<void(int code)>;

    virtual ~SocketManager() = default;
    // Makes the connection of a type (replacing one there was); false when it cannot.
    virtual bool CreateSocket(int type) = 0;
    // Starts connecting the type's connection; false when it could not start.
    virtual bool ConnectServer(int type, const std::string& host, int port,
                               ConnectCallback callback) = 0;
    virtual int CloseSocket(int type) = 0;
    virtual bool SendDataToSever(int type, const CmdData& data) = 0;
    virtual bool CheckConnectState(int type) = 0;
    // The next received command buffer of the type, if any.
    virtual std::optional<CmdData> takeMessage(int type) = 0;

    // The manager over TCP connections (one for the process).
    static SocketManager& native();
};

}  // namespace eng
