// Numbers in a record's payload: little-endian, of 1, 2, 4 or 8 bytes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fw::codec {

// Unsigned numbers of their own width, from and to little-endian bytes.
template <class U>
U loadAs(const std::uint8_t* p) {
    U v = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // The bytes are copied rather than read through a cast pointer, since a field in a record
        // may lie at an address not aligned for U.
        std::memcpy(&v, p, sizeof v);
    } else {
        // Byte i is worth 8 * i bits, so 0x34 0x12 gives 0x1234 on a machine of the other byte
        // order too.
        for (std::size_t i = 0; i < sizeof v; ++i) v |= static_cast<U>(U{p[i]} << (8 * i));
    }
    return v;
}

template <class U>
void storeAs(std::uint8_t* p, U v) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &v, sizeof v);
    } else {
        for (std::size_t i = 0; i < sizeof v; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

inline std::uint64_t load(const std::uint8_t* p, std::size_t width) {
    switch (width) {
        case 1:
            return *p;
        case 2:
            return loadAs<std::uint16_t>(p);
        case 4:
            return loadAs<std::uint32_t>(p);
        // A width other than 1, 2 or 4 takes eight bytes, so that many must be there.
        default:
            return loadAs<std::uint64_t>(p);
    }
}

inline void store(std::uint8_t* p, std::uint64_t v, std::size_t width) {
    switch (width) {
        case 1:
            *p = static_cast<std::uint8_t>(v);
            break;
        case 2:
            // The cast keeps the low bits, so a negative number widened to 64 bits is stored right
            // in its own width.
            storeAs(p, static_cast<std::uint16_t>(v));
            break;
        case 4:
            storeAs(p, static_cast<std::uint32_t>(v));
            break;
        default:
            storeAs(p, v);
            break;
    }
}

inline std::int64_t signExtend(std::uint64_t v, std::size_t width) {
    if (width < 8) {
        // Expects the bits above the width to be zeros, as load leaves them. For width 1 and v
        // 0xFE, the sign bit is 0x80, the bits above 0xFF are set, and the result is -2.
        const std::uint64_t sign = std::uint64_t{1} << (8 * width - 1);
        if (v & sign) v |= ~((sign << 1) - 1);
    }
    return static_cast<std::int64_t>(v);
}

// The length of a text field's bytes up to its first zero byte.
inline std::size_t textLength(const std::uint8_t* p, std::size_t width) {
    const void* zero = std::memchr(p, 0, width);
    return zero ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - p) : width;
}

}  // namespace fw::codec
