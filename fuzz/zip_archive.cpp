// Whole archives through the extraction: whatever the bytes, it either writes every entry
// it lists below the destination, as plain files and folders within the bounds (the total
// and the whole archive's ratio), or leaves no destination at all.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/archive/Zip.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kMaxBytes = 4u << 20;

// A folder of this process for the archive and its destination.
const fs::path& workDir() {
    static const fs::path dir = [] {
        std::string tmpl = (fs::temp_directory_path() / "fuzz-zip-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(workDir(), ec);
        });
        return fs::path(tmpl);
    }();
    return dir;
}

void check(const eng::archive::ExtractResult& r, const fs::path& dest, double archiveBytes) {
    std::error_code ec;
    if (!r) {
        if (fs::exists(dest, ec)) std::abort();
        return;
    }
    std::uint64_t bytes = 0;
    for (const auto& name : r.files) {
        fs::path file = dest / name;
        if (fs::symlink_status(file, ec).type() != fs::file_type::regular) std::abort();
        bytes += fs::file_size(file, ec);
    }
    if (bytes != r.bytes || bytes > kMaxBytes) std::abort();
    // Nor beyond the whole archive's ratio.
    const eng::archive::Limits limits;
    if (bytes > limits.ratioFloorBytes && bytes > limits.maxTotalRatio * archiveBytes) std::abort();
    const std::string root = fs::weakly_canonical(dest, ec).string() + "/";
    for (fs::recursive_directory_iterator it(dest, ec), end; !ec && it != end; it.increment(ec)) {
        const auto type = it->symlink_status(ec).type();
        if (type != fs::file_type::regular && type != fs::file_type::directory) std::abort();
        if (fs::weakly_canonical(it->path(), ec).string().rfind(root, 0) != 0) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path zip = workDir() / "input.zip";
    const fs::path dest = workDir() / "out";
    {
        std::ofstream out(zip, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto r = eng::archive::extractZip(zip.string(), dest.string(),
                                      {.maxTotalBytes = kMaxBytes, .maxEntries = 256});
    check(r, dest, static_cast<double>(size));
    std::error_code ec;
    fs::remove_all(dest, ec);
    // Nothing may have landed beside the destination.
    for (const auto& entry : fs::directory_iterator(workDir(), ec)) {
        if (entry.path() != zip) std::abort();
    }
    return 0;
}
