/*
 * Checks C44Matrix as an affine transform on row vectors, with the translation in row 3. A
 * C3Vector is multiplied as a point with w = 1, and products apply their left factor first.
 */
#include "framework/foundation/44Matrix.h"

#include <gtest/gtest.h>

namespace {

// Starts from the identity and writes three floats of row 3, so the fourth, at w, stays 1.
C44Matrix Translation(float x, float y, float z)
{
    C44Matrix t;
    *t.Row3AsVec3() = C3Vector(x, y, z);
    return t;
}

} // namespace

TEST(C44Matrix, PointsTakeTheTranslationAndDirectionsDoNot)
{
    const C44Matrix t = Translation(10, 20, 30);
    EXPECT_EQ(t.Row3(), C4Vector(10, 20, 30, 1));
    EXPECT_EQ(C3Vector(1, 2, 3) * t, C3Vector(11, 22, 33));
    // mul3v33m_ uses only the upper 3x3 block, which is the identity here, so a direction passes
    // unchanged.
    EXPECT_EQ(C44Matrix::mul3v33m_(C3Vector(1, 2, 3), t), C3Vector(1, 2, 3));
    EXPECT_EQ(C4Vector(1, 2, 3, 1) * t, C4Vector(11, 22, 33, 1));
}

TEST(C44Matrix, UniformScaleKeepsW)
{
    const C44Matrix s(2.0f);
    EXPECT_EQ(C3Vector(1, 1, 1) * s, C3Vector(2, 2, 2));
    // The scalar constructor fills the first three diagonal places and leaves 1 at w.
    EXPECT_EQ(C4Vector(1, 1, 1, 1) * s, C4Vector(2, 2, 2, 1));
}

TEST(C44Matrix, ScaleThenTranslate)
{
    // A x B applies A first: scaling by 2 and then moving by (1, 0, 0).
    const C44Matrix m = C44Matrix(2.0f) * Translation(1, 0, 0);
    EXPECT_EQ(C3Vector(1, 1, 1) * m, C3Vector(3, 2, 2));
    // Moved first, x is (1 + 1) * 2 = 4; scaled first, as above, it is 1 * 2 + 1 = 3.
    EXPECT_EQ(C3Vector(1, 1, 1) * (Translation(1, 0, 0) * C44Matrix(2.0f)), C3Vector(4, 2, 2));
}

TEST(C44Matrix, InverseUndoesAnAffineTransform)
{
    const C44Matrix a = C44Matrix(C33Matrix(0, 1, 0, -2, 0, 0, 0, 0, 4)) * Translation(5, -6, 7);
    // The 3x3 block gives -1 * (-2 * 4) = 8 and the translation adds nothing. A power of two keeps
    // the inverse exact for the comparisons below.
    EXPECT_EQ(a.Determinant(), 8.0f);
    const C44Matrix inv = a.Inverse();
    EXPECT_EQ((C3Vector(1, 2, 3) * a) * inv, C3Vector(1, 2, 3));
    EXPECT_EQ(a * inv, C44Matrix());
    EXPECT_EQ(C44Matrix().Cofactors(), C44Matrix());
    EXPECT_EQ(a.Adjoint(), a.Cofactors().Transpose());
}

TEST(C44Matrix, ThreeByThreeBlockConversions)
{
    const C33Matrix b(1, 2, 3, 4, 5, 6, 7, 8, 9);
    const C44Matrix a(b);
    EXPECT_EQ(a.Row1(), C4Vector(4, 5, 6, 0));
    EXPECT_EQ(a.Row3(), C4Vector(0, 0, 0, 1));
    EXPECT_EQ(C33Matrix(a), b);
    EXPECT_EQ(C44Matrix(C3Vector(1, 2, 3), C3Vector(4, 5, 6), C3Vector(7, 8, 9)), a);
    EXPECT_EQ(a.Transpose().Col1(), C4Vector(4, 5, 6, 0));
}
