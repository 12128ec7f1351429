// A typed view of the bytes of one socket payload. Numbers are little-endian, texts are
// UTF-8 bytes padded with zeros to their field width, and truth values are 0 or not 0.
// Every access is checked against the size: reading or writing outside the buffer
// throws std::out_of_range and never touches memory beyond it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class DataBuffer {
  public:
    DataBuffer() = default;
    // A buffer of `size` zero bytes.
    explicit DataBuffer(std::size_t size) : bytes_(size, 0) {}
    explicit DataBuffer(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    DataBuffer(const void* data, std::size_t size);

    std::size_t getSize() const { return bytes_.size(); }
    const std::uint8_t* data() const { return bytes_.data(); }
    std::uint8_t* data() { return bytes_.data(); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t> release() { return std::move(bytes_); }

    // ---- whole numbers of 1, 2, 4 or 8 bytes
    std::uint64_t getUnsigned(std::size_t offset, std::size_t width) const;
    std::int64_t getSigned(std::size_t offset, std::size_t width) const;
    // Writes the low `width` bytes of the value.
    void setUnsigned(std::size_t offset, std::size_t width, std::uint64_t value);
    void setSigned(std::size_t offset, std::size_t width, std::int64_t value) {
        setUnsigned(offset, width, static_cast<std::uint64_t>(value));
    }

    // ---- floating numbers
    float getFloat32(std::size_t offset) const;
    double getFloat64(std::size_t offset) const;
    void setFloat32(std::size_t offset, float value);
    void setFloat64(std::size_t offset, double value);

    // ---- truth values of 1, 2, 4 or 8 bytes
    bool getBool(std::size_t offset, std::size_t width) const {
        return getUnsigned(offset, width) != 0;
    }
    void setBool(std::size_t offset, std::size_t width, bool value) {
        setUnsigned(offset, width, value ? 1 : 0);
    }

    // ---- texts of `units` units of `unitSize` bytes
    // The bytes of the field up to its first zero byte.
    std::string getString(std::size_t offset, std::size_t unitSize, std::size_t units) const;
    // Writes at most the field's width of the text and fills the rest with zeros.
    void setString(std::size_t offset, std::size_t unitSize, std::size_t units,
                   std::string_view text);

    // ---- the names the codec's types go by
    std::int8_t getInt8(std::size_t o) const { return static_cast<std::int8_t>(getSigned(o, 1)); }
    std::int16_t getInt16(std::size_t o) const {
        return static_cast<std::int16_t>(getSigned(o, 2));
    }
    std::int32_t getInt32(std::size_t o) const {
        return static_cast<std::int32_t>(getSigned(o, 4));
    }
    std::int64_t getInt64(std::size_t o) const { return getSigned(o, 8); }
    std::uint8_t getUInt8(std::size_t o) const {
        return static_cast<std::uint8_t>(getUnsigned(o, 1));
    }
    std::uint16_t getUInt16(std::size_t o) const {
        return static_cast<std::uint16_t>(getUnsigned(o, 2));
    }
    std::uint32_t getUInt32(std::size_t o) const {
        return static_cast<std::uint32_t>(getUnsigned(o, 4));
    }
    std::uint64_t getUInt64(std::size_t o) const { return getUnsigned(o, 8); }
    void setInt8(std::size_t o, std::int8_t v) { setSigned(o, 1, v); }
    void setInt16(std::size_t o, std::int16_t v) { setSigned(o, 2, v); }
    void setInt32(std::size_t o, std::int32_t v) { setSigned(o, 4, v); }
    void setInt64(std::size_t o, std::int64_t v) { setSigned(o, 8, v); }
    void setUInt8(std::size_t o, std::uint8_t v) { setUnsigned(o, 1, v); }
    void setUInt16(std::size_t o, std::uint16_t v) { setUnsigned(o, 2, v); }
    void setUInt32(std::size_t o, std::uint32_t v) { setUnsigned(o, 4, v); }
    void setUInt64(std::size_t o, std::uint64_t v) { setUnsigned(o, 8, v); }
    std::string getString8(std::size_t o, std::size_t units) const {
        return getString(o, 1, units);
    }
    void setString8(std::size_t o, std::size_t units, std::string_view text) {
        setString(o, 1, units, text);
    }

    bool operator==(const DataBuffer& other) const { return bytes_ == other.bytes_; }

  private:
    // Throws unless [offset, offset + count) lies inside the buffer.
    void check(std::size_t offset, std::size_t count) const;

    std::vector<std::uint8_t> bytes_;
};

}  // namespace eng
