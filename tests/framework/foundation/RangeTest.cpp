/*
 * Checks the float range CRange: which of its tests and clamps include the ends, how a value is
 * drawn from it and how it is moved against another range.
 */
#include "framework/foundation/Range.h"

#include "framework/foundation/Random.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(CRange, OpenClampStopsJustBelowHigh)
{
    const CRange r(0, 1);
    EXPECT_EQ(r.ClampOpen(1), 0.99999976f);
    // 1 - 2^-22 is four float steps below 1, as floats just under 1 lie 2^-24 apart.
    EXPECT_EQ(r.ClampOpen(1), float(1.0 - 0x1p-22));
    EXPECT_EQ(r.ClampOpen(0.5f), 0.5f);
    EXPECT_EQ(r.ClampOpen(-2), 0.0f);
    EXPECT_EQ(r.ClampClosed(1), 1.0f);
    EXPECT_EQ(r.ClampClosed(3), 1.0f);
    // NaN ends up at the low end instead of passing through.
    EXPECT_EQ(r.ClampClosed(std::nanf("")), 0.0f);
    EXPECT_FALSE(r.InOpenRange(1));
    EXPECT_TRUE(r.InClosedRange(1));
}

TEST(CRange, ValueNeverRoundsUpToHigh)
{
    // 2^24 - 1 is the only float in [2^24 - 1, 2^24), yet low + u rounds to high for every draw u of
    // one half or more.
    CRndSeed seed(1u);
    const CRange r(16777215.0f, 16777216.0f);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(r.Value(seed), 16777215.0f);
}

TEST(CRange, LerpAndMovers)
{
    // Each end has its own weight: low takes 0 of the way to 10, high all of it.
    EXPECT_EQ(CRange::Lerp(CRange(0, 1), CRange(0, 0), CRange(10, 10)), CRange(0, 10));
    CRange r(0, 1);
    // The width of 1 is kept and the middle moves to 2.
    r.Center(CRange(0, 4));
    EXPECT_EQ(r, CRange(1.5f, 2.5f));
    r.AlignHigh(CRange(0, 10));
    EXPECT_EQ(r, CRange(9, 10));
    r.AlignLow(CRange(-3, 0));
    EXPECT_EQ(r, CRange(-3, -2));
    EXPECT_EQ(CRange(1, 4).Center(), 2.5f);
    EXPECT_EQ(CRange::Intersection(CRange(0, 5), CRange(3, 9)), CRange(3, 5));
    EXPECT_TRUE(CRange(0, 5).Contains(CRange(0.5f, 4.5f)));
    // A shared low end is enough to fail, since Contains wants both ends strictly inside.
    EXPECT_FALSE(CRange(0, 5).Contains(CRange(0, 4.5f)));
}
