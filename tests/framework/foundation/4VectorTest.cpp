/*
 * Checks conversions and lengths of C4Vector.
 */
#include "framework/foundation/4Vector.h"

#include <gtest/gtest.h>

TEST(C4Vector, WideningSetsWAndNarrowingIgnoresIt)
{
    EXPECT_EQ(C4Vector(C3Vector(1, 2, 3)), C4Vector(1, 2, 3, 1));
    EXPECT_EQ(C4Vector(C2Vector(1, 2)), C4Vector(1, 2, 0, 1));
    // Narrowing drops w and does not divide by it.
    EXPECT_EQ(C3Vector(C4Vector(1, 2, 3, 5)), C3Vector(1, 2, 3));
    EXPECT_EQ(C4Vector(C4iVector(1, -2, 3, -4)), C4Vector(1, -2, 3, -4));
}

TEST(C4Vector, NormalizeDividesByTheMagnitude)
{
    C4Vector v(1, 1, 1, 1);
    v.Normalize();
    // The length is sqrt(4) = 2, so each component becomes 0.5; scaling to length 4 then gives 2.
    EXPECT_EQ(v, C4Vector(0.5f));
    v.Scale(4.0f);
    EXPECT_EQ(v, C4Vector(2.0f));
    EXPECT_EQ(C4Vector(1, 2, 3, 4).SumC(), 10.0f);
}
