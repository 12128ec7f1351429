/*
 * Implements a bounds-checked byte buffer in which the multi-byte number accessors come down to
 * getUnsigned and setUnsigned. Those two check the width, then the range, and only then touch
 * bytes_, so a refused write leaves the buffer unchanged. Signed and floating accessors only
 * reinterpret the bits that pass through them. Text fields compute their byte width first and then
 * go through the same range check.
 */
#include "engine/net/DataBuffer.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace eng {

namespace {

void checkWidth(std::size_t width) {
    if (width != 1 && width != 2 && width != 4 && width != 8) {
        throw std::invalid_argument("DataBuffer: a number is 1, 2, 4 or 8 bytes wide");
    }
}

// The bytes of a text field, refusing widths that do not fit in a size.
std::size_t fieldWidth(std::size_t unitSize, std::size_t units) {
    // Dividing avoids the overflow that multiplying first could hide: a wrapped product would look
    // small and pass the later range check.
    if (unitSize != 0 && units > SIZE_MAX / unitSize) {
        throw std::out_of_range("DataBuffer: a text field wider than memory");
    }
    return unitSize * units;
}

}  // namespace

// Copies the bytes, so the caller's memory need not outlive the buffer.
DataBuffer::DataBuffer(const void* data, std::size_t size)
    : bytes_(static_cast<const std::uint8_t*>(data),
             static_cast<const std::uint8_t*>(data) + size) {}

void DataBuffer::check(std::size_t offset, std::size_t count) const {
    // The first test keeps the subtraction from wrapping. Adding offset and count instead could
    // overflow and let a huge offset through. With 10 bytes, offset 8 and count 4 fail because 4 >
    // 2.
    if (offset > bytes_.size() || count > bytes_.size() - offset) {
        throw std::out_of_range("DataBuffer: " + std::to_string(count) + " bytes at " +
                                std::to_string(offset) + " lie outside a buffer of " +
                                std::to_string(bytes_.size()));
    }
}

std::uint64_t DataBuffer::getUnsigned(std::size_t offset, std::size_t width) const {
    checkWidth(width);
    check(offset, width);
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < width; ++i) {
        // Widening before the shift matters, since a byte promoted to int could not be shifted by
        // up to 56 bits.
        v |= static_cast<std::uint64_t>(bytes_[offset + i]) << (8 * i);
    }
    return v;
}

std::int64_t DataBuffer::getSigned(std::size_t offset, std::size_t width) const {
    std::uint64_t v = getUnsigned(offset, width);
    if (width < 8) {
        const std::uint64_t sign = std::uint64_t{1} << (8 * width - 1);
        // Fills every bit above the value's own with ones. For the single byte 0xFE the sign bit
        // is 0x80, the mask is ~0xFF, and the result is -2.
        if (v & sign) v |= ~((sign << 1) - 1);
    }
    return static_cast<std::int64_t>(v);
}

void DataBuffer::setUnsigned(std::size_t offset, std::size_t width, std::uint64_t value) {
    checkWidth(width);
    check(offset, width);
    for (std::size_t i = 0; i < width; ++i) {
        bytes_[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

float DataBuffer::getFloat32(std::size_t offset) const {
    return std::bit_cast<float>(static_cast<std::uint32_t>(getUnsigned(offset, 4)));
}

double DataBuffer::getFloat64(std::size_t offset) const {
    return std::bit_cast<double>(getUnsigned(offset, 8));
}

void DataBuffer::setFloat32(std::size_t offset, float value) {
    setUnsigned(offset, 4, std::bit_cast<std::uint32_t>(value));
}

void DataBuffer::setFloat64(std::size_t offset, double value) {
    setUnsigned(offset, 8, std::bit_cast<std::uint64_t>(value));
}

std::string DataBuffer::getString(std::size_t offset, std::size_t unitSize,
                                  std::size_t units) const {
    const std::size_t width = fieldWidth(unitSize, units);
    check(offset, width);
    const auto* begin = bytes_.data() + offset;
    // A field filled to its last byte has no zero, so the search ends at the field's width.
    const auto* end = std::find(begin, begin + width, std::uint8_t{0});
    return std::string(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin));
}

void DataBuffer::setString(std::size_t offset, std::size_t unitSize, std::size_t units,
                           std::string_view text) {
    const std::size_t width = fieldWidth(unitSize, units);
    check(offset, width);
    const std::size_t n = std::min(width, text.size());
    if (n) std::memcpy(bytes_.data() + offset, text.data(), n);
    // Clears what an earlier, longer text may have left behind. A text that fills the field gets
    // no terminating zero.
    std::fill(bytes_.begin() + static_cast<std::ptrdiff_t>(offset + n),
              bytes_.begin() + static_cast<std::ptrdiff_t>(offset + width), std::uint8_t{0});
}

}  // namespace eng
