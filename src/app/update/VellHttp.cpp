/*
 * Sends GET and POST through one shared request function and files through the engine's download,
 * then narrows the engine's response to the simpler callbacks of the header. The callbacks are
 * moved into the closures handed to the engine, so they live as long as the transfer needs them.
 * Any of them may be empty, and each is tested before it is called.
 */
#include "app/update/VellHttp.h"

#include <algorithm>

#include "Log.h"
#include "engine/http/Http.h"

namespace fw::VellHttp {

namespace {

void request(eng::http::Method method, const std::string& url, Success success, Failure failure) {
    eng::http::Request r;
    r.method = method;
    r.url = url;
    bool post = method == eng::http::Method::Post;
    if (post) log("postUrl:", url);
    eng::http::send(std::move(r), [post, success = std::move(success),
                                   failure = std::move(failure)](const eng::http::Response& res) {
        if (post) log("status:", res.status);
        // The outer test decides the outcome alone, so a good answer without a success callback
        // does not fall through to failure.
        if (res.ok()) {
            if (success) success(res.body);
        } else if (failure) {
            failure();
        }
    });
}

}  // namespace

void getUrl(const std::string& url, Success success, Failure failure) {
    request(eng::http::Method::Get, url, std::move(success), std::move(failure));
}

void postUrl(const std::string& url, Success success, Failure failure) {
    request(eng::http::Method::Post, url, std::move(success), std::move(failure));
}

void downFile(const std::string& url, const std::string& path, std::uint64_t maxBytes,
              Completion done, ProgressReport progress) {
    eng::http::Request r;
    r.url = url;
    r.headers.push_back("Accept-Ranges: bytes");
    // The request layer reads 0 as no bound: an empty file may take one byte, which its
    // size check then refuses.
    r.maxBytes = std::max<std::uint64_t>(maxBytes, 1);
    eng::http::download(
        std::move(r), path,
        [path, progress = std::move(progress)](std::int64_t total, std::int64_t received) {
            // Without a known total no percentage can be formed, so such reports are dropped.
            if (progress && total > 0) progress(total, received, path);
        },
        [url, path, done = std::move(done)](const eng::http::Response& res) {
            if (!res.error.empty()) log_error("download failed:", url, res.error);
            // Status 200 is passed on only for a complete transfer. A 404 stays 404, but a
            // transfer that began with 200 and then failed is reported as 0, so callers can test
            // for 200 alone.
            if (done) done(res.ok() ? 200 : (res.status == 200 ? 0 : res.status), path);
        });
}

}  // namespace fw::VellHttp
