/*
 * Checks byte reversal of integers and floats, and the NaN and tie rules of the global min and
 * max. ByteFlip_ returns the reversed value, while the forms ending in X change their argument in
 * place. The byte comparisons expect a little-endian machine.
 */
#include "framework/foundation/ByteFlip.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

TEST(ByteFlip, IntegersReverseTheirBytes)
{
    EXPECT_EQ(ByteFlip_(uint32_t(0x12345678)), 0x78563412u);
    EXPECT_EQ(ByteFlip_(int32_t(0x12345678)), int32_t(0x78563412));
    EXPECT_EQ(ByteFlip_(uint16_t(0x1234)), 0x3412);
    // -2 is 0xFFFE, which reverses to 0xFEFF.
    EXPECT_EQ(ByteFlip_(int16_t(-2)), int16_t(0xFEFF));
    EXPECT_EQ(ByteFlip_(ByteFlip_(uint32_t(0xCAFEBABE))), 0xCAFEBABEu);
}

TEST(ByteFlip, FloatsFlipTheirBitPatterns)
{
    // 1.0f has the bits 0x3F800000. The flipped result is compared as an integer, since it is a
    // pattern and no longer a meaningful number.
    EXPECT_EQ(std::bit_cast<uint32_t>(ByteFlip_(1.0f)), 0x0000803Fu);
    double d = 1.0;
    ByteFlip_X(d);
    unsigned char bytes[8];
    std::memcpy(bytes, &d, 8);
    // 1.0 is 0x3FF0000000000000; after the flip its highest byte comes first in memory.
    const unsigned char expected[8] = {0x3F, 0xF0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes, expected, 8), 0);
    EXPECT_EQ(ByteFlip_(ByteFlip_(-3.25)), -3.25);
}

TEST(ByteFlip, PelixFlipGivesBigEndianBytes)
{
    uint32_t v = PelixByteFlip_(uint32_t(0x01020304));
    unsigned char bytes[4];
    std::memcpy(bytes, &v, 4);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[3], 4);
    int16_t s = 0x0102;
    PelixByteFlip_X(s);
    std::memcpy(bytes, &s, 2);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 2);
}

TEST(MinMax, NaNAndTieRules)
{
    const double nan = std::nan("");
    // The results match a <= b ? b : a for max and a < b ? a : b for min. Comparisons with NaN are
    // false, so max then returns its first argument and min its second.
    EXPECT_TRUE(std::isnan(max(nan, 1.0)));
    EXPECT_EQ(max(1.0, nan), 1.0);
    EXPECT_EQ(min(nan, 1.0), 1.0);
    EXPECT_TRUE(std::isnan(min(1.0, nan)));
    // Of two equal values both return the second argument.
    EXPECT_TRUE(std::signbit(max(0.0, -0.0)));
    EXPECT_TRUE(std::signbit(min(0.0, -0.0)));
    // The comparison must be unsigned: as int32_t the first value would be -1 and win.
    EXPECT_EQ(min(uint32_t(0xFFFFFFFF), uint32_t(1)), 1u);
    EXPECT_EQ(min(int32_t(-1), int32_t(1)), -1);
    EXPECT_EQ(max(int32_t(3), int32_t(9), int32_t(5)), 9);
    EXPECT_EQ(min(char(-5), char(4)), char(-5));
    EXPECT_EQ(REAL_INF, std::numeric_limits<float>::infinity());
    EXPECT_EQ(LREAL_MINF, -std::numeric_limits<double>::infinity());
}
