// A client of the stand-in game server that speaks its framing and record schemas by hand
// and writes and reads only when the test says so: for a peer that misbehaves, such as
// one that sends requests and never reads what it is answered.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/network/RecordCodec.h"
#include "app/network/cmd.h"
#include "engine/base/Json.h"
#include "engine/net/Framing.h"

namespace standintest {

class RawGameClient {
  public:
    // Connects to 127.0.0.1:`port`; a `receiveBuffer` above 0 keeps the socket's receive
    // buffer that small, so that answers left unread back up at the server soon.
    explicit RawGameClient(int port, int receiveBuffer = 0) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) throw std::runtime_error("no socket");
        if (receiveBuffer > 0) {
            ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        }
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
            ::close(fd_);
            throw std::runtime_error("cannot connect");
        }
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    }
    ~RawGameClient() { ::close(fd_); }
    RawGameClient(const RawGameClient&) = delete;
    RawGameClient& operator=(const RawGameClient&) = delete;

    // Adds a request of a command of the catalogue, its record encoded by the command's
    // request schema, to what write() sends.
    void queue(const std::string& group, const std::string& name, const eng::Json& record,
               std::uint32_t tag) {
        const fw::CmdEntry* cmd = fw::cmd::get(group, name);
        if (!cmd) throw std::invalid_argument("no command " + group + "." + name);
        const eng::DataBuffer payload =
            cmd->client ? fw::codec::makeBuffer(cmd->client, record) : eng::DataBuffer();
        append(eng::encodeFrame(cmd->msg, tag, payload));
    }
    // Adds a message of any id and payload.
    void queueRaw(std::uint32_t msgId, std::uint32_t tag,
                  const std::vector<std::uint8_t>& payload) {
        append(eng::encodeFrame(msgId, tag, payload.data(), payload.size()));
    }
    // Writes what the socket takes now; true once everything queued has been written.
    bool write() {
        while (written_ < out_.size()) {
            const ssize_t n =
                ::send(fd_, out_.data() + written_, out_.size() - written_, MSG_NOSIGNAL);
            if (n <= 0) return false;
            written_ += static_cast<std::size_t>(n);
        }
        return true;
    }
    // The whole messages that have arrived since the last call.
    std::vector<eng::Frame> read() {
        std::vector<eng::Frame> out;
        std::vector<std::uint8_t> buf(64 * 1024);
        for (;;) {
            const ssize_t n = ::recv(fd_, buf.data(), buf.size(), 0);
            if (n <= 0) break;
            reader_.feed(buf.data(), static_cast<std::size_t>(n),
                         [&](eng::Frame&& f) { out.push_back(std::move(f)); });
        }
        return out;
    }

  private:
    void append(const std::vector<std::uint8_t>& frame) {
        out_.insert(out_.end(), frame.begin(), frame.end());
    }

    int fd_ = -1;
    std::vector<std::uint8_t> out_;
    std::size_t written_ = 0;
    eng::FrameReader reader_;
};

}  // namespace standintest
