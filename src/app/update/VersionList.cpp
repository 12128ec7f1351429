/*
 * Reads version lists from JSON, writes them back and works out which files differ between two of
 * them. There are two readers over the same helpers: decodeVersionJson skips what it cannot use
 * and always returns a list, while decodeRemoteVersionList refuses the whole text at the first bad
 * member. compareVersionLists takes a local and a remote list and yields the paths to fetch and
 * the paths to delete.
 */
#include "app/update/VersionList.h"

#include <cmath>

#include "engine/archive/EntryName.h"

namespace fw {

namespace {

using eng::Json;

// Both letter cases pass, but compareVersionLists compares the text itself, so the same sum in
// another case counts as a change.
bool isHex(const Json& v, std::size_t length) {
    if (!v.is_string()) return false;
    const auto& s = v.get_ref<const std::string&>();
    if (s.size() != length) return false;
    for (char c : s) {
        bool digit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!digit) return false;
    }
    return true;
}

// All three members are required. The sums are 32 and 64 hex digits, which is 16 and 32 bytes; a
// negative or fractional size is refused because it is not stored as an unsigned number.
std::optional<VersionFile> fullEntry(const Json& v) {
    if (!v.is_object()) return std::nullopt;
    auto md5 = v.find("md5");
    auto sha = v.find("sha256");
    auto size = v.find("size");
    if (md5 == v.end() || !isHex(*md5, 32) || sha == v.end() || !isHex(*sha, 64) ||
        size == v.end() || !size->is_number_unsigned()) {
        return std::nullopt;
    }
    return VersionFile{md5->get<std::string>(), sha->get<std::string>(),
                       size->get<std::uint64_t>()};
}

std::optional<ArchiveBound> archiveEntry(const Json& v) {
    if (!v.is_object()) return std::nullopt;
    auto unpacked = v.find("unpacked");
    auto size = v.find("size");
    if (unpacked == v.end() || !unpacked->is_number_unsigned()) return std::nullopt;
    // The size may be absent, but if present it must be well formed, or the whole entry is
    // refused.
    if (size != v.end() && !size->is_number_unsigned()) return std::nullopt;
    ArchiveBound a;
    a.unpacked = unpacked->get<std::uint64_t>();
    if (size != v.end()) a.size = size->get<std::uint64_t>();
    return a;
}

// The archive bounds of a list; false when a member is malformed.
bool readArchives(const Json& doc, std::map<std::string, ArchiveBound>& out) {
    auto it = doc.find("archives");
    // A list without archive bounds is valid and leaves the map empty.
    if (it == doc.end()) return true;
    if (!it->is_object()) return false;
    for (const auto& [name, value] : it->items()) {
        auto a = archiveEntry(value);
        // Entries read before the bad one are already in the map, so a caller that carries on
        // after false has to clear it.
        if (!a) return false;
        out[name] = *a;
    }
    return true;
}

double number(const Json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_number()) return 0;
    double v = it->get<double>();
    // Missing, non-numeric and non-finite values all read as 0.
    return std::isfinite(v) ? v : 0;
}

Json writeNumber(double v) {
    // Whole numbers are written without a fraction, so 3.0 becomes 3 while 1.5 stays 1.5. The
    // limit lies just under 2^53, up to which a double holds every whole number exactly, and well
    // within the range of the integer type.
    if (std::floor(v) == v && std::fabs(v) < 9e15) return static_cast<std::int64_t>(v);
    return v;
}

}  // namespace

Json VersionList::toJson() const {
    Json list = Json::object();
    for (const auto& [path, f] : files) {
        list[path] = {{"md5", f.md5}, {"sha256", f.sha256}, {"size", f.size}};
    }
    Json out = {{"version", writeNumber(version)},
                {"cpp_version", writeNumber(cpp_version)},
                {"files", std::move(list)}};
    if (!archives.empty()) {
        Json bounds = Json::object();
        for (const auto& [name, a] : archives) {
            bounds[name] = {{"unpacked", a.unpacked}};
            // Written only when known, so an absent size is still absent after reading the list
            // back.
            if (a.size) bounds[name]["size"] = *a.size;
        }
        out["archives"] = std::move(bounds);
    }
    return out;
}

VersionList decodeVersionJson(std::string_view text) {
    VersionList list;
    auto doc = eng::json::parse(text);
    // Unreadable text gives an empty list with version 0; compared with a remote list, every
    // remote file then needs an update.
    if (!doc || !doc->is_object()) return list;
    list.version = number(*doc, "version");
    list.cpp_version = number(*doc, "cpp_version");
    if (!readArchives(*doc, list.archives)) list.archives.clear();
    auto files = doc->find("files");
    if (files == doc->end() || !files->is_object()) return list;
    for (const auto& [path, value] : files->items()) {
        // Paths serve as file locations under a folder, so one that could lead out of it is left
        // out of the list.
        if (!eng::archive::isSafeRelativePath(path)) continue;
        if (value.is_string()) {
            // A bare string is the short form and holds just the md5. The sha256 stays empty and
            // the size 0, and the string is not checked for hex digits.
            list.files[path] = VersionFile{value.get<std::string>(), {}, 0};
        } else if (auto f = fullEntry(value)) {
            list.files[path] = std::move(*f);
        }
    }
    return list;
}

std::optional<VersionList> decodeRemoteVersionList(std::string_view text, std::string* why) {
    auto refuse = [why](std::string reason) -> std::optional<VersionList> {
        // The reason is optional, and on success the caller's text is left untouched.
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    auto doc = eng::json::parse(text);
    if (!doc || !doc->is_object()) return refuse("not a JSON object");
    // Checked here because number() would turn a missing version into 0 without a word.
    for (const char* key : {"version", "cpp_version"}) {
        auto it = doc->find(key);
        if (it == doc->end() || !it->is_number() || !std::isfinite(it->get<double>())) {
            return refuse(std::string("no number for ") + key);
        }
    }
    auto files = doc->find("files");
    if (files == doc->end() || !files->is_object()) return refuse("no file list");
    VersionList list;
    list.version = number(*doc, "version");
    list.cpp_version = number(*doc, "cpp_version");
    if (!readArchives(*doc, list.archives)) return refuse("malformed archive bounds");
    for (const auto& [path, value] : files->items()) {
        if (!eng::archive::isSafeRelativePath(path))
            return refuse("path outside the folder: " + path);
        auto f = fullEntry(value);
        if (!f) return refuse("incomplete entry: " + path);
        list.files[path] = std::move(*f);
    }
    return list;
}

// Only the md5 decides. With local a:1, b:2, c:3 and remote a:1, b:9, d:4, the update list is b
// and d and the remove list is c.
VersionDifferences compareVersionLists(const VersionList& local, const VersionList& remote) {
    VersionDifferences d;
    for (const auto& [path, f] : remote.files) {
        auto it = local.files.find(path);
        if (it == local.files.end() || it->second.md5 != f.md5) d.update.push_back(path);
    }
    for (const auto& [path, f] : local.files) {
        if (!remote.files.count(path)) d.remove.push_back(path);
    }
    return d;
}

}  // namespace fw
