/*
 * Pins down the byte layout, text fields and bounds checks of a fixed-size buffer, and the
 * uniqueness of allocated tags. The buffer cases write through a setter and read back through
 * getters or the raw bytes.
 */
#include <gtest/gtest.h>

#include "engine/net/DataBuffer.h"
#include "engine/net/IDAllocator.h"

namespace eng {
namespace {

TEST(DataBuffer, NumbersAreLittleEndianAndSignExtended) {
    DataBuffer b(16);
    // Offset 1 is unaligned on purpose. The low byte 0x44 lands at index 1 and the high byte 0x11
    // at index 4.
    b.setUInt32(1, 0x11223344);
    EXPECT_EQ(b.data()[1], 0x44);
    EXPECT_EQ(b.data()[4], 0x11);
    EXPECT_EQ(b.getUInt32(1), 0x11223344u);
    b.setInt16(6, -2);
    EXPECT_EQ(b.getInt16(6), -2);
    EXPECT_EQ(b.getUInt16(6), 0xfffe);
    b.setUInt64(8, 0xfedcba9876543210ull);
    EXPECT_EQ(b.getUInt64(8), 0xfedcba9876543210ull);
    b.setFloat32(0, 1.5f);
    EXPECT_EQ(b.getFloat32(0), 1.5f);
}

TEST(DataBuffer, TextsStopAtTheirFirstZeroAndArePaddedWithZeros) {
    DataBuffer b(8);
    b.setString8(0, 8, std::string("abc"));
    EXPECT_EQ(b.getString8(0, 8), "abc");
    EXPECT_EQ(b.data()[7], 0);
    // Text longer than its field is cut. The four bytes are then full with no zero, so reading
    // stops at the field's end.
    b.setString8(0, 4, std::string("abcdefgh"));
    EXPECT_EQ(b.getString8(0, 4), "abcd");
    // Units of more than a byte make the field as wide as units times their size.
    b.setString(0, 2, 4, "xy");
    EXPECT_EQ(b.getString(0, 2, 4), "xy");
}

TEST(DataBuffer, AccessOutsideTheBufferThrowsInsteadOfReading) {
    DataBuffer b(4);
    EXPECT_THROW(b.getUInt32(1), std::out_of_range);
    EXPECT_THROW(b.getUInt8(4), std::out_of_range);
    EXPECT_THROW(b.setUInt16(3, 1), std::out_of_range);
    EXPECT_THROW(b.getString8(2, 3), std::out_of_range);
    EXPECT_THROW(b.getString(0, 8, SIZE_MAX / 4), std::out_of_range);
    // Offset plus four bytes wraps around to 2, which a plain sum compared with the size would
    // accept.
    EXPECT_THROW(b.getUInt32(SIZE_MAX - 1), std::out_of_range);
    // An empty field exactly at the end is still inside the buffer.
    EXPECT_NO_THROW(b.getString8(4, 0));
}

TEST(IDAllocator, TagsAreNeverZeroNorInUseTwice) {
    IDAllocator ids;
    std::uint32_t a = ids.alloc(), b = ids.alloc();
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    ids.free(a);
    EXPECT_FALSE(ids.inUse(a));
    EXPECT_TRUE(ids.inUse(b));
    ids.reset();
    EXPECT_EQ(ids.count(), 0u);
    EXPECT_NE(ids.alloc(), 0u);
}

}  // namespace
}  // namespace eng
