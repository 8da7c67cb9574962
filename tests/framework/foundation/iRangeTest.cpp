/*
 * Checks integer ranges given by a low and a high end. Tests and clamps come in an open kind,
 * which leaves out the high end, and a closed kind, which takes it in; the movers keep the length.
 */
#include "framework/foundation/iRange.h"

#include <cstdint>
#include <gtest/gtest.h>

TEST(CiRange, HalfOpenAndClosedTests)
{
    const CiRange r(0, 10);
    EXPECT_FALSE(r.InOpenRange(10));
    EXPECT_TRUE(r.InClosedRange(10));
    EXPECT_TRUE(r.InOpenRange(0));
    EXPECT_FALSE(r.InClosedRange(-1));
    EXPECT_TRUE(r.Encloses(CiRange(0, 10)));
    // Contains wants both ends strictly inside, and 0 is shared.
    EXPECT_FALSE(r.Contains(CiRange(0, 5)));
    EXPECT_TRUE(r.Contains(CiRange(1, 9)));
}

TEST(CiRange, ClampsStopAtTheEnds)
{
    const CiRange r(0, 10);
    EXPECT_EQ(r.ClampOpen(12), 9);
    EXPECT_EQ(r.ClampClosed(12), 10);
    EXPECT_EQ(r.ClampClosed(-3), 0);
    EXPECT_EQ(r.ClampOpen(-3), 0);
    EXPECT_EQ(r.ClampOpen(9), 9);
    // The unsigned span test holds across the whole 32-bit range.
    const CiRange wide(-5, INT32_MAX);
    EXPECT_EQ(wide.ClampClosed(INT32_MIN), -5);
    EXPECT_EQ(wide.ClampOpen(INT32_MAX), INT32_MAX - 1);
}

TEST(CiRange, MoversAndCentre)
{
    EXPECT_EQ(CiRange(0, 5).Center(), 2);
    EXPECT_EQ(CiRange(-5, 0).Center(), -3); // -5 + 5 / 2
    CiRange r(0, 4);
    // The centre is 10 + 11 / 2 = 15, less half the length of 4 gives 13.
    r.Center(CiRange(10, 21));
    EXPECT_EQ(r, CiRange(13, 17));
    r.AlignHigh(CiRange(0, 30));
    EXPECT_EQ(r, CiRange(26, 30));
    r.AlignLow(CiRange(-2, 0));
    EXPECT_EQ(r, CiRange(-2, 2));
    // A positive amount moves both ends inward.
    r.Stretch(1);
    EXPECT_EQ(r, CiRange(-1, 1));
    EXPECT_EQ(CiRange::Intersection(CiRange(0, 5), CiRange(3, 9)), CiRange(3, 5));
    EXPECT_EQ(CiRange::Union(CiRange(0, 5), CiRange(3, 9)), CiRange(0, 9));
}
