/*
 * Keeps one native connection per integer type and turns its callbacks into state that callers
 * poll. A connect result sets the connected flag and is passed to the caller's callback, while
 * incoming messages wait in a queue per type until takeMessage removes them. A type has to be
 * created before it can connect, and sends are refused until its connection has reported success.
 */
#include "engine/net/SocketManager.h"

#include <deque>

#include "engine/net/NativeConnection.h"

namespace eng {

namespace {

class TcpSocketManager final : public SocketManager {
  public:
    bool CreateSocket(int type) override {
        auto slot = std::make_shared<Slot>();
        slot->conn = NativeConnection::create();
        if (!slot->conn) return false;
        // The slot owns the connection and the connection holds this listener, so capturing the
        // shared pointer would form a cycle that never frees either.
        std::weak_ptr<Slot> weak = slot;
        slot->conn->setListener({[weak](int code) {
                                     auto s = weak.lock();
                                     if (!s) return;
                                     s->connected = code == 0;
                                     if (s->onConnect) s->onConnect(code);
                                 },
                                 [weak](ReceivedMessage& m) {
                                     auto s = weak.lock();
                                     if (!s) return;
                                     // The low half of the id goes first and the high half second,
                                     // the reverse of the packing in SendDataToSever: 0x00020001
                                     // splits into 1 and 2.
                                     s->received.push_back(CmdData::fromPayload(
                                         static_cast<std::uint16_t>(m.cmd & 0xFFFF),
                                         static_cast<std::uint16_t>(m.cmd >> 16),
                                         m.buffer.bytes()));
                                 },
                                 [weak](int) {
                                     if (auto s = weak.lock()) s->connected = false;
                                 }});
        slots_[type] = slot;
        return true;
    }

    bool ConnectServer(int type, const std::string& host, int port,
                       ConnectCallback callback) override {
        Slot* s = find(type);
        if (!s) return false;
        // Stored before Connect, so the result finds it whenever it is reported.
        s->onConnect = std::move(callback);
        return s->conn->Connect(host, port) == 0;
    }

    int CloseSocket(int type) override {
        Slot* s = find(type);
        if (!s) return 0;
        // Cleared now because the close is reported later; sends are refused at once. Messages
        // already received stay in the queue.
        s->connected = false;
        return s->conn->Close();
    }

    bool SendDataToSever(int type, const CmdData& data) override {
        Slot* s = find(type);
        if (!s || !s->connected) return false;
        std::uint32_t msgId = data.getmain() | (static_cast<std::uint32_t>(data.getsub()) << 16);
        return s->conn->SendData(msgId, DataBuffer(data.payload()), 0) == 0;
    }

    bool CheckConnectState(int type) override {
        Slot* s = find(type);
        return s && s->connected;
    }

    std::optional<CmdData> takeMessage(int type) override {
        Slot* s = find(type);
        if (!s || s->received.empty()) return std::nullopt;
        CmdData next = std::move(s->received.front());
        s->received.pop_front();
        return next;
    }

  private:
    struct Slot {
        std::unique_ptr<NativeConnection> conn;
        ConnectCallback onConnect;
        std::deque<CmdData> received;
        bool connected = false;
    };

    Slot* find(int type) {
        auto it = slots_.find(type);
        return it == slots_.end() ? nullptr : it->second.get();
    }

    std::map<int, std::shared_ptr<Slot>> slots_;
};

}  // namespace

SocketManager& SocketManager::native() {
    static TcpSocketManager manager;
    return manager;
}

}  // namespace eng
