/*
 * Checks the integer rules of C2iVector: quotients truncate, sums and products wrap in 32 bits,
 * and magnitudes are whole numbers.
 */
#include "framework/foundation/2iVector.h"

#include "framework/foundation/2Vector.h"

#include <cstdint>
#include <gtest/gtest.h>

TEST(C2iVector, DivisionTruncatesTowardZero)
{
    C2iVector v(-7, 7);
    v /= 2;
    EXPECT_EQ(v, C2iVector(-3, 3));
    // -7 / 2 is -3.5 and gives -3; 9 / -4 is -2.25 and gives -2.
    EXPECT_EQ(C2iVector(-7, 9) / C2iVector(2, -4), C2iVector(-3, -2));
    // The one quotient that overflows wraps instead of trapping.
    EXPECT_EQ(C2iVector(INT32_MIN, 1) / -1, C2iVector(INT32_MIN, -1));
}

TEST(C2iVector, SumsAndProductsWrapIn32Bits)
{
    EXPECT_EQ(C2iVector(INT32_MAX, 0) + 1, C2iVector(INT32_MIN, 1));
    // 0x10000 squared is 2^32, whose low 32 bits are 0.
    EXPECT_EQ(C2iVector(0x10000, 3) * C2iVector(0x10000, 3), C2iVector(0, 9));
    EXPECT_EQ(-C2iVector(INT32_MIN, 5), C2iVector(INT32_MIN, -5));
}

TEST(C2iVector, OrderingHoldsOnlyForEveryComponent)
{
    EXPECT_TRUE(C2iVector(1, 5) < C2iVector(2, 6));
    EXPECT_FALSE(C2iVector(1, 7) < C2iVector(2, 6));
    EXPECT_FALSE(C2iVector(1, 7) >= C2iVector(2, 6));
    EXPECT_TRUE(C2iVector(2, 6) <= C2iVector(2, 6));
    EXPECT_FALSE(C2iVector(2, 6) < C2iVector(2, 6));
}

TEST(C2iVector, MagnitudeNormalizeAndScaleTruncate)
{
    EXPECT_EQ(C2iVector(3, 4).Mag(), 5);
    EXPECT_EQ(C2iVector(3, 3).Mag(), 4); // floor of 4.24
    C2iVector a(3, 4);
    a.Normalize();
    // The length is 5, and 3 / 5 and 4 / 5 both truncate to 0, so only vectors along an axis keep
    // a direction.
    EXPECT_EQ(a, C2iVector(0, 0));
    C2iVector b(5, 0);
    b.Normalize();
    EXPECT_EQ(b, C2iVector(1, 0));
    C2iVector c(3, 4);
    c.Scale(10);
    // Length 5 becomes 10. Normalizing to integers first would have lost the vector, as the case
    // above shows.
    EXPECT_EQ(c, C2iVector(6, 8));
    EXPECT_EQ(C2iVector::Dot(C2iVector(2, -3), C2iVector(4, 5)), -7);
}

TEST(C2iVector, ZeroDivisorGivesZeroInsteadOfTrapping)
{
    C2iVector zero;
    zero.Normalize();
    EXPECT_EQ(zero, C2iVector(0, 0));
    EXPECT_EQ(C2iVector(5, 6) / 0, C2iVector(0, 0));
}

TEST(C2iVector, FloatConversionTruncatesTowardZero)
{
    EXPECT_EQ(C2iVector(C2Vector(-2.9f, 2.9f)), C2iVector(-2, 2));
    // Values outside the int32_t range do not saturate: both signs give INT32_MIN.
    EXPECT_EQ(C2iVector(C2Vector(3e9f, -3e9f)), C2iVector(INT32_MIN, INT32_MIN));
    const tagPOINT p = C2iVector(4, -5);
    EXPECT_EQ(p.x, 4);
    EXPECT_EQ(C2iVector(p), C2iVector(4, -5));
}
