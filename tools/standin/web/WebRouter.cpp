/*
 * Turns a raw query into decoded pairs, finds a handler by action name and wraps results in a JSON
 * envelope of code, message and optional data. A handler must be added before a call for its
 * action is dispatched, and can read its parameters through the call's lookups.
 */
#include "standin/web/WebRouter.h"

#include <charconv>

namespace standin::web {

// The first of repeated keys wins; a key present without a value gives an empty string, not
// nothing.
std::optional<std::string> WebCall::param(const std::string& key) const {
    for (const auto& [k, v] : query) {
        if (k == key) return v;
    }
    return std::nullopt;
}

std::optional<std::int64_t> WebCall::intParam(const std::string& key) const {
    auto text = param(key);
    if (!text || text->empty()) return std::nullopt;
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    // The whole text must be a number in range: "12x", " 12" and an overflowing value give
    // nothing.
    if (ec != std::errc() || end != text->data() + text->size()) return std::nullopt;
    return value;
}

std::vector<std::string> WebCall::keys() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : query) out.push_back(k);
    return out;
}

// The status stays 200 even for a refusal; the outcome is `code`, in the body and in the answer's
// last field.
WebAnswer reply(int code, const std::string& msg, const Json& data) {
    Json body = {{"code", code}, {"msg", msg}};
    if (!data.is_null()) body["data"] = data;
    return {200, kJsonContentType, eng::json::dump(body), code};
}

WebAnswer ok(const Json& data) {
    return reply(0, "ok", data);
}

WebAnswer refuse(const std::string& msg, int code) {
    return reply(code, msg);
}

void WebRouter::add(const std::string& action, Handler handler) {
    // Adding an action again replaces its earlier handler.
    handlers_[action] = std::move(handler);
}

std::vector<std::string> WebRouter::actions() const {
    std::vector<std::string> out;
    for (const auto& [name, h] : handlers_) out.push_back(name);
    return out;
}

WebAnswer WebRouter::dispatch(const WebCall& call) const {
    auto it = handlers_.find(call.action);
    if (it == handlers_.end()) return refuse("unknown action " + call.action);
    return it->second(call);
}

std::string percentDecode(const std::string& text) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '%' without two hex digits after it is kept as it stands, so "5%" survives; '+' is not
        // turned into a space.
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 &&
            hex(text[i + 2]) >= 0) {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> parseQuery(const std::string& raw) {
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t start = 0;
    while (start <= raw.size()) {
        std::size_t end = raw.find('&', start);
        if (end == std::string::npos) end = raw.size();
        std::string piece = raw.substr(start, end - start);
        if (!piece.empty()) {
            std::size_t eq = piece.find('=');
            // Splitting comes before decoding, so an encoded '&' stays inside its value:
            // "a=1%262&b" gives a as "1&2" and b as empty.
            std::string key = piece.substr(0, eq);
            std::string value = eq == std::string::npos ? "" : piece.substr(eq + 1);
            out.emplace_back(percentDecode(key), percentDecode(value));
        }
        start = end + 1;
    }
    return out;
}

}  // namespace standin::web
