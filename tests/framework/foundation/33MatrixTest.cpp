/*
 * Checks the cofactors, adjoint, inverse and row-vector product of C33Matrix on small matrices
 * worked out by hand.
 */
#include "framework/foundation/33Matrix.h"

#include <gtest/gtest.h>

TEST(C33Matrix, CofactorsAndAdjointOfTheIdentity)
{
    EXPECT_EQ(C33Matrix().Cofactors(), C33Matrix());
    EXPECT_EQ(C33Matrix().Adjoint(), C33Matrix());
}

TEST(C33Matrix, InverseUndoesTheMatrix)
{
    const C33Matrix a(2, 0, 1, 1, 3, 0, 0, 1, 4); // determinant 25
    EXPECT_EQ(a.Determinant(), 25.0f);
    const C33Matrix cof = a.Cofactors();
    // The first row is 3*4 - 0*1 = 12, -(1*4 - 0*0) = -4 and 1*1 - 3*0 = 1; times the row (2, 0,
    // 1) it sums to 25.
    EXPECT_EQ(cof, C33Matrix(12, -4, 1, 1, 8, -2, -3, 1, 6));
    EXPECT_EQ(a.Adjoint(), cof.Transpose());
    const C33Matrix p = a * a.Inverse();
    // Dividing by 25 is not exact in binary, hence the tolerance.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(p.m[i][j], i == j ? 1.0 : 0.0, 1e-6) << i << ", " << j;
}

TEST(C33Matrix, RowVectorTimesMatrix)
{
    const C33Matrix a(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(C3Vector(1, 0, 0) * a, C3Vector(1, 2, 3));
    EXPECT_EQ(C3Vector(1, 1, 1) * a, C3Vector(12, 15, 18));
    EXPECT_EQ(a.Col2(), C3Vector(3, 6, 9));
    EXPECT_EQ(C33Matrix(C3Vector(1, 2, 3), C3Vector(4, 5, 6), C3Vector(7, 8, 9)), a);
}
