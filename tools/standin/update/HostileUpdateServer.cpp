#include "standin/update/HostileUpdateServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "standin/update/UpdateServer.h"

namespace standin {

namespace {

constexpr std::size_t kPiece = 64 * 1024;

struct Answer {
    // A stream of zeros of this length, or the body.
    std::uint64_t zeros = 0;
    std::string body;
};

}  // namespace

struct HostileUpdateServer::Impl {
    explicit Impl(UpdateSite& s) : site(s) {
        server.set_keep_alive_max_count(1);
        server.Get(R"(/download/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string path = sitePath(req.path).value_or("");
            std::optional<Answer> answer = take(path);
            if (!answer) {
                UpdateSite::Reply r = site.handle(path);
                if (r.delaySeconds > 0) {
                    std::this_thread::sleep_for(std::chrono::duration<double>(r.delaySeconds));
                }
                res.status = r.status;
                res.set_content(r.body, r.contentType.c_str());
                return;
            }
            if (!answer->zeros) {
                count(path, answer->body.size());
                res.set_content(answer->body, "application/octet-stream");
                return;
            }
            res.set_content_provider(
                static_cast<std::size_t>(answer->zeros), "application/octet-stream",
                [this, path](std::size_t, std::size_t left, httplib::DataSink& sink) {
                    static const std::string zeros(kPiece, '\0');
                    const std::size_t n = std::min(left, kPiece);
                    if (!sink.write(zeros.data(), n)) return false;
                    count(path, n);
                    return true;
                });
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running() && port > 0) std::this_thread::yield();
    }
    ~Impl() {
        server.stop();
        if (thread.joinable()) thread.join();
    }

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
    httplib::Server server;
    int port = -1;
    std::thread thread;
    mutable std::mutex mutex;
    std::map<std::string, Answer> answers;
    std::map<std::string, std::uint64_t> sent;
    std::map<std::string, int> hits;
};

HostileUpdateServer::HostileUpdateServer(UpdateSite& site) : impl_(std::make_unique<Impl>(site)) {}
HostileUpdateServer::~HostileUpdateServer() = default;

void HostileUpdateServer::streamZeros(const std::string& path, std::uint64_t bytes) {
    std::lock_guard lock(impl_->mutex);
    impl_->answers[path] = Answer{bytes, {}};
}

void HostileUpdateServer::serve(const std::string& path, std::string body) {
    std::lock_guard lock(impl_->mutex);
    impl_->answers[path] = Answer{0, std::move(body)};
}

std::uint64_t HostileUpdateServer::bytesSent(const std::string& path) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->sent.find(path);
    return it == impl_->sent.end() ? 0 : it->second;
}

int HostileUpdateServer::hits(const std::string& path) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->hits.find(path);
    return (it == impl_->hits.end() ? 0 : it->second) + impl_->site.hits(path);
}

std::string HostileUpdateServer::downloadUrl(const std::string& folder) const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + "/download/" + folder + "/";
}

std::string HostileUpdateServer::documentUrl(const std::string& folder) const {
    return downloadUrl(folder) + "loadfirst.vell";
}

}  // namespace standin
