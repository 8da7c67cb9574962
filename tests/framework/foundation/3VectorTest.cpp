/*
 * Checks plane projections, products and lengths of C3Vector.
 */
#include "framework/foundation/3Vector.h"

#include <gtest/gtest.h>

TEST(C3Vector, PlaneProjections)
{
    const C3Vector n(0, 0, 1);
    EXPECT_EQ(C3Vector::ProjectionOnPlane(C3Vector(1, 2, 3), n), C3Vector(1, 2, 0));
    // The second argument is a point of the plane, here z = 1, so only z moves, from 3 to 1;
    // ProjectionOnPlane takes the plane through the origin.
    EXPECT_EQ(C3Vector::NearestOnPlane(C3Vector(1, 2, 3), C3Vector(0, 0, 1), n), C3Vector(1, 2, 1));
}

TEST(C3Vector, CrossAndDot)
{
    EXPECT_EQ(C3Vector::Cross(C3Vector(1, 0, 0), C3Vector(0, 1, 0)), C3Vector(0, 0, 1));
    EXPECT_EQ(C3Vector::Cross(C3Vector(1, 2, 3), C3Vector(4, 5, 6)), C3Vector(-3, 6, -3));
    // The dot product is summed in double and rounded once: 2^24 + 1 - 2^24 would vanish in float.
    EXPECT_EQ(C3Vector::Dot(C3Vector(16777216.0f, 1, -16777216.0f), C3Vector(1, 1, 1)), 1.0f);
}

TEST(C3Vector, NormalizeGivesUnitLength)
{
    C3Vector v(2, 3, 6);
    // 4 + 9 + 36 = 49, so the magnitude is exact, while sevenths need a tolerance.
    EXPECT_EQ(v.Mag(), 7.0f);
    v.Normalize();
    EXPECT_NEAR(v.x, 2.0 / 7.0, 1e-7);
    EXPECT_NEAR(v.SquaredMag(), 1.0, 1e-6);
    EXPECT_EQ(C2Vector(C3Vector(1, 2, 3)), C2Vector(1, 2));
    EXPECT_EQ(C3Vector(C2Vector(1, 2)), C3Vector(1, 2, 0));
}
