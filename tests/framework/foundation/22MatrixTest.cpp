/*
 * Checks C22Matrix as a row-major matrix applied to row vectors, so a product reads in the order
 * its factors act.
 */
#include "framework/foundation/22Matrix.h"

#include <gtest/gtest.h>

TEST(C22Matrix, ProductAppliesTheLeftMatrixFirst)
{
    const C22Matrix rotate(0, 1, -1, 0); // 90 degrees: (1, 0) -> (0, 1)
    const C22Matrix scale(2.0f);
    const C2Vector v(1, 0);
    EXPECT_EQ(v * (rotate * scale), C2Vector(0, 2));
    EXPECT_EQ((v * rotate) * scale, C2Vector(0, 2));
    C22Matrix m = rotate;
    m *= scale;
    EXPECT_EQ(m, rotate * scale);
    // The order of the factors matters: the first product is (3, 4, -1, -2), the second (-2, 1,
    // -4, 3).
    EXPECT_NE(rotate * C22Matrix(1, 2, 3, 4), C22Matrix(1, 2, 3, 4) * rotate);
}

TEST(C22Matrix, InverseOfADiagonal)
{
    const C22Matrix a(2, 0, 0, 4);
    EXPECT_EQ(a.Inverse(), C22Matrix(0.5f, 0, 0, 0.25f));
    // A default C22Matrix is the identity, and 0.5 and 0.25 are exact floats, so no tolerance is
    // needed.
    EXPECT_EQ(a * a.Inverse(), C22Matrix());
    EXPECT_EQ(C22Matrix(1, 2, 3, 4).Determinant(), -2.0f);
    EXPECT_EQ(C22Matrix(1, 2, 3, 4).Transpose(), C22Matrix(1, 3, 2, 4));
}

TEST(C22Matrix, ScalarOperators)
{
    const C22Matrix a(1, 2, 3, 4);
    EXPECT_EQ(a + 1.0f, C22Matrix(2, 3, 4, 5));
    EXPECT_EQ(1.0f + a, a + 1.0f);
    EXPECT_EQ(a - 1.0f, C22Matrix(0, 1, 2, 3));
    EXPECT_EQ(2.0f * a, C22Matrix(2, 4, 6, 8));
    EXPECT_EQ(a / 2.0f, C22Matrix(0.5f, 1, 1.5f, 2));
    EXPECT_EQ(a - a, C22Matrix(0.0f));
}

TEST(C22Matrix, RowPointersWriteIntoTheMatrix)
{
    C22Matrix a;
    *a.Row1AsVec2() = C2Vector(7, 8);
    // Only the second row changes; (1, 0) is left from the identity.
    EXPECT_EQ(a, C22Matrix(1, 0, 7, 8));
    EXPECT_EQ(a.Col0(), C2Vector(1, 7));
    EXPECT_EQ(a.Row1(), C2Vector(7, 8));
}
