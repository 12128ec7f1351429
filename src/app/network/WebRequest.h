// The web request transport behind `HttpRequest` of the socket client: one asynchronous
// HTTP request per call, its outcome written into the caller's own record, which the
// callback then receives. A reply is decoded as JSON only when the value of its
// "Content-Type" header, up to the first ";" and exactly as the header line carries it
// after the colon, is " application/json" (one blank, lower case); otherwise the body
// text is handed over as it came. No header is added, no time-out set, nothing retried.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Json.h"

namespace fw {

struct WebRequest {
    // ---- set by the caller
    // The whole address, query included.
    std::string url;
    // "GET" when absent (written into the record when the request starts).
    std::optional<std::string> method;
    // The response type; on completion, the type the HTTP object reports.
    std::optional<std::string> type;
    // The body; absent for a GET.
    std::optional<std::string> request;
    // Receives this very record.
    std::function<void(WebRequest&)> callback;
    // The caller's own fields, handed back untouched.
    eng::Json extra = eng::Json::object();

    // ---- set on completion
    // The HTTP status (0 when no answer arrived).
    std::optional<long> status;
    // Status 200 with a Content-Type header: its value up to the first ";".
    std::optional<std::string> ConnectType;
    // Status 200: the decoded JSON value, or the body text as a JSON string.
    std::optional<eng::Json> response;
};

using WebRequestPtr = std::shared_ptr<WebRequest>;

namespace web {

// The response type of the HTTP object when the record names none.
inline constexpr const char* kDefaultResponseType = "string";
inline constexpr const char* kJsonContentType = " application/json";

// Sends the record; the callback runs once, on the main thread, when the answer or the
// failure arrives. Does nothing once `exiting` is set (the socket client's exit flag).
void HttpRequest(const WebRequestPtr& record, bool exiting = false);

// The value of the "Content-Type" line of raw header lines (the name in any case), from
// just after the colon up to the first ";" or the end of the line; nothing without one.
std::optional<std::string> contentTypeOf(std::string_view rawHeaders);

}  // namespace web
}  // namespace fw
