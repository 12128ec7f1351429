// JSON reading and writing that never throws at the caller.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

using Json = nlohmann::json;

namespace json {

// The value of a JSON text, or nothing when the text is not valid JSON.
std::optional<Json> parse(std::string_view text);
// The same, and nothing also when an object names a key twice (a reader that keeps the
// first and one that keeps the last would see two documents).
std::optional<Json> parseUnique(std::string_view text);
// Compact text; invalid UTF-8 in strings is replaced rather than thrown on.
std::string dump(const Json& value);
// Indented text, for files people read.
std::string pretty(const Json& value);

// Typed reads of a member that answer the fallback for a missing key or another type.
std::string getString(const Json& obj, std::string_view key, std::string fallback = {});
std::int64_t getInt(const Json& obj, std::string_view key, std::int64_t fallback = 0);
double getNumber(const Json& obj, std::string_view key, double fallback = 0.0);
bool getBool(const Json& obj, std::string_view key, bool fallback = false);

}  // namespace json
}  // namespace eng
