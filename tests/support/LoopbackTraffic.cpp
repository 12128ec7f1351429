/*
 * Answers from the kernel's view of each watched socket, then from the pumps' own byte counts. A
 * first pass over the watches returns true at once for a socket still connecting or holding unread
 * bytes, and otherwise sorts sockets into listeners and established connections. A second pass,
 * which needs both sets complete, pairs the two ends of each connection by their addresses and
 * compares what one sent with what the other received.
 */
#include "support/LoopbackTraffic.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "engine/scene/Director.h"

namespace fwtest {

namespace {

// A socket address as "address:port"; empty for any other kind.
std::string textOf(const sockaddr_storage& a) {
    char text[INET6_ADDRSTRLEN] = {};
    if (a.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(a);
        ::inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
        return std::string(text) + ":" + std::to_string(ntohs(in.sin_port));
    }
    if (a.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(a);
        ::inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text);
        return "[" + std::string(text) + "]:" + std::to_string(ntohs(in6.sin6_port));
    }
    return {};
}

template <class Call>
std::string addressOf(int fd, Call call) {
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    return call(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0 ? textOf(a) : std::string();
}

// A failed query reads as 0, which is not SOCK_STREAM, so a descriptor that is no socket is passed
// over.
int option(int fd, int level, int name) {
    int value = 0;
    socklen_t len = sizeof value;
    return ::getsockopt(fd, level, name, &value, &len) == 0 ? value : 0;
}

bool connecting(int fd) {
    tcp_info info{};
    socklen_t len = sizeof info;
    return ::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &len) == 0 &&
           info.tcpi_state == TCP_SYN_SENT;
}

int unread(int fd) {
    int n = 0;
    return ::ioctl(fd, FIONREAD, &n) == 0 ? n : 0;
}

struct Connection {
    int fd = -1;
    // What the pump moved on it, when it says.
    const eng::PumpWaits::Moved* moved = nullptr;
};

}  // namespace

bool trafficInFlight(const eng::PumpWaits& waits) {
    std::map<int, const eng::PumpWaits::Moved*> moved;
    for (const auto& m : waits.moved()) moved[m.fd] = &m;

    std::set<std::string> listeners;
    // By (own address, peer address).
    std::map<std::pair<std::string, std::string>, Connection> connections;
    std::set<int> seen;
    for (const auto& w : waits.watches()) {
        const int fd = w.fd;
        // A descriptor may be watched more than once; only its first watch counts.
        if (fd < 0 || !seen.insert(fd).second) continue;
        if (option(fd, SOL_SOCKET, SO_TYPE) != SOCK_STREAM) continue;
        const std::string local = addressOf(fd, ::getsockname);
        if (local.empty()) continue;
        if (option(fd, SOL_SOCKET, SO_ACCEPTCONN)) {
            listeners.insert(local);
            continue;
        }
        // Comes before the peer lookup, because a socket still connecting has no peer address yet
        // and would be skipped there.
        if (connecting(fd) || unread(fd) > 0) return true;
        const std::string peer = addressOf(fd, ::getpeername);
        if (peer.empty()) continue;
        auto m = moved.find(fd);
        connections[{local, peer}] = {fd, m == moved.end() ? nullptr : m->second};
    }

    for (const auto& [ends, c] : connections) {
        // The other end has the same addresses swapped: {A, B} here is {B, A} there.
        auto other = connections.find({ends.second, ends.first});
        if (other == connections.end()) {
            // A connection to a listener of the frame loop that it has not yet accepted.
            if (listeners.count(ends.second)) return true;
            continue;
        }
        const eng::PumpWaits::Moved* theirs = other->second.moved;
        // With 300 sent and 200 received, 100 bytes are still under way, even if the receiving
        // socket shows nothing to read yet. Both ends are in the map, so each direction gets its
        // turn.
        if (c.moved && theirs && c.moved->sent > theirs->received) return true;
    }
    return false;
}

}  // namespace fwtest
