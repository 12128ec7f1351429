// The app's key-value user defaults: small texts kept across runs in one file of the
// writable directory, written atomically on every change.
#pragma once

#include <string>

namespace eng::UserDefault {

inline constexpr const char* kFileName = "UserDefault.json";

// The stored text, or `fallback` when the key holds none.
std::string getStringForKey(const std::string& key, const std::string& fallback = {});
// Stores the text; false when the file could not be written.
bool setStringForKey(const std::string& key, const std::string& value);

}  // namespace eng::UserDefault
