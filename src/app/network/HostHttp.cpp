/*
 * Turns an address, and for a post a body, into an engine request, and reduces the response to a
 * flag and a body text for the caller's callback.
 */
#include "app/network/HostHttp.h"

#include <algorithm>

#include "engine/http/Http.h"

namespace fw::HostHttp {

namespace {

// An empty callback is allowed: the request is still sent and its result dropped.
void start(eng::http::Request request, Callback done) {
    eng::http::send(std::move(request), [done = std::move(done)](const eng::http::Response& r) {
        if (done) done(r.ok(), r.body);
    });
}

}  // namespace

void getPath(const std::string& url, Callback done) {
    eng::http::Request request;
    request.url = url;
    request.timeoutSeconds = kGetTimeout;
    start(std::move(request), std::move(done));
}

void post(const std::string& url, const std::string& body, Callback done, double connectTimeout,
          double transferTimeout) {
    eng::http::Request request;
    request.method = eng::http::Method::Post;
    request.url = url;
    request.body = body;
    // The request has a single time-out, so the larger value wins: 5 and 15 seconds give 15.
    request.timeoutSeconds = std::max(connectTimeout, transferTimeout);
    start(std::move(request), std::move(done));
}

}  // namespace fw::HostHttp
