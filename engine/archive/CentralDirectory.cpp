/*
 * Reads the entry names of a ZIP archive straight from its central directory, both the plain bytes
 * and the Unicode path when an extra field holds one. The search starts at the end of the file:
 * findEnd() locates the end record, readDirectory() takes the directory's place from it or from
 * the ZIP64 record, and readStoredNames() walks the entries. Offsets and lengths from the file are
 * checked against the available bytes before they are followed. Any inconsistency in that
 * structure gives no result at all, not a partial list.
 */
#include "engine/archive/CentralDirectory.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string_view>

namespace eng::archive {

namespace {

// Compared with little-endian reads, so 0x06054b50 stands in the file as the bytes 50 4b 05 06.
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kEnd64Signature = 0x06064b50;
constexpr std::uint32_t kLocatorSignature = 0x07064b50;
constexpr std::uint32_t kEntrySignature = 0x02014b50;
// These sizes cover the fixed parts only; names, extra fields and comments follow them.
constexpr std::uint64_t kEndSize = 22;
constexpr std::uint64_t kLocatorSize = 20;
constexpr std::uint64_t kEnd64Size = 56;
constexpr std::uint64_t kEntrySize = 46;
constexpr std::uint64_t kMaxComment = 0xffff;
constexpr std::uint16_t kUnicodePathField = 0x7075;
// The version byte and the CRC of the plain name that precede a Unicode path.
constexpr std::uint16_t kUnicodePathHeader = 5;

// Little-endian reads that fail rather than run past the end.
class Bytes {
  public:
    // Only a view is kept, so the string behind it must outlive this object.
    explicit Bytes(std::string_view data) : data_(data) {}

    std::size_t size() const { return data_.size(); }
    // Subtracting instead of adding `at` and `n` avoids overflow. With 100 bytes, 20 bytes at 90
    // fail because only 10 remain.
    bool has(std::uint64_t at, std::uint64_t n) const {
        return at <= data_.size() && n <= data_.size() - at;
    }
    // Does no bounds check of its own: callers use has() first or read within a block of known
    // size. Starting from the highest byte, 34 12 becomes 0x1234. `width` is at most 8.
    std::uint64_t uint(std::uint64_t at, int width) const {
        std::uint64_t v = 0;
        for (int i = width - 1; i >= 0; --i) {
            v = (v << 8) | static_cast<unsigned char>(data_[static_cast<std::size_t>(at) + i]);
        }
        return v;
    }
    std::string_view slice(std::uint64_t at, std::uint64_t n) const {
        return data_.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(n));
    }

  private:
    std::string_view data_;
};

class File {
  public:
    explicit File(const std::string& path) : in_(path, std::ios::binary) {
        if (in_) {
            in_.seekg(0, std::ios::end);
            size_ = static_cast<std::uint64_t>(in_.tellg());
        }
    }
    bool ok() const { return static_cast<bool>(in_); }
    std::uint64_t size() const { return size_; }
    // The range is checked before the buffer is allocated, so an absurd length from the file costs
    // no memory.
    std::optional<std::string> read(std::uint64_t at, std::uint64_t n) {
        if (at > size_ || n > size_ - at) return std::nullopt;
        std::string out(static_cast<std::size_t>(n), '\0');
        in_.seekg(static_cast<std::streamoff>(at));
        if (!in_.read(out.data(), static_cast<std::streamsize>(n))) return std::nullopt;
        return out;
    }

