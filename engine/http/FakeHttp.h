// A scripted HTTP transport for tests: answers by address after a delay on the engine's
// clock, records every request, and writes download bodies into their files. Install it
// with TransportScope; unanswered addresses get 404.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/http/Transport.h"

namespace eng::http {

class FakeHttp final : public Transport {
  public:
    struct Reply {
        long status = 200;
        std::string body;
        std::string headers;
        // Seconds on the engine's clock before the answer arrives.
        double delay = 0;
        // No answer at all: the transfer fails with this error (status 0).
        std::string error;
        // Downloads report their progress without a known total.
        bool unknownLength = false;
    };
    using Handler = std::function<Reply(const Request&)>;

    // Answers the exact address with the handler (or the fixed reply); a later call for
    // the same address replaces it.
    void route(const std::string& url, Handler handler);
    void route(const std::string& url, Reply reply);
    void unroute(const std::string& url) { routes_.erase(url); }
    // Answers every address without a route.
    void fallback(Handler handler) { fallback_ = std::move(handler); }

    // The requests started so far, in order.
    const std::vector<Request>& requests() const { return requests_; }
    std::vector<std::string> urls() const;
    std::size_t countOf(const std::string& url) const;
    std::size_t inFlight() const { return flying_.size(); }

    void start(const Transfer& transfer) override;
    void cancel(RequestId id) override;
    void poll(std::vector<TransferEvent>& out) override;

  private:
    struct Flying {
        Transfer transfer;
        Reply reply;
        double due;
    };

    std::map<std::string, Handler> routes_;
    Handler fallback_;
    std::vector<Request> requests_;
    std::vector<Flying> flying_;
};

}  // namespace eng::http
