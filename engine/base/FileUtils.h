// File services: the writable directory, the search list through which every resource
// is found, reading, atomic writing, renaming, removing and directories. Paths use '/'.
// Nothing here throws; failures answer false, nothing or an empty text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class FileUtils {
  public:
    // The process's file services (they outlive every restart of the game frame).
    static FileUtils& getInstance();

    // The app's writable directory, always absolute and ending in '/'. A relative folder
    // is taken from the working folder when it is set, so that later lookups of files in it
    // never go through the search list.
    const std::string& getWritablePath() const { return writablePath_; }
    void setWritablePath(std::string dir);

    // The folder the built-in package lives in (res/ and src/ below it); relative search
    // entries are taken from here. Always ends in '/'.
    const std::string& getPackageRoot() const { return packageRoot_; }
    void setPackageRoot(std::string dir);

    // The search list, first entry first. It starts as just the package root.
    void addSearchPath(const std::string& path, bool front = false);
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // The first existing file for `name` along the search list; an absolute name stands
    // for itself. Empty when nothing is found.
    std::string fullPathForFilename(const std::string& name) const;

    // Whether the name (through the search list unless absolute) is an existing file.
    bool isFileExist(const std::string& name) const;
    bool isDirectoryExist(const std::string& path) const;
    // Creates the directory and its parents; true when it exists afterwards.
    bool createDirectory(const std::string& path) const;
    bool removeDirectory(const std::string& path) const;
    bool removeFile(const std::string& path) const;
    // Moves a file or directory, replacing a file at `to`.
    bool renameFile(const std::string& from, const std::string& to) const;
    // Files (not directories) right below `dir`, names only, sorted.
    std::vector<std::string> listFiles(const std::string& dir) const;

    // The content of a file found through the search list.
    std::optional<std::string> getStringFromFile(const std::string& name) const;

    // Writes the whole file atomically: a temporary file in the same folder, flushed and
    // synced, then renamed over the target. A failed write leaves the old file in place.
    // `mode` is the new file's permission bits.
    bool writeStringToFile(const std::string& data, const std::string& path,
                           unsigned mode = 0644) const;
    // Moves a file that cannot be used where it is to a free name beside it, "<name>.damaged"
    // or "<name>.damaged-N", so that nothing written in its place destroys it. The new path,
    // or nothing when the file could not be moved.
    std::optional<std::string> keepAside(const std::string& path) const;
    // Whether a file name is that of such a temporary file (".<name>.XXXXXX", downloads'
    // ".<name>.part.XXXXXX" among them).
    static bool isTemporaryName(std::string_view name);
    // Removes the temporary files right below `dir` that writes cut short left behind (a
    // killed process leaves its temporary file); answers how many went.
    std::size_t removeStaleTemporaries(const std::string& dir) const;

    // Whether a missing file should be reported to the user (a debugging aid of phones).
    void setPopupNotify(bool on) { popupNotify_ = on; }
    bool isPopupNotify() const { return popupNotify_; }

    // Joins a folder and a name with exactly one '/'.
    static std::string join(const std::string& dir, const std::string& name);
    static bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

  private:
    std::string resolveEntry(const std::string& entry) const;

    std::string writablePath_ = "/tmp/fernwhistle/";
    std::string packageRoot_ = "./";
    std::vector<std::string> searchPaths_{""};
    bool popupNotify_ = true;
};

}  // namespace eng
