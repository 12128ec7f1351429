/*
 * Extracts zip archives in two passes and writes new ones, both through libzip. extractZip opens
 * the archive, reads its stored names separately with readStoredNames, and lets survey check the
 * entries and build the Entry list before the destination is created. Only then does writeEntry
 * inflate the files one by one, holding the real byte counts against the declared sizes; a failure
 * in that pass goes through fail, which removes the destination. ZipWriter gathers its sources
 * first and has the archive written in close(), so the data it was given must stay valid until
 * then.
 */
#include "engine/archive/Zip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>

#include "engine/archive/CentralDirectory.h"
#include "engine/archive/EntryName.h"

namespace eng::archive {

namespace fs = std::filesystem;

namespace {

struct ZipClose {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileClose {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// What survey() hands to the extraction loop: the index to open, the name without a folder's
// closing slash, and the declared size that the inflated bytes must match.
struct Entry {
    zip_uint64_t index;
    std::string name;
    zip_uint64_t size;
    bool folder;
};

// Unix file types other than plain files and folders (links above all) are refused.
bool isSpecialFile(zip_t* z, zip_uint64_t index) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    // Attributes that cannot be read count as special, so such an entry is refused.
    if (zip_file_get_external_attributes(z, index, 0, &opsys, &attributes) != 0) return true;
    if (opsys != ZIP_OPSYS_UNIX) return false;
    // The Unix mode sits in the upper 16 bits: a link stored as 0120777 << 16 comes back as
    // S_IFLNK and is refused. A type of zero means none was recorded, and passes.
    unsigned type = (attributes >> 16) & S_IFMT;
    return type != 0 && type != S_IFREG && type != S_IFDIR;
}

// Whether the library read the name the directory stores (as the plain or the Unicode
// name), and that name holds no NUL byte: the library would turn one into a blank.
std::string checkStoredName(zip_t* z, zip_uint64_t index, const StoredName& stored) {
    auto hasNul = [](const std::string& s) { return s.find('\0') != std::string::npos; };
    if (hasNul(stored.name) || (stored.unicodeName && hasNul(*stored.unicodeName))) {
        return "entry name with a NUL byte";
    }
    const char* raw = zip_get_name(z, index, ZIP_FL_ENC_RAW);
    // An absent Unicode name compares unequal to raw, so then the plain name alone has to match.
    if (!raw || (stored.name != raw && stored.unicodeName != raw)) {
        return "entry names differ from the archive's directory";
    }
    return {};
}

// At a ratio of 100, an entry of 2097152 bytes is refused with 20971 packed bytes (2097100
// allowed) and passes with 20972. From the floor upwards an unknown packed size is refused, and a
// packed size of 0 counts as 1.
bool beyondRatio(const zip_stat_t& st, const Limits& limits) {
    if (limits.maxRatio <= 0 || st.size < limits.ratioFloorBytes) return false;
    if (!(st.valid & ZIP_STAT_COMP_SIZE)) return true;
    return static_cast<double>(st.size) >
           limits.maxRatio * static_cast<double>(std::max<zip_uint64_t>(st.comp_size, 1));
}

// With the default limits an archive file of 100000 bytes may unpack to 2000000 bytes in total; a
// total of exactly the floor still passes, whatever the file's size.
bool beyondTotalRatio(std::uint64_t total, std::uint64_t archiveBytes, const Limits& limits) {
    if (limits.maxTotalRatio <= 0 || total <= limits.ratioFloorBytes) return false;
    return static_cast<double>(total) >
           limits.maxTotalRatio * static_cast<double>(std::max<std::uint64_t>(archiveBytes, 1));
}

// Lists the entries, or says why the archive is refused.
std::string survey(zip_t* z, const std::vector<StoredName>& stored, std::uint64_t archiveBytes,
                   const Limits& limits, std::vector<Entry>& out) {
    zip_int64_t count = zip_get_num_entries(z, 0);
    // The loop pairs the library's index i with stored[i], so both lists must be equally long or
    // the access would run past the end.
    if (count < 0 || static_cast<std::uint64_t>(count) != stored.size()) {
        return "unreadable archive";
    }
    if (static_cast<std::uint64_t>(count) > limits.maxEntries) return "too many entries";
    std::uint64_t total = 0;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE)) {
            return "unreadable entry";
        }
        if (std::string why = checkStoredName(z, i, stored[i]); !why.empty()) return why;
        std::string name = st.name;
        if (!isSafeEntryName(name)) return "entry outside the folder: " + name;
        if (isSpecialFile(z, i)) return "link or special file: " + name;
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            return "encrypted entry: " + name;
        }
        if (beyondRatio(st, limits)) return "compression ratio beyond the bound: " + name;
        // Compared by subtraction because a sum could wrap around: total never exceeds the limit
        // here, so the difference is not negative. With a limit of 64 and a total of 60, a size of
        // 5 is refused (5 > 4).
        if (st.size > limits.maxTotalBytes - total) return "archive larger than allowed";
        total += st.size;
        // The name is not empty here, since isSafeEntryName refuses an empty one.
        bool folder = name.back() == '/';
        if (folder) name.pop_back();
        out.push_back({i, std::move(name), st.size, folder});
    }
    if (beyondTotalRatio(total, archiveBytes, limits)) {
        return "the archive's compression ratio is beyond the bound";
    }
    return {};
}

