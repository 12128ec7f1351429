// The host's simple HTTP module: a GET of an address and a POST of a text, each ending in
// exactly one callback with a success flag (a completed transfer with status 200) and the
// body text. A request gives up after its time-out, which is then a failure.
#pragma once

#include <functional>
#include <string>

namespace fw::HostHttp {

using Callback = std::function<void(bool ok, const std::string& body)>;

// Seconds a GET may take.
inline constexpr double kGetTimeout = 15;

void getPath(const std::string& url, Callback done);
// `connectTimeout` and `transferTimeout` in seconds; the transfer as a whole is bounded by
// the larger of the two.
void post(const std::string& url, const std::string& body, Callback done, double connectTimeout,
          double transferTimeout);

}  // namespace fw::HostHttp
