/*
 * Checks downloads on the disk, works out how large an archive may be, and moves accepted files
 * into place. For an archive, archiveLimits gives the bounds, verifyDetached checks the signature,
 * and installArchive unpacks into the staging folder and ends in moveFiles. Single files are
 * judged by matchesEntry instead. The functions keep no state in memory, but they share the
 * staging and update folders.
 */
#include "app/update/UpdateFiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "Entry.h"
#include "G.h"
#include "config/NetConfig.h"
#include "engine/archive/Zip.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Json.h"
#include "engine/crypto/Digest.h"
#include "engine/crypto/Signature.h"

namespace fw::UpdateFiles {

namespace fs = std::filesystem;

namespace {

// The most an archive whose entries unpack to `unpacked` bytes takes as served: each entry
// stored as it is, with room for the entries' headers and the directory.
std::uint64_t packedBound(std::uint64_t unpacked) {
    constexpr std::uint64_t kHeaders = 1u << 20;
    // The eighth and the fixed 1 MiB are the allowance: 80 MiB of content gives 80 + 10 + 1 = 91
    // MiB.
    return unpacked + unpacked / 8 + kHeaders;
}

}  // namespace

std::string updateDir() {
    return Entry::updateDirectory();
}
std::string stagingDir() {
    return Entry::stagingDirectory();
}

bool markerExists(const std::string& name) {
    return eng::FileUtils::getInstance().isFileExist(name);
}

bool writeMarker(const std::string& name, const std::string& member, const std::string& value) {
    auto& files = eng::FileUtils::getInstance();
    files.createDirectory(updateDir());
    return files.writeStringToFile(eng::json::dump({{member, value}}), updateDir() + name);
}

std::optional<std::string> moveFiles(const std::vector<std::string>& paths, const std::string& from,
                                     const std::string& to) {
    auto& files = eng::FileUtils::getInstance();
    // Files moved before a failure stay in `to`; nothing is moved back.
    for (const auto& rel : paths) {
        fs::path target = fs::path(to) / rel;
        files.createDirectory(target.parent_path().string());
        if (!files.renameFile((fs::path(from) / rel).string(), target.string())) {
            return "cannot move " + rel;
        }
    }
    return std::nullopt;
}

std::vector<std::string> listTree(const std::string& from) {
    std::vector<std::string> out;
    std::error_code ec;
    // A missing folder sets `ec` and gives an empty list, not an exception.
    for (fs::recursive_directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) out.push_back(fs::relative(it->path(), from, ec).string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool matchesEntry(const std::string& path, const VersionFile& entry) {
    auto d = eng::crypto::digestFile(path);
    // An entry without a hash never matches. The lengths must be equal before std::equal runs,
    // because it is given no end for the second text; hex digits match in either case.
    return d && d->size == entry.size && !entry.sha256.empty() &&
           d->sha256.size() == entry.sha256.size() &&
           std::equal(d->sha256.begin(), d->sha256.end(), entry.sha256.begin(),
                      [](char a, char b) { return std::tolower(a) == std::tolower(b); });
}

bool verifyDetached(const std::string& path, std::string_view signatureText,
                    const std::string& publicKey, std::uint64_t maxBytes) {
    auto key = eng::crypto::PublicKey::parse(publicKey);
    while (!signatureText.empty() &&
           std::isspace(static_cast<unsigned char>(signatureText.back()))) {
        signatureText.remove_suffix(1);
    }
    while (!signatureText.empty() &&
           std::isspace(static_cast<unsigned char>(signatureText.front()))) {
        signatureText.remove_prefix(1);
    }
    auto signature = eng::crypto::base64Decode(signatureText);
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    // For a missing file file_size sets `ec`, so it is refused here, before verifyFile starts
    // reading.
    if (!key || !signature || ec || size > maxBytes) return false;
    return eng::crypto::verifyFile(path, *signature, *key);
}

// With a settings bound of 200 MiB and a declared 80 MiB unpacked but no size, unpacking is held
// to 80 MiB and the download to 91 MiB. With nothing declared, packedBound gives 226 MiB and the
// settings cut the download back to 200 MiB.
ArchiveLimits archiveLimits(const std::optional<ArchiveBound>& declared) {
    const NetSettings& settings = G::NetConfig().settings;
    // A negative setting becomes 0, as converting it to an unsigned type would be undefined.
    const auto ours = static_cast<std::uint64_t>(std::max(0.0, settings.maxArchiveBytes));
    ArchiveLimits l;
    l.unpack.maxTotalBytes = declared ? std::min(declared->unpacked, ours) : ours;
    // Without a declared size, an archive is no larger than what it unpacks to would be
    // stored as it is, with its entries' headers.
    const std::uint64_t served =
        declared && declared->size ? *declared->size : packedBound(l.unpack.maxTotalBytes);
    l.downloadBytes = std::min(served, ours);
    l.unpack.maxRatio = settings.maxArchiveRatio;
    l.unpack.maxTotalRatio = settings.maxArchiveTotalRatio;
    return l;
}

std::optional<std::string> installArchive(const std::string& zipPath, const std::string& target,
                                          const eng::archive::Limits& limits) {
    auto& files = eng::FileUtils::getInstance();
    std::string staging = stagingDir();
    // Leftovers of an earlier run must not mix with this archive. Single files waiting in the
    // staging folder would be lost too, so the two kinds of update must not overlap.
    files.removeDirectory(staging);
    auto result = eng::archive::extractZip(zipPath, staging, limits);
    // `target` is still untouched here, since moving starts only after the whole archive has
    // unpacked.
    if (!result) return result.error;
    auto moved = moveFiles(result.files, staging, target);
    files.removeDirectory(staging);
    return moved;
}

}  // namespace fw::UpdateFiles