bool writeAll(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        // A write may take fewer bytes than it was given, so the loop goes on with the rest.
        ssize_t w = ::write(fd, p, n);
        if (w < 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// Inflates one entry into a new file; says why it failed, or nothing.
std::string writeEntry(zip_t* z, const Entry& e, const fs::path& target, const Limits& limits,
                       std::uint64_t& total) {
    std::error_code ec;
    // An archive need not list the folders of its files, so the parent is made here; if that
    // fails, the open below fails and reports it.
    fs::create_directories(target.parent_path(), ec);
    std::unique_ptr<zip_file_t, ZipFileClose> in(zip_fopen_index(z, e.index, 0));
    if (!in) return "cannot read entry: " + e.name;
    // O_EXCL makes a second entry of the same name fail instead of overwriting the first, and
    // O_NOFOLLOW refuses a link in the place of the file.
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot create: " + e.name;
    std::array<char, 64 * 1024> buf{};
    std::uint64_t written = 0;
    std::string error;
    // Each block is checked before it is written, so no more than e.size bytes reach the file and
    // the running total stays within maxTotalBytes.
    while (error.empty()) {
        zip_int64_t n = zip_fread(in.get(), buf.data(), buf.size());
        if (n < 0) {
            error = "damaged entry: " + e.name;
        } else if (n == 0) {
            break;
        } else if (written + static_cast<std::uint64_t>(n) > e.size ||
                   total + static_cast<std::uint64_t>(n) > limits.maxTotalBytes) {
            error = "entry larger than declared: " + e.name;
        } else if (!writeAll(fd, buf.data(), static_cast<std::size_t>(n))) {
            error = "cannot write: " + e.name;
        } else {
            written += static_cast<std::uint64_t>(n);
            total += static_cast<std::uint64_t>(n);
        }
    }
    if (error.empty() && written != e.size) error = "entry shorter than declared: " + e.name;
    // Closing can be the first call to report a failed write, so its result counts too; an error
    // found earlier is kept.
    if (::close(fd) != 0 && error.empty()) error = "cannot write: " + e.name;
    return error;
}

// `made` is false until the destination is known to be a folder ready for entries, so earlier
// refusals leave what is at destDir untouched.
ExtractResult fail(std::string why, const std::string& destDir, bool made) {
    if (made) {
        std::error_code ec;
        fs::remove_all(destDir, ec);
    }
    ExtractResult r;
    r.error = std::move(why);
    return r;
}

}  // namespace

ExtractResult extractZip(const std::string& zipPath, const std::string& destDir,
                         const Limits& limits) {
    std::error_code ec;
    if (fs::exists(destDir, ec) && !fs::is_empty(destDir, ec)) {
        return fail("destination is not empty", destDir, false);
    }
    int err = 0;
    std::unique_ptr<zip_t, ZipClose> z(zip_open(zipPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err));
    if (!z) return fail("not a readable archive", destDir, false);

    auto stored = readStoredNames(zipPath);
    const std::uint64_t archiveBytes = fs::file_size(zipPath, ec);
    // file_size clears ec when it succeeds, so nothing left over from the folder checks above can
    // cause a refusal here.
    if (!stored || ec) return fail("unreadable archive", destDir, false);
    std::vector<Entry> entries;
    if (std::string why = survey(z.get(), *stored, archiveBytes, limits, entries); !why.empty()) {
        return fail(why, destDir, false);
    }
    fs::create_directories(destDir, ec);
    if (!fs::is_directory(destDir, ec))
        return fail("cannot create the destination", destDir, false);

    ExtractResult result;
    fs::path root(destDir);
    for (const auto& e : entries) {
        // survey() let only relative names through; an absolute one would replace root in this
        // join.
        fs::path target = root / e.name;
        if (e.folder) {
            fs::create_directories(target, ec);
            if (!fs::is_directory(target, ec))
                return fail("cannot create: " + e.name, destDir, true);
            continue;
        }
        // result.bytes is the running total over all files, raised inside writeEntry block by
        // block.
        if (std::string why = writeEntry(z.get(), e, target, limits, result.bytes); !why.empty()) {
            return fail(why, destDir, true);
        }
        result.files.push_back(e.name);
    }
    result.ok = true;
    return result;
}

// ---- writer

ZipWriter::ZipWriter(std::string path) : path_(std::move(path)) {
    int err = 0;
    // When the open fails zip_ stays null, and the methods below then return false.
    zip_ = zip_open(path_.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
}

ZipWriter::~ZipWriter() {
    if (zip_) zip_discard(zip_);
}

bool ZipWriter::addFile(const std::string& name, std::string data) {
    if (!zip_) return false;
    // The source made below only points at these bytes, which libzip reads during close(), so the
    // writer keeps them. A deque leaves its elements in place as it grows; a vector would move
    // them, and the bytes of short strings with them.
    buffers_.push_back(std::move(data));
    const std::string& b = buffers_.back();
    zip_source_t* src = zip_source_buffer(zip_, b.data(), b.size(), 0);
    if (!src) return false;
    if (zip_file_add(zip_, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
        // libzip takes over the source only when the add succeeds; otherwise it is still ours to
        // free.
        zip_source_free(src);
        return false;
    }
    return true;
}

bool ZipWriter::addFileFrom(const std::string& name, const std::string& path) {
    if (!zip_) return false;
    // Start 0 and length -1 stand for the whole file.
    zip_source_t* src = zip_source_file(zip_, path.c_str(), 0, -1);
    if (!src) return false;
    if (zip_file_add(zip_, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
        zip_source_free(src);
        return false;
    }
    return true;
}

bool ZipWriter::addDirectory(const std::string& name) {
    return zip_ && zip_dir_add(zip_, name.c_str(), ZIP_FL_ENC_UTF_8) >= 0;
}

// A link is stored as an ordinary entry whose data is the target path; the mode in its attributes
// is what makes it a link. If setting the mode fails, the entry stays in the archive as plain
// data.
bool ZipWriter::addSymlink(const std::string& name, std::string target) {
    if (!addFile(name, std::move(target))) return false;
    zip_int64_t index = zip_name_locate(zip_, name.c_str(), ZIP_FL_ENC_UTF_8);
    if (index < 0) return false;
    zip_uint32_t mode = S_IFLNK | 0777;
    return zip_file_set_external_attributes(zip_, static_cast<zip_uint64_t>(index), 0,
                                            ZIP_OPSYS_UNIX, mode << 16) == 0;
}

bool ZipWriter::close() {
    if (!zip_) return false;
    bool ok = zip_close(zip_) == 0;
    // A failed zip_close leaves the archive open, so it has to be discarded. Clearing zip_
    // afterwards keeps the destructor from freeing it again.
    if (!ok) zip_discard(zip_);
    zip_ = nullptr;
    return ok;
}

}  // namespace eng::archive
