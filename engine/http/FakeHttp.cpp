/*
 * Plays the server's part without a network. The answer is chosen when a request starts, from the
 * exact route, then the fallback, then a 404, and waits in flying_ until the clock passes its due
 * time. Nothing is handed over until poll runs, so a test moves the clock and polls to see a
 * reply. Cancelling removes the waiting answer but not the record of the request.
 */
#include "engine/http/FakeHttp.h"

#include <algorithm>
#include <fstream>

#include "engine/base/Clock.h"

namespace eng::http {

void FakeHttp::route(const std::string& url, Handler handler) {
    routes_[url] = std::move(handler);
}

void FakeHttp::route(const std::string& url, Reply reply) {
    routes_[url] = [reply](const Request&) { return reply; };
}

std::vector<std::string> FakeHttp::urls() const {
    std::vector<std::string> out;
    for (const auto& r : requests_) out.push_back(r.url);
    return out;
}

std::size_t FakeHttp::countOf(const std::string& url) const {
    return static_cast<std::size_t>(std::count_if(requests_.begin(), requests_.end(),
                                                  [&](const Request& r) { return r.url == url; }));
}

void FakeHttp::start(const Transfer& transfer) {
    // Recorded before the handler runs, so a handler that asks countOf already finds its own
    // request counted.
    requests_.push_back(transfer.request);
    Reply reply;
    if (auto it = routes_.find(transfer.request.url); it != routes_.end()) {
        reply = it->second(transfer.request);
    } else if (fallback_) {
        reply = fallback_(transfer.request);
    } else {
        reply.status = 404;
        reply.body = "not found";
    }
    flying_.push_back({transfer, std::move(reply), clock().monotonic()});
    // Added afterwards because the reply has been moved into the entry. Started at 10.0 with a
    // delay of 0.5, it is due at 10.5.
    flying_.back().due += flying_.back().reply.delay;
}

void FakeHttp::cancel(RequestId id) {
    std::erase_if(flying_, [id](const Flying& f) { return f.transfer.id == id; });
}

void FakeHttp::poll(std::vector<TransferEvent>& out) {
    double now = clock().monotonic();
    // Answers due in the same poll come out in the order they were started, not by due time.
    std::vector<Flying> ready;
    for (auto it = flying_.begin(); it != flying_.end();) {
        if (it->due <= now) {
            ready.push_back(std::move(*it));
            it = flying_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& f : ready) {
        TransferEvent done;
        done.id = f.transfer.id;
        done.done = true;
        Response& r = done.response;
        if (!f.reply.error.empty()) {
            r.error = f.reply.error;
            out.push_back(std::move(done));
            continue;
        }
        r.status = f.reply.status;
        r.headers = f.reply.headers;
        const auto& body = f.reply.body;
        std::uint64_t limit = f.transfer.request.maxBytes;
        // A body of exactly the limit passes; with a limit of 4, 5 bytes fail and no file is
        // written.
        if (limit && body.size() > limit) {
            r.status = 0;
            r.error = "the answer is larger than allowed";
        } else if (f.transfer.file.empty()) {
            r.body = body;
        } else {
            // The temporary stream closes at the end of this statement, so the file is complete
            // before the events are appended, progress first.
            std::ofstream(f.transfer.file, std::ios::binary | std::ios::trunc) << body;
            TransferEvent progress;
            progress.id = f.transfer.id;
            progress.total = f.reply.unknownLength ? -1 : static_cast<std::int64_t>(body.size());
            progress.received = static_cast<std::int64_t>(body.size());
            out.push_back(std::move(progress));
        }
        out.push_back(std::move(done));
    }
}

}  // namespace eng::http
