/*
 * Wraps nlohmann::json so that invalid text comes back as an empty optional and an unusable member
 * as the caller's fallback. The typed getters share member(), which answers null for a missing key
 * and also for a value that is not an object, so they can be called on any parsed value.
 */
#include "engine/base/Json.h"

#include <set>
#include <vector>

namespace eng::json {

std::optional<Json> parse(std::string_view text) {
    Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

std::optional<Json> parseUnique(std::string_view text) {
    // One set of keys for each object still open, innermost last. A key may therefore repeat at
    // another depth: {"a":{"a":1}} passes, while {"a":1,"a":2} is refused.
    std::vector<std::set<std::string>> keys;
    bool duplicate = false;
    auto seen = [&](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start) keys.emplace_back();
        if (event == Json::parse_event_t::object_end && !keys.empty()) keys.pop_back();
        if (event == Json::parse_event_t::key && !keys.empty() &&
            !keys.back().insert(parsed.get<std::string>()).second) {
            duplicate = true;
        }
        // Answering false would make the parser discard the element, so a duplicate is only noted
        // here and refused after the parse.
        return true;
    };
    Json value = Json::parse(text.begin(), text.end(), seen, /*allow_exceptions=*/false);
    if (value.is_discarded() || duplicate) return std::nullopt;
    return value;
}

std::string dump(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string pretty(const Json& value) {
    return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

namespace {

const Json* member(const Json& obj, std::string_view key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

}  // namespace

std::string getString(const Json& obj, std::string_view key, std::string fallback) {
    const Json* v = member(obj, key);
    return v && v->is_string() ? v->get<std::string>() : fallback;
}

std::int64_t getInt(const Json& obj, std::string_view key, std::int64_t fallback) {
    const Json* v = member(obj, key);
    if (!v || !v->is_number()) return fallback;
    // The fraction is cut off toward zero: 2.9 gives 2 and -2.9 gives -2.
    if (v->is_number_float()) return static_cast<std::int64_t>(v->get<double>());
    return v->get<std::int64_t>();
}

double getNumber(const Json& obj, std::string_view key, double fallback) {
    const Json* v = member(obj, key);
    return v && v->is_number() ? v->get<double>() : fallback;
}

bool getBool(const Json& obj, std::string_view key, bool fallback) {
    const Json* v = member(obj, key);
    return v && v->is_boolean() ? v->get<bool>() : fallback;
}

}  // namespace eng::json
