#include "framework/foundation/Range.h"

#include "framework/foundation/Random.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(CRange, OpenClampStopsJustBelowHigh)
{
    const CRange r(0, 1);
    EXPECT_EQ(r.ClampOpen(1), 0.99999976f);
    EXPECT_EQ(r.ClampOpen(1), float(1.0 - 0x1p-22));
    EXPECT_EQ(r.ClampOpen(0.5f), 0.5f);
    EXPECT_EQ(r.ClampOpen(-2), 0.0f);
    EXPECT_EQ(r.ClampClosed(1), 1.0f);
    EXPECT_EQ(r.ClampClosed(3), 1.0f);
    EXPECT_EQ(r.ClampClosed(std::nanf("")), 0.0f);
    EXPECT_FALSE(r.InOpenRange(1));
    EXPECT_TRUE(r.InClosedRange(1));
}

TEST(CRange, ValueStaysInTheHalfOpenRange)
{
    CRndSeed seed(7u);
    const CRange r(2, 4);
    float lowest = 4;
    float highest = 2;
    for (int i = 0; i < 20000; ++i) {
        const float v = r.Value(seed);
        ASSERT_GE(v, 2.0f);
        ASSERT_LT(v, 4.0f);
        lowest = std::fmin(lowest, v);
        highest = std::fmax(highest, v);
    }
    EXPECT_LT(lowest, 2.01f);
    EXPECT_GT(highest, 3.99f);
}

TEST(CRange, ValueNeverRoundsUpToHigh)
{
    // Floats near 1001 lie 2^-14 apart, so every draw above 1 - 2^-15 rounds to 1001 itself; the
    // result stays below it.
    CRndSeed seed(1u);
    const CRange r(1000, 1001);
    int nextToHigh = 0;
    for (int i = 0; i < 20000; ++i) {
        const float v = r.Value(seed);
        ASSERT_LT(v, 1001.0f);
        nextToHigh += v == std::nextafter(1001.0f, 0.0f);
    }
    EXPECT_GT(nextToHigh, 0);
}

TEST(CRange, LerpAndMovers)
{
    EXPECT_EQ(CRange::Lerp(CRange(0, 1), CRange(0, 0), CRange(10, 10)), CRange(0, 10));
    CRange r(0, 1);
    r.Center(CRange(0, 4));
    EXPECT_EQ(r, CRange(1.5f, 2.5f));
    r.AlignHigh(CRange(0, 10));
    EXPECT_EQ(r, CRange(9, 10));
    r.AlignLow(CRange(-3, 0));
    EXPECT_EQ(r, CRange(-3, -2));
    EXPECT_EQ(CRange(1, 4).Center(), 2.5f);
    EXPECT_EQ(CRange::Intersection(CRange(0, 5), CRange(3, 9)), CRange(3, 5));
    EXPECT_TRUE(CRange(0, 5).Contains(CRange(0.5f, 4.5f)));
    EXPECT_FALSE(CRange(0, 5).Contains(CRange(0, 4.5f)));
}
