/*
 * Finds files through an ordered list of search entries and wraps file system calls so that their
 * errors come back as results. A lookup puts the package root before each relative entry and
 * answers the first candidate that is a regular file. Reading goes through that lookup, while
 * writing, renaming and removing use the given path directly. Writes go to a temporary file that
 * is then renamed over the target, and removeStaleTemporaries knows leftovers by the name pattern
 * the writer uses.
 */
#include "engine/base/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace eng {
namespace fs = std::filesystem;

namespace {

std::string withSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir.push_back('/');
    return dir;
}

bool writeAll(int fd, const std::string& data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        // write may take only part of the data, so the loop goes on from where it stopped; EINTR
        // means a signal came before anything was written, and the same bytes are tried again.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Syncing a file does not store its folder entry, so a rename needs this to last through a power
// loss. It is best effort: a folder that cannot be opened is skipped.
void syncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

void FileUtils::setWritablePath(std::string dir) {
    std::error_code ec;
    if (!dir.empty() && !isAbsolute(dir)) {
        fs::path full = fs::absolute(dir, ec).lexically_normal();
        if (!ec) dir = full.string();
    }
    writablePath_ = withSlash(std::move(dir));
}

void FileUtils::setPackageRoot(std::string dir) {
    packageRoot_ = withSlash(std::move(dir));
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    // An empty entry stands for the package root and stays empty, since withSlash would turn it
    // into "/", the root of the file system.
    std::string entry = path.empty() ? path : withSlash(path);
    auto it = std::find(searchPaths_.begin(), searchPaths_.end(), entry);
    // An entry already listed moves instead of appearing twice: adding "b" at the front of "a/",
    // "b/" gives "b/", "a/".
    if (it != searchPaths_.end()) searchPaths_.erase(it);
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), entry);
    } else {
        searchPaths_.push_back(entry);
    }
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    for (const auto& p : paths) addSearchPath(p, false);
}

std::string FileUtils::join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (name.empty()) return dir;
    bool dirSlash = dir.back() == '/';
    bool nameSlash = name.front() == '/';
    // Both sides bring a slash, so one is dropped: "a/" and "/b" give "a/b".
    if (dirSlash && nameSlash) return dir + name.substr(1);
    if (dirSlash || nameSlash) return dir + name;
    return dir + "/" + name;
}

std::string FileUtils::resolveEntry(const std::string& entry) const {
    return isAbsolute(entry) ? entry : join(packageRoot_, entry);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    std::error_code ec;
    if (isAbsolute(name)) return fs::is_regular_file(name, ec) ? name : std::string();
    for (const auto& entry : searchPaths_) {
        std::string candidate = join(resolveEntry(entry), name);
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return {};
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool FileUtils::createDirectory(const std::string& path) const {
    std::error_code ec;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

bool FileUtils::removeDirectory(const std::string& path) const {
    std::error_code ec;
    fs::remove_all(path, ec);
    // A path that was not there counts as removed, since remove_all reports no error for it.
    return !ec && !fs::exists(path, ec);
}

bool FileUtils::removeFile(const std::string& path) const {
    std::error_code ec;
    // Unlike removeDirectory, this answers false when there was nothing to remove.
    return fs::remove(path, ec) && !ec;
}

bool FileUtils::renameFile(const std::string& from, const std::string& to) const {
    std::error_code ec;
    fs::rename(from, to, ec);
    return !ec;
}

std::vector<std::string> FileUtils::listFiles(const std::string& dir) const {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> FileUtils::keepAside(const std::string& path) const {
    constexpr int kMostCopies = 1000;
    std::error_code ec;
    // The names tried are ".damaged", then ".damaged-2" up to ".damaged-1000"; when all are taken
    // the file stays where it is.
    for (int n = 1; n <= kMostCopies; ++n) {
        std::string aside = path + ".damaged";
        if (n > 1) aside += "-" + std::to_string(n);
        // symlink_status does not follow links, so a dangling link also counts as a taken name;
        // the rename would otherwise replace it.
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        if (!renameFile(path, aside)) return std::nullopt;
        syncDirectory(fs::path(aside).parent_path().string());
        return aside;
    }
    return std::nullopt;
}

bool FileUtils::isTemporaryName(std::string_view name) {
    // The six letters and digits that mkstemp puts in place of "XXXXXX".
    constexpr std::size_t kUnique = 6;
    // The shortest match has nine characters: a dot, one character of the name, a dot and the six
    // unique ones, as in ".a.Ab12Cd".
    if (name.size() < 3 + kUnique || name.front() != '.') return false;
    if (name[name.size() - kUnique - 1] != '.') return false;
    for (char c : name.substr(name.size() - kUnique)) {
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

std::size_t FileUtils::removeStaleTemporaries(const std::string& dir) const {
    std::size_t removed = 0;
    // listFiles has read the whole folder before the first removal, so removing cannot disturb the
    // walk.
    for (const auto& name : listFiles(dir)) {
        if (isTemporaryName(name) && removeFile(join(dir, name))) ++removed;
    }
    return removed;
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& path,
                                  unsigned mode) const {
    fs::path target(path);
    std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
    // The temporary file: a hidden name beside the target, made unique by mkstemp.
    std::string hidden(1, '.');
    hidden += target.filename().string();
    hidden += ".XXXXXX";
    // The temporary file shares the target's folder because a rename cannot cross file systems.
    std::string tmpl = (target.parent_path() / hidden).string();
    // mkstemp replaces the X's inside tmpl, so from here on tmpl holds the real name.
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return false;
    // mkstemp creates the file readable by its owner only, so the wanted mode is set explicitly.
    // fsync must come before the rename, or a crash could leave the target's name on incomplete
    // data.
    bool ok =
        ::fchmod(fd, static_cast<mode_t>(mode)) == 0 && writeAll(fd, data) && ::fsync(fd) == 0;
    // close stands first in the condition so that it runs even after a failed write; its own
    // failure also fails the write.
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(tmpl.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(tmpl.c_str());
        return false;
    }
    syncDirectory(dir);
    return true;
}

}  // namespace eng
