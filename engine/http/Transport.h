// What moves the bytes of HTTP requests: libcurl by default; tests install a scripted
// transport. Transports never call back: the request layer polls them on the main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/http/Http.h"

namespace eng {
class PumpWaits;
}

namespace eng::http {

struct Transfer {
    RequestId id = 0;
    Request request;
    // Write the body into this file (it exists and is empty); empty keeps it in memory.
    std::string file;
};

struct TransferEvent {
    RequestId id = 0;
    // A finished transfer carries its response; an unfinished one is a progress report.
    bool done = false;
    Response response;
    std::int64_t total = -1;
    std::int64_t received = 0;
};

class Transport {
  public:
    virtual ~Transport() = default;
    virtual void start(const Transfer& transfer) = 0;
    virtual void cancel(RequestId id) = 0;
    // Moves transfers on without waiting and appends what happened.
    virtual void poll(std::vector<TransferEvent>& out) = 0;
    virtual void wait(int /*milliseconds*/) {}
    // What the transfers wait on between frames (their sockets and timers); a transport
    // that names nothing is polled at the next frame.
    virtual void waits(PumpWaits& /*w*/) {}
};

// Installs `t` (not owned) and returns the previous one; nullptr restores libcurl.
// Requests in flight on the previous transport are dropped without callbacks.
Transport* setTransport(Transport* t);

class TransportScope {
  public:
    explicit TransportScope(Transport& t) : previous_(setTransport(&t)) {}
    ~TransportScope() { setTransport(previous_); }
    TransportScope(const TransportScope&) = delete;
    TransportScope& operator=(const TransportScope&) = delete;

  private:
    Transport* previous_;
};

// The libcurl transport (internal).
Transport& curlTransport();

}  // namespace eng::http
