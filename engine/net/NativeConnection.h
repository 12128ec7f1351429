// The native connection to the game server: one TCP connection at a time, framed as
// engine/net/Framing.h says, worked on at the start of every frame (no threads). Results
// come back through the listener, always from the frame loop, never from inside the call
// that caused them:
//   onConnected(code)  once per started attempt: 0 connected, else a socket code
//                      (engine/net/SocketCodes.h); Close during an attempt ends it here
//                      with 10004, not in onClosed;
//   onReceived(msg)    one per message: tag (0 for a push), message id, payload, code 666
//                      for the server's error message (main 1, sub 1) and 200 otherwise,
//                      and a status text;
//   onClosed(code)     an open connection ended: 0 after Close, 10054 when the server ended
//                      it, 10041 when it broke the framing, else the socket code.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/net/DataBuffer.h"

namespace eng {

struct ReceivedMessage {
    std::uint32_t tag = 0;
    std::uint32_t cmd = 0;
    DataBuffer buffer;
    int code = 200;
    std::string status;
};

inline constexpr std::uint32_t kServerErrorMessageId = 0x00010001;
inline constexpr int kReceivedCode = 200;
inline constexpr int kReceivedErrorCode = 666;

class NativeConnection {
  public:
    struct Listener {
        std::function<void(int code)> onConnected;
        std::function<void(ReceivedMessage& message)> onReceived;
        std::function<void(int code)> onClosed;
    };

    virtual ~NativeConnection() = default;

    // 0 when the attempt has started, else a socket code (nothing is reported then).
    virtual int Connect(const std::string& host, int port) = 0;
    // 0 when the message was handed over; any other value is a failure.
    virtual int SendData(std::uint32_t msgId, const DataBuffer& payload, std::uint32_t tag) = 0;
    // Ends the connection or the running attempt.
    virtual int Close() = 0;

    void setListener(Listener listener) { listener_ = std::move(listener); }

    // Whether the device has a network: an interface other than loopback is up.
    static bool isInternet();
    // A TCP connection.
    static std::unique_ptr<NativeConnection> create();

  protected:
    // Deliver to the listener; a failure inside is reported, never thrown.
    void emitConnected(int code);
    void emitReceived(ReceivedMessage& message);
    void emitClosed(int code);

  private:
    Listener listener_;
};

}  // namespace eng
