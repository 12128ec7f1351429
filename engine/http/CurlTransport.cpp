// The libcurl transport: one multi handle driven without waiting from the frame loop, and
// between frames as soon as one of its sockets or timers is due.
#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>

#include <cstdio>
#include <memory>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/http/Transport.h"
#include "engine/net/HostCheck.h"
#include "engine/scene/Director.h"

namespace eng::http {

namespace {

constexpr long kMaxRedirects = 5;
constexpr long kConnectTimeoutMs = 15000;

struct Easy {
    RequestId id = 0;
    CURL* handle = nullptr;
    curl_slist* headers = nullptr;
    std::FILE* file = nullptr;
    std::string body;
    std::string responseHeaders;
    std::uint64_t maxBytes = 0;
    std::uint64_t written = 0;
    // Set by onBody just before it stops the transfer. curl then reports a plain write error, so
    // finish needs this flag and writeFailed to tell the size limit from a disk failure.
    bool tooLarge = false;
    bool writeFailed = false;
    curl_off_t total = 0;
    curl_off_t received = 0;
    // Starts at -1, which differs from the initial count, so a download reports its first 0 bytes
    // once.
    curl_off_t reported = -1;

    ~Easy() {
        if (handle) curl_easy_cleanup(handle);
        if (headers) curl_slist_free_all(headers);
        if (file) std::fclose(file);
    }
};

// Returning a count other than the one given makes curl end the transfer with a write error. The
// limit is tested on the whole piece: with maxBytes 10 and 8 bytes written, a piece of 3 would
// make 11 and none of it is kept, while a piece of 2 fits exactly.
std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& e = *static_cast<Easy*>(user);
    std::size_t n = size * count;
    if (e.maxBytes && e.written + n > e.maxBytes) {
        e.tooLarge = true;
        return 0;
    }
    if (e.file) {
        if (std::fwrite(data, 1, n, e.file) != n) {
            e.writeFailed = true;
            return 0;
        }
    } else {
        e.body.append(data, n);
    }
    e.written += n;
    return n;
}

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& e = *static_cast<Easy*>(user);
    std::size_t n = size * count;
    std::string_view line(data, n);
    // A new status line starts the headers of the next answer (after a redirect).
    if (line.starts_with("HTTP/")) e.responseHeaders.clear();
    e.responseHeaders.append(line);
    return n;
}

// Why the host of `url` may not be reached; empty when it may (or the address is not one
// curl could follow anyway, which curl then reports itself).
std::string refusedHost(const std::string& url) {
    CURLU* u = curl_url();
    char* host = nullptr;
    std::string why;
    if (u && curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host) {
        why = net::checkHost(host);
        if (!why.empty()) logWarn("http: not asking " + std::string(host) + ": " + why);
    }
    curl_free(host);
    curl_url_cleanup(u);
    return why;
}

// Every connection curl opens, redirects too, goes to an address the host check allows.
curl_socket_t onOpenSocket(void*, curlsocktype, curl_sockaddr* address) {
    // refusedHost sees the host as written in the first URL. By now the name has been resolved, so
    // the numeric address itself is checked. INET6_ADDRSTRLEN leaves room for IPv4 text as well.
    char text[INET6_ADDRSTRLEN] = {};
    const void* raw = nullptr;
    if (address->family == AF_INET) {
        raw = &reinterpret_cast<const sockaddr_in*>(&address->addr)->sin_addr;
    } else if (address->family == AF_INET6) {
        raw = &reinterpret_cast<const sockaddr_in6*>(&address->addr)->sin6_addr;
    }
    if (raw && ::inet_ntop(address->family, raw, text, sizeof text)) {
        if (std::string why = net::checkHost(text); !why.empty()) {
            logWarn("http: not connecting to " + std::string(text) + ": " + why);
            return CURL_SOCKET_BAD;
        }
    }
    return ::socket(address->family, address->socktype, address->protocol);
}

