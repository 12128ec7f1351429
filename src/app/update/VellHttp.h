// The client's thin layer over the engine's HTTP requests: a GET that hands back the body,
// a POST without body and a download into a file with progress. Callbacks run on the main
// thread; none of the operations retries or sets a time-out of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace fw::VellHttp {

using Success = std::function<void(const std::string& body)>;
using Failure = std::function<void()>;
// The HTTP status (0 when no answer arrived) and the target path.
using Completion = std::function<void(long status, const std::string& path)>;
// Total and received bytes, and the target path; only while the total is known.
using ProgressReport =
    std::function<void(std::int64_t total, std::int64_t received, const std::string& path)>;

// GET: status 200 hands the body to `success`; anything else calls `failure`.
void getUrl(const std::string& url, Success success = {}, Failure failure = {});
// POST with an empty body, with the same outcomes.
void postUrl(const std::string& url, Success success = {}, Failure failure = {});
// Downloads into `path`; the file is complete there when the completion reports 200. The
// transfer is cut off, and fails, as soon as more than `maxBytes` have arrived.
void downFile(const std::string& url, const std::string& path, std::uint64_t maxBytes,
              Completion done = {}, ProgressReport progress = {});

}  // namespace fw::VellHttp
