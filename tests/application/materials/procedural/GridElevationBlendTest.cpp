/*
 * Checks the blending of two elevations in 16-bit fixed point, mode by mode, against a table of
 * exact results. Further tests cover the step from a strength byte to the 16-bit scale, and inputs
 * far outside the range.
 */
#include "application/materials/procedural/GridElevationBlend.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

struct BlendRow {
    int32_t mode;
    int32_t a;
    int32_t b;
    int32_t c;
    int32_t stored; // low 16 bits of the new elevation
};

// GoogleTest finds this by argument lookup and uses it to name the failing row instead of dumping
// its bytes. The expected value is left out, as the failed comparison prints it.
void PrintTo(const BlendRow& r, std::ostream* os)
{
    *os << "mode " << r.mode << " a " << r.a << " b " << r.b << " c " << r.c;
}

class GridElevationBlendModes : public testing::TestWithParam<BlendRow> { };

TEST_P(GridElevationBlendModes, GivesTheFixedPointResult)
{
    const BlendRow& r = GetParam();
    // The result can be wider than 16 bits, so just the low half is compared: in mode -1 an input
    // of 70000 comes back as 4464.
    EXPECT_EQ(BlendGridElevation(r.mode, r.a, r.b, r.c) & 0xFFFF, r.stored);
}

constexpr int32_t kFull = 65535;

// Some rows show wrap-around. In mode 4, 60000 + 10000 = 70000 leaves 4464, which replaces 100 but
// not 5000. In mode 5, 3000 - 10000 wraps to 58536, which replaces 60000 but not 50000. Modes 10
// and 11 mirror each other for equal input: 1599 + 63936 = 65535. Modes 0, 14 and -1 give b.
INSTANTIATE_TEST_SUITE_P(GridElevationBlend, GridElevationBlendModes,
    testing::Values(BlendRow {1, 0, 65535, kFull, 32766}, BlendRow {1, 65535, 0, kFull, 32768},
        BlendRow {2, 30000, 40000, kFull, 65535}, BlendRow {2, 40000, 30000, kFull, 1},
        BlendRow {2, 30000, 30001, kFull, 30003}, BlendRow {3, 0, 0, kFull, 65534},
        BlendRow {3, 65535, 65535, kFull, 0}, BlendRow {4, 100, 60000, 10000, 4464},
        BlendRow {4, 5000, 60000, 10000, 5000}, BlendRow {5, 60000, 3000, 10000, 58536},
        BlendRow {5, 50000, 3000, 10000, 50000}, BlendRow {6, 65535, 0, kFull, 0},
        BlendRow {6, 40000, 65535, kFull, 39999}, BlendRow {7, 0, 65535, kFull, 65535},
        BlendRow {7, 20000, 0, kFull, 20001}, BlendRow {8, 1000, 0, kFull, 1},
        BlendRow {8, 1000, 65535, kFull, 1998}, BlendRow {9, 0, 32767, kFull, 65535},
        BlendRow {9, 0, 32767, 257, 65535}, BlendRow {9, 65535, 65535, kFull, 65535},
        BlendRow {10, 1000, 1100, kFull, 1599}, BlendRow {10, 0, 65535, kFull, 65535},
        BlendRow {11, 1000, 1100, kFull, 63936}, BlendRow {11, 0, 65535, kFull, 0},
        BlendRow {12, 64535, 1100, kFull, 63936}, BlendRow {12, 65535, 65535, kFull, 0},
        BlendRow {13, 64535, 1100, kFull, 1599}, BlendRow {13, 0, 0, kFull, 65535},
        BlendRow {0, 1234, 40000, 0, 40000}, BlendRow {14, 1234, 40000, kFull, 40000},
        BlendRow {-1, 1234, 70000, kFull, 70000 & 0xFFFF}));

// The factor 257 makes the top byte land exactly on full strength: 255 * 257 = 65535. An argument
// above 255 still gives no more than that.
TEST(GridElevationBlend, StrengthByteIsByteTimes257)
{
    EXPECT_EQ(GridBlendStrength(0), 0);
    EXPECT_EQ(GridBlendStrength(1), 257);
    EXPECT_EQ(GridBlendStrength(255), 65535);
    EXPECT_EQ(GridBlendStrength(0x1FF), 65535);
}

// An unclamped texture value (a NaN converts to INT32_MIN) must not overflow any mode; the sanitizer
// build catches signed overflow, so every mode is run on the extremes.
TEST(GridElevationBlend, ValuesOutsideTheRangeStayDefined)
{
    for (int32_t mode = 0; mode <= 14; ++mode)
        for (int32_t b : {INT32_MIN, INT32_MAX, -70000, 140000})
            for (int32_t a : {0, 65535})
                (void)BlendGridElevation(mode, a, b, 65535);
    // Mode 0 hands b back whole, without cutting it to 16 bits.
    EXPECT_EQ(BlendGridElevation(0, 0, INT32_MIN, 65535), INT32_MIN);
}

} // namespace