// Only notes the counts; reportProgress turns them into events once curl_multi_perform has
// returned. Returning 0 lets the transfer go on.
int onProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
    auto& e = *static_cast<Easy*>(user);
    e.total = dltotal;
    e.received = dlnow;
    return 0;
}

// Keeps a transfer in transfers_ from start until poll reports its end or cancel removes it. A
// request that cannot start leaves a finished event in early_ instead, so the caller learns of
// both kinds of failure through poll.
class CurlTransport final : public Transport {
  public:
    CurlTransport() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
    }
    ~CurlTransport() override {
        transfers_.clear();
        if (multi_) curl_multi_cleanup(multi_);
    }

    void start(const Transfer& t) override {
        auto e = std::make_unique<Easy>();
        e->id = t.id;
        e->maxBytes = t.request.maxBytes;
        e->handle = curl_easy_init();
        if (!t.file.empty()) e->file = std::fopen(t.file.c_str(), "wb");
        // On each early return `e` frees the handle and closes the file. The file itself stays on
        // disk for the request layer to remove.
        if (!e->handle || (!t.file.empty() && !e->file)) {
            failEarly(t.id, "cannot start the request");
            return;
        }
        if (std::string why = refusedHost(t.request.url); !why.empty()) {
            failEarly(t.id, why);
            return;
        }
        configure(*e, t.request);
        if (curl_multi_add_handle(multi_, e->handle) != CURLM_OK) {
            failEarly(t.id, "cannot start the request");
            return;
        }
        // Moving the pointer leaves the Easy where it is, so the addresses given to curl in
        // configure stay valid, even when the map rehashes.
        transfers_.emplace(t.id, std::move(e));
    }

    // Drops a running transfer without an event. An early failure with this id is not taken back:
    // its event still comes out of poll, and the request layer ignores ids it no longer holds.
    void cancel(RequestId id) override {
        auto it = transfers_.find(id);
        if (it == transfers_.end()) return;
        curl_multi_remove_handle(multi_, it->second->handle);
        transfers_.erase(it);
    }

    void poll(std::vector<TransferEvent>& out) override {
        // Done before the empty check below, because a failed start adds nothing to transfers_.
        for (auto& e : early_) out.push_back(std::move(e));
        early_.clear();
        if (transfers_.empty()) return;
        int running = 0;
        curl_multi_perform(multi_, &running);
        reportProgress(out);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            void* priv = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
            auto* e = static_cast<Easy*>(priv);
            // The order matters: curl's message is no longer valid once the handle is removed, and
            // finish still asks the handle for the status. Erasing comes last because it destroys
            // the Easy that `e` points to.
            out.push_back(finish(*e, msg->data.result));
            curl_multi_remove_handle(multi_, e->handle);
            transfers_.erase(e->id);
        }
    }

    void wait(int milliseconds) override {
        if (transfers_.empty()) return;
        curl_multi_poll(multi_, nullptr, 0, milliseconds, nullptr);
    }

    void waits(PumpWaits& w) override {
        if (!early_.empty()) w.within(0);
        if (transfers_.empty()) return;
        fd_set reads, writes, errors;
        FD_ZERO(&reads);
        FD_ZERO(&writes);
        FD_ZERO(&errors);
        int maxFd = -1;
        curl_multi_fdset(multi_, &reads, &writes, &errors, &maxFd);
        // maxFd is the highest descriptor itself, hence <=. It is -1 when curl has none to show,
        // and then the loop does not run.
        for (int fd = 0; fd <= maxFd; ++fd) {
            const bool r = FD_ISSET(fd, &reads) || FD_ISSET(fd, &errors);
            const bool wr = FD_ISSET(fd, &writes);
            if (r || wr) w.watch(fd, r, wr);
        }
        long ms = -1;
        // curl gives -1 when it has no timer set. Otherwise milliseconds become seconds: 250 gives
        // 0.25, and 0 asks for a poll at once.
        if (curl_multi_timeout(multi_, &ms) == CURLM_OK && ms >= 0) w.within(ms / 1000.0);
    }

  private:
    void configure(Easy& e, const Request& r) {
        CURL* h = e.handle;
        curl_easy_setopt(h, CURLOPT_URL, r.url.c_str());
        curl_easy_setopt(h, CURLOPT_PRIVATE, &e);
        // Keeps curl from using signals for its timeouts, since signals affect the whole process
        // and mix badly with threads.
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
        // A redirect never leaves https once there.
        bool secure = r.url.rfind("https://", 0) == 0;
        curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
        curl_easy_setopt(h, CURLOPT_OPENSOCKETFUNCTION, onOpenSocket);
        if (r.timeoutSeconds > 0) {
            curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeoutSeconds * 1000));
        }
        // curl does not copy this list, so the Easy owns it until the handle is gone.
        for (const auto& line : r.headers) e.headers = curl_slist_append(e.headers, line.c_str());
        if (e.headers) curl_easy_setopt(h, CURLOPT_HTTPHEADER, e.headers);
        if (r.method == Method::Post) {
            curl_easy_setopt(h, CURLOPT_POST, 1L);
            // The size must be set before COPYPOSTFIELDS, which copies that many bytes right away.
            // Zero bytes inside the body are therefore kept, and the request need not outlive
            // start.
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(r.body.size()));
            curl_easy_setopt(h, CURLOPT_COPYPOSTFIELDS, r.body.c_str());
        }
        // An answer that announces a larger body is refused before any of it is taken.
        if (r.maxBytes) {
            // This covers announced lengths; onBody counts the bytes when the server names none.
            curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBytes));
        }
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &e);
        curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(h, CURLOPT_HEADERDATA, &e);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &e);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    }

    void failEarly(RequestId id, std::string why) {
        TransferEvent ev;
        ev.id = id;
        ev.done = true;
        ev.response.error = std::move(why);
        early_.push_back(std::move(ev));
    }

    void reportProgress(std::vector<TransferEvent>& out) {
        for (auto& [id, e] : transfers_) {
            if (!e->file || e->received == e->reported) continue;
            e->reported = e->received;
            TransferEvent ev;
            ev.id = id;
            // curl gives 0 for an unknown total, while the events use -1.
            ev.total = e->total > 0 ? e->total : -1;
            ev.received = e->received;
            out.push_back(std::move(ev));
        }
    }

    TransferEvent finish(Easy& e, CURLcode result) {
        TransferEvent ev;
        ev.id = e.id;
        ev.done = true;
        if (e.file) {
            // Buffered data must reach the file before the finished event lets the request layer
            // rename it. A full disk may show only at this flush, and then counts as a failed
            // write.
            if (std::fflush(e.file) != 0) e.writeFailed = true;
            std::fclose(e.file);
            e.file = nullptr;
        }
        Response& r = ev.response;
        r.headers = std::move(e.responseHeaders);
        // The flags are tested before curl's result, which would only give a general write error.
        // In the failing branches the status stays 0 and the body empty.
        if (e.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            r.error = "the answer is larger than allowed";
        } else if (e.writeFailed) {
            r.error = "cannot write the download";
        } else if (result != CURLE_OK) {
            r.error = curl_easy_strerror(result);
        } else {
            curl_easy_getinfo(e.handle, CURLINFO_RESPONSE_CODE, &r.status);
            r.body = std::move(e.body);
        }
        return ev;
    }

    CURLM* multi_ = nullptr;
    std::unordered_map<RequestId, std::unique_ptr<Easy>> transfers_;
    std::vector<TransferEvent> early_;
};

}  // namespace

// Made at first use and never destroyed, so the reference stays valid while other statics are torn
// down at exit.
Transport& curlTransport() {
    static CurlTransport* t = new CurlTransport();
    return *t;
}

}  // namespace eng::http
