// HTTP requests and downloads, answered on the main thread. Transfers run without waiting
// inside the frame loop (a pump of the current director, run at every frame and between
// frames as soon as a transfer's socket or timer is due); each request's callback runs
// exactly once, with the answer or the failure, unless the request is cancelled or the
// app exits first: nothing is delivered after the host's exit hooks have run.
//
// A download writes into a temporary file beside the target and renames it over the
// target only when the answer is status 200; on any other outcome the target is untouched.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng::http {

enum class Method { Get, Post };

struct Request {
    Method method = Method::Get;
    std::string url;
    // Extra request headers, each "Name: value".
    std::vector<std::string> headers;
    // The POST body.
    std::string body;
    // Whole-transfer time limit; 0 leaves the transport's own default.
    double timeoutSeconds = 0;
    // A larger answer fails (in memory and into a file alike); 0 sets no bound.
    std::uint64_t maxBytes = 64ull << 20;
};

struct Response {
    // The HTTP status; 0 when no answer arrived.
    long status = 0;
    // The raw header lines of the final answer.
    std::string headers;
    // The body (empty for downloads).
    std::string body;
    // Why no answer arrived, or why a download could not be kept; empty otherwise.
    std::string error;
    // Downloads: the target file.
    std::string path;

    bool ok() const { return status == 200 && error.empty(); }
};

using RequestId = std::uint64_t;
using Callback = std::function<void(const Response&)>;
// Bytes expected (-1 while unknown) and bytes received so far.
using Progress = std::function<void(std::int64_t total, std::int64_t received)>;

// Starts a request; 0 when it was refused (the app is exiting).
RequestId send(Request request, Callback done);
// Starts a download into `path` (its folder is created when missing).
RequestId download(Request request, std::string path, Progress progress, Callback done);
// Stops a request; its callback is not called.
void cancel(RequestId id);
// Requests started and not yet answered.
std::size_t pending();

// Delivers what has arrived (the frame loop does this every frame).
void poll();
// Waits up to `milliseconds` for network activity (tests that talk to a real server).
void waitForActivity(int milliseconds);

}  // namespace eng::http
