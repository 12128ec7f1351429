// Zip archives: extraction that keeps every entry inside its folder, and a small writer
// (the stand-in update server and tests build archives with it).
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

typedef struct zip zip_t;

namespace eng::archive {

struct Limits {
    // Sum of the entries' sizes.
    std::uint64_t maxTotalBytes = 64ull << 20;
    std::uint64_t maxEntries = 100000;
    // An entry that unpacks to more than this many times its packed size is refused (0: no
    // bound); entries below `ratioFloorBytes` unpacked are not held to it.
    double maxRatio = 100;
    std::uint64_t ratioFloorBytes = 1ull << 20;
    // The whole archive: its entries together may unpack to this many times the archive
    // file's size (0: no bound), or to `ratioFloorBytes` when that is more. Entries too
    // small for the bound above cannot add up past it, nor can entries whose packed bytes
    // overlap.
    double maxTotalRatio = 20;
};

struct ExtractResult {
    bool ok = false;
    std::string error;
    // Relative paths of the files written (folders not listed), in archive order.
    std::vector<std::string> files;
    std::uint64_t bytes = 0;

    explicit operator bool() const { return ok; }
};

// Extracts the archive into `destDir`, which must not exist yet or be empty. The whole
// archive is checked before anything is written: an entry whose name is not a safe
// relative path (see EntryName.h) or holds a NUL byte as stored, a link or other special
// file, an encrypted entry, an entry's or the whole archive's compression ratio or a total
// above the limits refuses the archive. Written bytes are counted against the
// declared sizes as they are inflated. On any failure `destDir` is removed again, so the
// caller finds either the whole archive or nothing.
ExtractResult extractZip(const std::string& zipPath, const std::string& destDir,
                         const Limits& limits = {});

class ZipWriter {
  public:
    explicit ZipWriter(std::string path);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Entry names are written as given, unchecked (tests build hostile archives).
    bool addFile(const std::string& name, std::string data);
    // An entry with the bytes of the file at `path`, read when the archive is written.
    bool addFileFrom(const std::string& name, const std::string& path);
    bool addDirectory(const std::string& name);
    bool addSymlink(const std::string& name, std::string target);
    // Writes the archive; false when it could not be written.
    bool close();

  private:
    std::string path_;
    zip_t* zip_ = nullptr;
    std::deque<std::string> buffers_;
};

}  // namespace eng::archive
