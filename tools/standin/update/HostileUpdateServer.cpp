/*
 * Looks a request's path up in a table of prepared answers and falls back to the UpdateSite when
 * there is none. A test fills the table through the public methods while the HTTP server's threads
 * read it, so the table and both counters share one mutex. A prepared answer is either a stored
 * body or zeros made piece by piece as the connection takes them. The table's keys are paths as
 * sitePath leaves them, without the folder name.
 */
#include "standin/update/HostileUpdateServer.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>

#include "standin/update/LoopbackHttp.h"
#include "standin/update/UpdateServer.h"

namespace standin {

namespace {

// Bounds one write, so a stream's byte count grows in steps of at most 65536 and a long stream is
// not held in memory.
constexpr std::size_t kPiece = 64 * 1024;

struct Answer {
    // A stream of zeros of this length, or the body.
    std::uint64_t zeros = 0;
    std::string body;
    // Whether the stream's length is announced (else it comes in chunks).
    bool announced = true;
};

}  // namespace

struct HostileUpdateServer::Impl {
    explicit Impl(UpdateSite& s)
        : site(s), http([this](httplib::Server& server) {
              server.Get(R"(/download/.*)",
                         [this](const httplib::Request& req, httplib::Response& res) {
                             answer(sitePath(req.path).value_or(""), res);
                         });
          }) {}

    void answer(const std::string& path, httplib::Response& res) {
        std::optional<Answer> hostile = take(path);
        if (!hostile) {
            answerFromSite(site, path, res);
            return;
        }
        // A length of zero marks a stored body, so streamZeros with 0 bytes ends up here with an
        // empty one.
        if (!hostile->zeros) {
            count(path, hostile->body.size());
            res.set_content(hostile->body, "application/octet-stream");
            return;
        }
        const std::uint64_t length = hostile->zeros;
        if (hostile->announced) {
            // The provider runs after this method has returned, hence the path captured by value.
            res.set_content_provider(
                static_cast<std::size_t>(length), "application/octet-stream",
                [this, path](std::size_t, std::size_t left, httplib::DataSink& sink) {
                    return sendZeros(path, left, sink);
                });
            return;
        }
        res.set_chunked_content_provider(
            "application/octet-stream",
            [this, path, length](std::size_t offset, httplib::DataSink& sink) {
                // 150000 zeros go out as 65536, 65536 and 18928; the next call finds the offset at
                // the length and ends the body.
                if (offset >= length) {
                    sink.done();
                    return true;
                }
                return sendZeros(path, static_cast<std::size_t>(length - offset), sink);
            });
    }

    // One piece of at most `left` zeros.
    bool sendZeros(const std::string& path, std::size_t left, httplib::DataSink& sink) {
        static const std::string zeros(kPiece, '\0');
        const std::size_t n = std::min(left, kPiece);
        // A failed write ends the stream, and its piece stays out of the count.
        if (!sink.write(zeros.data(), n)) return false;
        count(path, n);
        return true;
    }

    // Hands out a copy, so the lock is free while the answer is sent and a later streamZeros or
    // serve can't change it midway. The hit counts even if the client then hangs up.
    std::optional<Answer> take(const std::string& path) {
        std::lock_guard lock(mutex);
        auto it = answers.find(path);
        if (it == answers.end()) return std::nullopt;
        ++hits[path];
        return it->second;
    }
    void count(const std::string& path, std::uint64_t n) {
        std::lock_guard lock(mutex);
        sent[path] += n;
    }

    UpdateSite& site;
    mutable std::mutex mutex;
    std::map<std::string, Answer> answers;
    std::map<std::string, std::uint64_t> sent;
    std::map<std::string, int> hits;
    // Last: it answers from the members above while it lives.
    LoopbackHttp http;
};

HostileUpdateServer::HostileUpdateServer(UpdateSite& site) : impl_(std::make_unique<Impl>(site)) {}
HostileUpdateServer::~HostileUpdateServer() = default;

void HostileUpdateServer::streamZeros(const std::string& path, std::uint64_t bytes,
                                      bool announced) {
    std::lock_guard lock(impl_->mutex);
    // Replaces the path's earlier answer; its counts carry on.
    impl_->answers[path] = Answer{bytes, {}, announced};
}

void HostileUpdateServer::serve(const std::string& path, std::string body) {
    std::lock_guard lock(impl_->mutex);
    impl_->answers[path] = Answer{0, std::move(body), true};
}

std::uint64_t HostileUpdateServer::bytesSent(const std::string& path) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->sent.find(path);
    return it == impl_->sent.end() ? 0 : it->second;
}

int HostileUpdateServer::hits(const std::string& path) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->hits.find(path);
    // A prepared answer bypasses the site, so the sum also covers a path that the site served
    // before it was given one.
    return (it == impl_->hits.end() ? 0 : it->second) + impl_->site.hits(path);
}

std::string HostileUpdateServer::downloadUrl(const std::string& folder) const {
    return impl_->http.origin() + "/download/" + folder + "/";
}

std::string HostileUpdateServer::documentUrl(const std::string& folder) const {
    return downloadUrl(folder) + "loadfirst.vell";
}

}  // namespace standin
