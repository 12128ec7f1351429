// File work of the updater: marker files, staging and moving into the update directory,
// and the checks a downloaded file must pass before it is used.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/update/VersionList.h"
#include "engine/archive/Zip.h"

namespace fw::UpdateFiles {

// W/up/ and W/tmp/.
std::string updateDir();
std::string stagingDir();

// Whether a marker file is found by its bare name through the search list.
bool markerExists(const std::string& name);
// Writes a marker into W/up/: a JSON object with one member whose value is a text.
bool writeMarker(const std::string& name, const std::string& member, const std::string& value);

// Moves each listed relative path from `from` to `to`, creating folders and replacing
// older files; stops at the first failure and says which.
std::optional<std::string> moveFiles(const std::vector<std::string>& paths, const std::string& from,
                                     const std::string& to);
// Every file below `from`, as relative paths.
std::vector<std::string> listTree(const std::string& from);

// Whether the file has the size and SHA-256 its version-list entry gives.
bool matchesEntry(const std::string& path, const VersionFile& entry);
// Whether `signatureText` (base64, blanks around it allowed) is the file's detached
// signature (Signature.h) by the start-up document's key, read from the disk in blocks.
// Files above `maxBytes` are refused unread.
bool verifyDetached(const std::string& path, std::string_view signatureText,
                    const std::string& publicKey, std::uint64_t maxBytes);

// The bounds an archive is held to: what the signed version list declares for it, within
// the settings' own bounds, which alone hold where it declares nothing. Where it declares
// what the archive unpacks to but not its size, the download is bounded by that.
struct ArchiveLimits {
    // The bytes it may take as served.
    std::uint64_t downloadBytes = 0;
    eng::archive::Limits unpack;
};
ArchiveLimits archiveLimits(const std::optional<ArchiveBound>& declared = std::nullopt);

// Extracts an archive into W/tmp/ (emptied first), then moves it all into `target`.
// Says why it failed, or nothing.
std::optional<std::string> installArchive(const std::string& zipPath, const std::string& target,
                                          const eng::archive::Limits& limits);

}  // namespace fw::UpdateFiles
