// The version list "LATEST.json": the script-and-resource version of a file set, the
// package version it belongs to, and every file with its MD5 (compared for the
// differences), its SHA-256 and its size (checked on every downloaded file):
//   {"version": 3, "cpp_version": 1,
//    "files": {"res/a.png": {"md5": "...", "sha256": "...", "size": 1234}},
//    "archives": {"update.zip": {"size": 56789, "unpacked": 123456}}}
// Lists on the device may give a file's MD5 alone as its value. `archives` is optional:
// for each whole-set archive it may bound the bytes served ("size", optional) and the
// bytes its entries unpack to ("unpacked").
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Json.h"

namespace fw {

struct VersionFile {
    std::string md5;
    std::string sha256;
    std::uint64_t size = 0;

    bool operator==(const VersionFile&) const = default;
};

// What the list declares of an archive of the whole set.
struct ArchiveBound {
    std::optional<std::uint64_t> size;
    std::uint64_t unpacked = 0;

    bool operator==(const ArchiveBound&) const = default;
};

struct VersionList {
    double version = 0;
    double cpp_version = 0;
    std::map<std::string, VersionFile> files;
    std::map<std::string, ArchiveBound> archives;

    eng::Json toJson() const;
};

// A list from the device: a missing, empty or damaged text gives version 0, package
// version 0 and no files; entries with an unsafe path or a malformed value are left out.
VersionList decodeVersionJson(std::string_view text);

// A list from the update server, checked whole: an object with numeric versions and every
// file under a safe relative path with its MD5, SHA-256 and size. Nothing, with the
// reason, for anything else.
std::optional<VersionList> decodeRemoteVersionList(std::string_view text,
                                                   std::string* why = nullptr);

struct VersionDifferences {
    // Remote paths whose MD5 is missing locally or differs, in path order.
    std::vector<std::string> update;
    // Local paths the remote list no longer names.
    std::vector<std::string> remove;
};

VersionDifferences compareVersionLists(const VersionList& local, const VersionList& remote);

}  // namespace fw
