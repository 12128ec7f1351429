/*
 * Sends a web request asynchronously and writes the outcome into the caller's shared record before
 * handing that record to its callback. The send's completion lambda holds the shared pointer, so
 * the record outlives a caller that lets go of it. The reply's content type decides whether the
 * body is parsed or kept as text.
 */
#include "app/network/WebRequest.h"

#include <algorithm>
#include <cctype>

#include "engine/base/ErrorTrap.h"
#include "engine/http/Http.h"

namespace fw::web {

namespace {

// The size check must come first, because std::equal here reads as many characters from b as a
// has. The casts keep tolower defined for bytes above 127.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

void complete(WebRequest& record, const eng::http::Response& answer) {
    record.type = record.type.value_or(kDefaultResponseType);
    record.status = answer.status;
    if (answer.status == 200 && answer.error.empty()) {
        record.ConnectType = contentTypeOf(answer.headers);
        if (record.ConnectType == kJsonContentType) {
            // A body that does not parse leaves response unset although status is 200, so a
            // callback has to check response itself.
            if (auto value = eng::json::parse(answer.body)) record.response = std::move(*value);
        } else {
            record.response = answer.body;
        }
    }
}

}  // namespace

std::optional<std::string> contentTypeOf(std::string_view rawHeaders) {
    while (!rawHeaders.empty()) {
        std::size_t end = rawHeaders.find('\n');
        std::string_view line = rawHeaders.substr(0, end);
        rawHeaders =
            end == std::string_view::npos ? std::string_view{} : rawHeaders.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || !sameName(line.substr(0, colon), "Content-Type")) {
            continue;
        }
        std::string_view value = line.substr(colon + 1);
        // "Content-Type: application/json; charset=utf-8" gives " application/json": the blank
        // stays, which is what kJsonContentType expects.
        return std::string(value.substr(0, value.find(';')));
    }
    return std::nullopt;
}

void HttpRequest(const WebRequestPtr& record, bool exiting) {
    if (exiting || !record) return;
    if (!record->method) record->method = "GET";

    eng::http::Request request;
    request.url = record->url;
    request.method = *record->method == "POST" ? eng::http::Method::Post : eng::http::Method::Get;
    if (record->request) request.body = *record->request;

    eng::http::send(std::move(request), [record](const eng::http::Response& answer) {
        complete(*record, answer);
        if (!record->callback) return;
        // The copy keeps the running function alive if the callback replaces or clears
        // record->callback.
        auto callback = record->callback;
        eng::guarded("web request callback", [&] { callback(*record); });
    });
}

}  // namespace fw::web
