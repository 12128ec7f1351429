/*
 * Packs typed values into a byte buffer and reads them back in the same order. Writes go through
 * writeBytes, which enforces the capacity, and append at the end; reads go through readUnsigned,
 * which moves a separate position forward. Types are chosen by name, in any letter case, and
 * integers are stored low byte first. Reads must follow the order and widths of the writes, since
 * the buffer holds no type marks.
 */
#include "engine/net/CmdData.h"

#include <utf8.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>

namespace eng {

namespace {

std::string lowered(std::string_view type) {
    std::string out(type);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

// Size 0 makes a buffer that grows as needed; another size is a fixed limit in bytes.
CmdData CmdData::create(std::size_t size) {
    CmdData d;
    d.automatic_ = size == 0;
    d.capacity_ = size;
    return d;
}

CmdData CmdData::fromPayload(std::uint16_t main, std::uint16_t sub,
                             std::vector<std::uint8_t> payload) {
    CmdData d;
    d.main_ = main;
    d.sub_ = sub;
    // The capacity equals the payload, so a later push that adds bytes is refused.
    d.capacity_ = payload.size();
    d.automatic_ = false;
    d.bytes_ = std::move(payload);
    return d;
}

std::size_t CmdData::widthOf(std::string_view type) {
    std::string t = lowered(type);
    if (t == "byte" || t == "bool") return 1;
    if (t == "word" || t == "short") return 2;
    if (t == "dword" || t == "int" || t == "float") return 4;
    if (t == "score" || t == "double" || t == "llong") return 8;
    if (t == "string" || t == "tchar") return 2;
    return 0;
}

// Writes all or nothing: with capacity 4 and 3 bytes held, 2 more return false and leave the
// buffer as it was.
bool CmdData::writeBytes(const std::uint8_t* data, std::size_t n) {
    if (!automatic_ && bytes_.size() + n > capacity_) return false;
    bytes_.insert(bytes_.end(), data, data + n);
    return true;
}

bool CmdData::push(std::string_view type, double value) {
    std::string t = lowered(type);
    std::size_t width = widthOf(t);
    if (width == 0 || t == "string" || t == "tchar") return false;
    std::uint8_t raw[8] = {};
    if (t == "float") {
        float f = static_cast<float>(value);
        std::memcpy(raw, &f, 4);
    } else if (t == "double") {
        std::memcpy(raw, &value, 8);
    } else {
        // Going through the signed type keeps negative values in two's complement and drops
        // fractions: -2.7 as a short becomes -2, stored as FE FF.
        auto n = static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
        for (std::size_t i = 0; i < width; ++i) raw[i] = static_cast<std::uint8_t>(n >> (8 * i));
    }
    return writeBytes(raw, width);
}

// Takes the integer directly, because a double holds whole numbers exactly only up to 2^53.
bool CmdData::pushInt64(std::int64_t value) {
    std::uint8_t raw[8];
    auto n = static_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) raw[i] = static_cast<std::uint8_t>(n >> (8 * i));
    return writeBytes(raw, 8);
}

bool CmdData::pushstring(std::string_view utf8, std::size_t units) {
    std::u16string text;
    std::string valid;
    utf8::replace_invalid(utf8.begin(), utf8.end(), std::back_inserter(valid));
    utf8::utf8to16(valid.begin(), valid.end(), std::back_inserter(text));
    // The field has a fixed width: "Hi" in 4 units takes 8 bytes, the last 4 zero. Longer text is
    // cut to `units`, with no closing zero.
    text.resize(units, u'\0');
    std::vector<std::uint8_t> raw;
    for (char16_t u : text) {
        raw.push_back(static_cast<std::uint8_t>(u & 0xFF));
        raw.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return writeBytes(raw.data(), raw.size());
}

std::uint64_t CmdData::readUnsigned(std::size_t width) {
    std::uint64_t n = 0;
    for (std::size_t i = 0; i < width; ++i, ++read_) {
        // Bytes past the end count as zero while the position still advances: a word with only 34
        // left reads as 0x34.
        if (read_ < bytes_.size()) n |= static_cast<std::uint64_t>(bytes_[read_]) << (8 * i);
    }
    return n;
}

std::optional<double> CmdData::read(std::string_view type) {
    std::string t = lowered(type);
    std::size_t width = widthOf(t);
    if (width == 0 || t == "string" || t == "tchar") return std::nullopt;
    std::uint64_t n = readUnsigned(width);
    if (t == "float") {
        float f;
        auto bits = static_cast<std::uint32_t>(n);
        std::memcpy(&f, &bits, 4);
        return f;
    }
    if (t == "double") {
        double d;
        std::memcpy(&d, &n, 8);
        return d;
    }
    if (t == "bool") return n != 0 ? 1.0 : 0.0;
    // The narrowing cast restores the sign: FF FF is -1 as a short but 65535 as a word.
    if (t == "short") return static_cast<std::int16_t>(n);
    if (t == "int") return static_cast<std::int32_t>(n);
    if (t == "score" || t == "llong") return static_cast<double>(static_cast<std::int64_t>(n));
    return static_cast<double>(n);
}

Integer64 CmdData::readInt64() {
    return Integer64(static_cast<std::int64_t>(readUnsigned(8)));
}

std::string CmdData::readstring(std::optional<std::size_t> units) {
    std::u16string text;
    for (std::size_t i = 0; !units || i < *units; ++i) {
        // Without a count, reading stops at the end or just after a zero unit. With one, all units
        // are consumed, so the next field lines up, and the text is cut at the first zero below.
        if (!units && read_ >= bytes_.size()) break;
        auto u = static_cast<char16_t>(readUnsigned(2));
        if (!units && u == 0) break;
        text.push_back(u);
    }
    text.erase(std::find(text.begin(), text.end(), u'\0'), text.end());
    std::string out;
    try {
        utf8::utf16to8(text.begin(), text.end(), std::back_inserter(out));
    } catch (const utf8::exception&) {
        out.clear();
    }
    return out;
}

}  // namespace eng
