/*
 * Keeps one process-wide map from module path to view factory, which registrations fill at load
 * time and find and paths read later.
 */
#include "mvc/ViewRegistry.h"

#include <cctype>
#include <map>

namespace fw::ViewRegistry {

namespace {

// The map is built on first use, so static registrations in other source files find it ready
// whatever their initialisation order.
std::map<std::string, ViewFactory>& factories() {
    static std::map<std::string, ViewFactory> map;
    return map;
}

bool isLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

void add(const std::string& path, ViewFactory factory) {
    factories()[path] = std::move(factory);
}

const ViewFactory* find(const std::string& path) {
    auto it = factories().find(path);
    return it == factories().end() ? nullptr : &it->second;
}

std::vector<std::string> paths() {
    std::vector<std::string> out;
    for (const auto& [path, factory] : factories()) out.push_back(path);
    return out;
}

std::string nameFromPath(const std::string& path) {
    // Scanning from the end, "app.login.LoginScene" gives "LoginScene", while "app.v.2" passes
    // over the last dot, as a digit follows it, and gives "v.2".
    for (std::size_t i = path.size(); i-- > 0;) {
        if (path[i] == '.' && i + 1 < path.size() && isLetter(path[i + 1])) {
            return path.substr(i + 1);
        }
    }
    return path;
}

}  // namespace fw::ViewRegistry
