/*
 * Keeps the texts as members of one JSON object and holds nothing in memory between calls, so each
 * read parses the file again and each store loads, changes and rewrites all of it.
 */
#include "engine/base/UserDefault.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Json.h"

namespace eng::UserDefault {

namespace {

std::string filePath() {
    return FileUtils::join(FileUtils::getInstance().getWritablePath(), kFileName);
}

Json load() {
    auto text = FileUtils::getInstance().getStringFromFile(filePath());
    if (!text) return Json::object();
    auto value = json::parse(*text);
    return value && value->is_object() ? *value : Json::object();
}

}  // namespace

std::string getStringForKey(const std::string& key, const std::string& fallback) {
    Json all = load();
    auto it = all.find(key);
    // A key that holds a number or another non-text value gives the fallback, just as an absent
    // one does.
    return it != all.end() && it->is_string() ? it->get<std::string>() : fallback;
}

bool setStringForKey(const std::string& key, const std::string& value) {
    Json all = load();
    all[key] = value;
    return FileUtils::getInstance().writeStringToFile(json::dump(all), filePath());
}

}  // namespace eng::UserDefault
