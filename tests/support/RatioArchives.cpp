/*
 * Builds two zip archives through temporary files and hands each out as bytes with the size it
 * unpacks to. Each builder fills a zip with ZipWriter, closes it, then reads the file back whole.
 * The function-local statics run a builder on its first call and keep the result, so later calls
 * cost nothing.
 */
#include "support/RatioArchives.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "engine/archive/Zip.h"

namespace fwtest {

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kMiB = 1u << 20;

// A fresh file of the system's temporary folder, removed with the object.
struct TempFile {
    TempFile() {
        // The path is already filled in, since member initializers run before the constructor's
        // body. mkstemp replaces the X's in place and creates the file, which holds the name until
        // the destructor.
        const int fd = ::mkstemp(path.data());
        if (fd >= 0) ::close(fd);
    }
    ~TempFile() {
        std::error_code ec;
        fs::remove(path, ec);
    }
    std::string path = (fs::temp_directory_path() / "ratio-zip-XXXXXX").string();
};

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string entryName(int i) {
    return "res/part" + std::to_string(i) + ".bin";
}

}  // namespace

const RatioArchive& smallEntriesArchive() {
    static const RatioArchive a = [] {
        constexpr int kEntries = 500;
        TempFile zeros, zip;
        // The unnamed stream is destroyed at the semicolon, so the zeros are written out before
        // the zip writer needs the file.
        std::ofstream(zeros.path, std::ios::binary) << std::string(kMiB - 1, '\0');
        {
            // Every entry is read from the one file, so the archive is made without
            // holding what it unpacks to.
            eng::archive::ZipWriter w(zip.path);
            for (int i = 0; i < kEntries; ++i) w.addFileFrom(entryName(i), zeros.path);
            w.close();
        }
        return RatioArchive{"small entries", readAll(zip.path), kEntries * (kMiB - 1)};
    }();
    return a;
}

const RatioArchive& packedEntriesArchive() {
    static const RatioArchive a = [] {
        constexpr int kEntries = 8;
        constexpr std::size_t kEntryBytes = 3 * kMiB / 2;
        TempFile zip;
        std::mt19937 random(11);
        {
            eng::archive::ZipWriter w(zip.path);
            for (int i = 0; i < kEntries; ++i) {
                std::string data(kEntryBytes, '\0');
                // Noise hardly compresses and zeros nearly vanish: 32,768 of the 1,572,864 bytes
                // are noise, 1 in 48, which sets the ratio.
                for (std::size_t at = 0; at < (32u << 10); ++at) {
                    data[at] = static_cast<char>(random());
                }
                w.addFile(entryName(i), std::move(data));
            }
            w.close();
        }
        return RatioArchive{"entries within their own bound", readAll(zip.path),
                            kEntries * kEntryBytes};
    }();
    return a;
}

}  // namespace fwtest
