#include "engine/http/Http.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <utility>

#include "engine/base/ErrorTrap.h"
#include "engine/host/Host.h"
#include "engine/http/Transport.h"
#include "engine/scene/Director.h"

namespace eng::http {

namespace {

struct Pending {
    Callback done;
    Progress progress;
    std::string path;  // downloads: the target
    std::string temp;  // downloads: the file being written
};

// Lives in the exit hook list of the host it was registered with.
struct HostLink {};

struct State {
    Transport* transport = nullptr;
    std::unordered_map<RequestId, Pending> pending;
    RequestId next = 1;
    // Alive while the pump sits in a director; `generation` tells the current one.
    std::weak_ptr<int> pumpToken;
    Director* pumpDirector = nullptr;
    std::uint64_t generation = 0;
    std::weak_ptr<HostLink> hostLink;
    // Requests that failed before reaching the transport, answered at the next poll.
    std::vector<TransferEvent> failed;
};

// Never destroyed: directors and hosts may outlive any static order.
State& state() {
    static State* s = new State();
    return *s;
}

Transport& transport() {
    State& s = state();
    return s.transport ? *s.transport : curlTransport();
}

void removeTemp(const Pending& p) {
    if (!p.temp.empty()) ::unlink(p.temp.c_str());
}

// Forgets every request without calling back.
void dropAll() {
    State& s = state();
    auto pending = std::move(s.pending);
    s.pending.clear();
    s.failed.clear();
    for (auto& [id, p] : pending) {
        transport().cancel(id);
        removeTemp(p);
    }
}

// Once the host's exit hooks have run nothing is started or delivered.
bool hostExited() {
    Host* host = Host::getInstance();
    return host && host->isQuitting();
}

// Between frames: what the transfers wait on; at once for failures to deliver.
void waits(PumpWaits& w) {
    State& s = state();
    if (s.pending.empty() || hostExited()) return;
    if (!s.failed.empty()) w.within(0);
    transport().waits(w);
}

void attach() {
    State& s = state();
    Director* director = Director::getInstance();
    if (s.pumpToken.expired() || s.pumpDirector != director) {
        std::uint64_t gen = ++s.generation;
        // When the director goes, its pump and this token go with it, and so do the
        // requests made for it.
        std::shared_ptr<int> token(new int(0), [gen](int* p) {
            delete p;
            if (state().generation == gen) dropAll();
        });
        director->addPump([token] { poll(); }, [token](PumpWaits& w) { waits(w); });
        s.pumpToken = token;
        s.pumpDirector = director;
    }
    if (Host* host = Host::getInstance(); host && s.hostLink.expired()) {
        auto link = std::make_shared<HostLink>();
        host->addExitHook([link] { dropAll(); });
        s.hostLink = link;
    }
}

// A fresh empty file beside `path` for the download to fill.
std::string makeTemp(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path target(path);
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    std::string tmpl =
        (target.parent_path() / ("." + target.filename().string() + ".part.XXXXXX")).string();
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return {};
    ::close(fd);
    return tmpl;
}

RequestId start(Request request, Pending pending, std::string failure = {}) {
    attach();
    State& s = state();
    RequestId id = s.next++;
    Transfer t{id, std::move(request), pending.temp};
    s.pending.emplace(id, std::move(pending));
    if (failure.empty()) {
        transport().start(t);
    } else {
        TransferEvent e;
        e.id = id;
        e.done = true;
        e.response.error = std::move(failure);
        s.failed.push_back(std::move(e));
    }
    return id;
}

// Keeps a finished download under its name, or removes what was written.
void finishDownload(const Pending& p, Response& r) {
    r.path = p.path;
    if (r.ok()) {
        if (::rename(p.temp.c_str(), p.path.c_str()) == 0) return;
        r.error = "cannot move the download into place";
        r.status = 0;
    }
    removeTemp(p);
}

void deliver(TransferEvent& e) {
    State& s = state();
    auto it = s.pending.find(e.id);
    if (it == s.pending.end()) return;
    if (!e.done) {
        if (it->second.progress) {
            Progress progress = it->second.progress;
            guarded("http progress", [&] { progress(e.total, e.received); });
        }
        return;
    }
    Pending p = std::move(it->second);
    s.pending.erase(it);
    if (!p.path.empty()) finishDownload(p, e.response);
    if (p.done) guarded("http reply", [&] { p.done(e.response); });
}

}  // namespace

RequestId send(Request request, Callback done) {
    if (hostExited()) return 0;
    return start(std::move(request), {std::move(done), {}, {}, {}});
}

RequestId download(Request request, std::string path, Progress progress, Callback done) {
    if (hostExited()) return 0;
    std::string temp = makeTemp(path);
    std::string failure = temp.empty() ? "cannot create the download file" : "";
    return start(std::move(request), {std::move(done), std::move(progress), std::move(path), temp},
                 std::move(failure));
}

void cancel(RequestId id) {
    State& s = state();
    auto it = s.pending.find(id);
    if (it == s.pending.end()) return;
    removeTemp(it->second);
    s.pending.erase(it);
    transport().cancel(id);
}

std::size_t pending() {
    return state().pending.size();
}

void poll() {
    if (hostExited() || state().pending.empty()) return;
    std::vector<TransferEvent> events = std::move(state().failed);
    state().failed.clear();
    transport().poll(events);
    for (auto& e : events) {
        if (hostExited()) return;
        deliver(e);
    }
}

void waitForActivity(int milliseconds) {
    transport().wait(milliseconds);
}

Transport* setTransport(Transport* t) {
    dropAll();
    State& s = state();
    Transport* previous = s.transport;
    s.transport = t;
    return previous;
}

}  // namespace eng::http