  private:
    std::ifstream in_;
    std::uint64_t size_ = 0;
};

// Holds the values as stored in the file; readStoredNames() checks them against each other before
// use.
struct Directory {
    std::uint64_t entries = 0;
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
    // Where the records that describe the directory begin: it must end before them.
    std::uint64_t end = 0;
};

// The end record nearest the end of the file whose comment runs exactly to the end.
std::optional<std::uint64_t> findEnd(File& file) {
    if (file.size() < kEndSize) return std::nullopt;
    // The comment's length is a 16-bit field, so the record must start within the last 22 + 65535
    // = 65557 bytes.
    const std::uint64_t tailSize = std::min(file.size(), kEndSize + kMaxComment);
    const std::uint64_t tailAt = file.size() - tailSize;
    auto tail = file.read(tailAt, tailSize);
    if (!tail) return std::nullopt;
    Bytes b(*tail);
    // The decrement sits in the condition so that offset 0 is tried too without the unsigned
    // counter wrapping. For a 100-byte tail the first offset tried is 78.
    for (std::uint64_t at = tailSize - kEndSize + 1; at-- > 0;) {
        // The length test rejects a signature that merely occurs inside a comment. In a 100-byte
        // tail, a record at 68 fits only with a comment of 10 bytes: 68 + 22 + 10 = 100.
        if (b.uint(at, 4) == kEndSignature && at + kEndSize + b.uint(at + 20, 2) == tailSize) {
            return tailAt + at;
        }
    }
    return std::nullopt;
}

// The ZIP64 end record that the locator before the plain end record points at.
std::optional<Directory> readDirectory64(File& file, std::uint64_t endAt) {
    if (endAt < kLocatorSize) return std::nullopt;
    auto locator = file.read(endAt - kLocatorSize, kLocatorSize);
    if (!locator || Bytes(*locator).uint(0, 4) != kLocatorSignature) return std::nullopt;
    // This offset comes from the file unchecked; file.read() refuses it if the record would not
    // fit.
    const std::uint64_t at = Bytes(*locator).uint(8, 8);
    auto record = file.read(at, kEnd64Size);
    if (!record || Bytes(*record).uint(0, 4) != kEnd64Signature) return std::nullopt;
    Bytes r(*record);
    // The directory must end before this ZIP64 record, which lies ahead of the plain end record.
    return Directory{r.uint(32, 8), r.uint(40, 8), r.uint(48, 8), at};
}

std::optional<Directory> readDirectory(File& file) {
    auto endAt = findEnd(file);
    if (!endAt) return std::nullopt;
    auto end = file.read(*endAt, kEndSize);
    if (!end) return std::nullopt;
    Bytes e(*end);
    Directory d{e.uint(10, 2), e.uint(12, 4), e.uint(16, 4), *endAt};
    // A field filled with ones means that its value is in the ZIP64 record, as for 70000 entries,
    // which 16 bits cannot hold. If that record cannot be found, the read fails.
    if (d.entries == 0xffff || d.size == 0xffffffff || d.offset == 0xffffffff) {
        return readDirectory64(file, *endAt);
    }
    return d;
}

// Walks the extra fields, each an id and a size of two bytes followed by its data, and returns the
// first Unicode path. A field that runs past the end stops the search with no result.
std::optional<std::string> unicodePath(const Bytes& b, std::uint64_t at, std::uint64_t length) {
    for (std::uint64_t end = at + length; at + 4 <= end;) {
        const auto id = static_cast<std::uint16_t>(b.uint(at, 2));
        const std::uint64_t size = b.uint(at + 2, 2);
        if (at + 4 + size > end) return std::nullopt;
        if (id == kUnicodePathField && size >= kUnicodePathHeader) {
            // The size includes the five header bytes, so a field of 14 gives a name of nine. A
            // size of exactly 5 gives an empty name, not a missing one.
            return std::string(b.slice(at + 4 + kUnicodePathHeader, size - kUnicodePathHeader));
        }
        at += 4 + size;
    }
    return std::nullopt;
}

}  // namespace

// Names come in directory order. An archive without entries gives an empty list, while nullopt
// means that it could not be read.
std::optional<std::vector<StoredName>> readStoredNames(const std::string& zipPath) {
    File file(zipPath);
    if (!file.ok()) return std::nullopt;
    auto dir = readDirectory(file);
    // The offset is compared first, so that the subtraction after it cannot wrap.
    if (!dir || dir->offset > dir->end || dir->size > dir->end - dir->offset) return std::nullopt;
    // Every entry takes at least its fixed part.
    if (dir->entries > dir->size / kEntrySize) return std::nullopt;
    auto bytes = file.read(dir->offset, dir->size);
    if (!bytes) return std::nullopt;
    Bytes b(*bytes);
    std::vector<StoredName> names;
    // The count is already bounded by the directory's size, 460 bytes allowing at most 10 entries,
    // so this cannot reserve without limit.
    names.reserve(static_cast<std::size_t>(dir->entries));
    std::uint64_t at = 0;
    for (std::uint64_t i = 0; i < dir->entries; ++i) {
        // The fixed part must be present before its signature and lengths are read.
        if (!b.has(at, kEntrySize) || b.uint(at, 4) != kEntrySignature) return std::nullopt;
        const std::uint64_t nameLength = b.uint(at + 28, 2);
        const std::uint64_t extraLength = b.uint(at + 30, 2);
        const std::uint64_t commentLength = b.uint(at + 32, 2);
        const std::uint64_t total = kEntrySize + nameLength + extraLength + commentLength;
        // The three lengths come from the entry itself, so the whole entry is checked again before
        // its name is sliced.
        if (!b.has(at, total)) return std::nullopt;
        StoredName n;
        // The bytes are copied as stored, with no change of encoding.
        n.name = std::string(b.slice(at + kEntrySize, nameLength));
        n.unicodeName = unicodePath(b, at + kEntrySize + nameLength, extraLength);
        names.push_back(std::move(n));
        at += total;
    }
    return names;
}

}  // namespace eng::archive
