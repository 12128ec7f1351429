// The command buffer of the legacy socket path: a main and a sub command number and a
// payload written and read in order, one typed value after another. Numbers are
// little-endian; a text is UTF-16 code units (2 bytes each) padded with zeros to its
// field's length. A buffer of fixed size refuses writes beyond it; a buffer of automatic
// length grows. Reads never go past the end: what is missing reads as 0 or as empty text.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/Integer64.h"

namespace eng {

class CmdData {
  public:
    // A buffer of `size` bytes, or of automatic length when 0.
    static CmdData create(std::size_t size = 0);
    // A received payload, to be read.
    static CmdData fromPayload(std::uint16_t main, std::uint16_t sub,
                               std::vector<std::uint8_t> payload);

    std::uint16_t getmain() const { return main_; }
    std::uint16_t getsub() const { return sub_; }
    void setcmdinfo(std::uint16_t main, std::uint16_t sub) {
        main_ = main;
        sub_ = sub;
    }
    // Bytes written (the payload's length).
    std::size_t getlen() const { return bytes_.size(); }
    // Bytes still to be read.
    std::size_t peek() const { return bytes_.size() - std::min(read_, bytes_.size()); }
    // Reading starts again at the first byte.
    void resetread() { read_ = 0; }
    const std::vector<std::uint8_t>& payload() const { return bytes_; }
    bool automatic() const { return automatic_; }

    // ---- writes by type name ("byte", "bool", "word", "short", "dword", "int", "float",
    // "score", "double", "llong"); false when the buffer is full or the type unknown
    bool push(std::string_view type, double value);
    bool pushInt64(std::int64_t value);
    // A text of exactly `units` code units (cut or padded).
    bool pushstring(std::string_view utf8, std::size_t units);

    // ---- reads by type name; nothing for an unknown type
    std::optional<double> read(std::string_view type);
    // An 8-byte whole number, through the holder.
    Integer64 readInt64();
    // `units` code units, or with none given up to the first zero unit (or the end).
    std::string readstring(std::optional<std::size_t> units = std::nullopt);

    // The width in bytes of one value of a type name (case-insensitive); 0 when unknown.
    static std::size_t widthOf(std::string_view type);

  private:
    bool writeBytes(const std::uint8_t* data, std::size_t n);
    std::uint64_t readUnsigned(std::size_t width);

    std::uint16_t main_ = 0;
    std::uint16_t sub_ = 0;
    std::vector<std::uint8_t> bytes_;
    std::size_t capacity_ = 0;
    bool automatic_ = true;
    std::size_t read_ = 0;
};

}  // namespace eng
