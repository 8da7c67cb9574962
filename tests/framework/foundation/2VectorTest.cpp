/*
 * Checks the arithmetic of C2Vector, with inputs chosen so that exact float comparison is
 * possible.
 */
#include "framework/foundation/2Vector.h"

#include <gtest/gtest.h>

TEST(C2Vector, OrderingHoldsOnlyForEveryComponent)
{
    EXPECT_TRUE(C2Vector(1, 2) < C2Vector(2, 3));
    // 1 < 2 holds but 3 < 3 does not, so neither < nor >= is true for this pair; a >= b cannot be
    // replaced by !(a < b).
    EXPECT_FALSE(C2Vector(1, 3) < C2Vector(2, 3));
    EXPECT_FALSE(C2Vector(1, 3) >= C2Vector(2, 3));
    EXPECT_TRUE(C2Vector(1, 3) <= C2Vector(2, 3));
}

TEST(C2Vector, LerpAppliesEachFactorToItsComponent)
{
    EXPECT_EQ(C2Vector::Lerp(C2Vector(0.5f, 0.0f), C2Vector(0, 0), C2Vector(10, 10)), C2Vector(5, 0));
    // a + (b - a) t is formed in double: b - a = 2^24 + 1 is not a float, yet the result is exact.
    EXPECT_EQ(C2Vector::Lerp(C2Vector(1.0f), C2Vector(-1.0f), C2Vector(16777216.0f)).x, 16777216.0f);
}

TEST(C2Vector, NormalizeAndScaleSetTheLength)
{
    C2Vector v(3, 4);
    EXPECT_EQ(v.Mag(), 5.0f);
    v.Scale(10.0f);
    // Scale sets the length instead of multiplying by it: length 5 becomes 10, which doubles each
    // component.
    EXPECT_EQ(v, C2Vector(6, 8));
    v.Normalize();
    EXPECT_EQ(v, C2Vector(0.6f, 0.8f));
    EXPECT_EQ(C2Vector::Dot(C2Vector(1, 2), C2Vector(3, -4)), -5.0f);
}

TEST(C2Vector, IntegerVectorsConvertExactly)
{
    EXPECT_EQ(C2Vector(C2iVector(-7, 16777216)), C2Vector(-7.0f, 16777216.0f));
    EXPECT_EQ(-C2Vector(1, -2), C2Vector(-1, 2));
    EXPECT_EQ(C2Vector(1, 2) * C2Vector(3, 4), C2Vector(3, 8));
    EXPECT_EQ(C2Vector(1, 2) / 2.0f, C2Vector(0.5f, 1.0f));
}
