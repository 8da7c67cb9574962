/*
 * Checks the affine matrix of twelve numbers, its free functions, its float variant and the matrix
 * stack. Elements 0 to 8 are the 3x3 block row by row and 9 to 11 the translation; points are row
 * vectors multiplied from the left, so in a product the first operand acts first. Results are
 * compared exactly where the inputs are binary fractions or the arithmetic must match bit for bit,
 * and with a tolerance where sines or rounding come in.
 */
#include "application/math/34Matrix.h"
#include "application/math/34MatrixStack.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <ostream>

// GoogleTest finds this through argument-dependent lookup, so it has to stay outside the anonymous
// namespace. Rows of three are parted by a bar.
void PrintTo(const C34Matrix& a, std::ostream* os)
{
    for (int i = 0; i < 12; ++i)
        *os << (i % 3 ? ", " : i ? " | " : "") << a.m[i];
}

namespace {
constexpr double kPi = std::numbers::pi;

C34Matrix Make(std::initializer_list<double> e)
{
    // The matrix starts as the identity, so a list shorter than twelve leaves identity elements at
    // the end. A longer list would write past m.
    C34Matrix a;
    int i = 0;
    for (double v : e)
        a.m[i++] = v;
    return a;
}

C34Matrix Translation(double x, double y, double z)
{
    C34Matrix a;
    a.SetTranslation(x, y, z);
    return a;
}

void ExpectNear(const C34Matrix& a, const C34Matrix& b, double tol)
{
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], tol) << "element " << i;
}

void ExpectNear(const C3dVector& a, const C3dVector& b, double tol)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The entries are exact binary fractions, which lets several tests compare for equality. The
// determinant is 22.5 - 0.6875 - 1.75 = 20.0625, so the inverse exists.
const C34Matrix kGeneral = Make({2, 0.5, -1, 0.25, 3, 0.75, -0.5, 1, 4, 5, -6, 7});
} // namespace

TEST(C34Matrix, ProductAppliesTheFirstOperandFirst)
{
    C34Matrix rot;
    rot.RotateZ(0.7);
    rot.RotateX(-0.3);
    const C34Matrix t = Translation(1, 2, 3);
    EXPECT_EQ(C34Matrix::Product(kGeneral, C34Matrix()), kGeneral);
    EXPECT_EQ(C34Matrix::Product(C34Matrix(), kGeneral), kGeneral);

    // T then R: block R, translation t·R.
    const C34Matrix tr = C34Matrix::Product(t, rot);
    C3dVector moved;
    // TransformVector leaves out the translation, so moved is the vector (1, 2, 3) times the block
    // of rot, the value expected in the last row.
    rot.TransformVector(C3dVector(1, 2, 3), moved);
    ExpectNear(Make({rot.m[0], rot.m[1], rot.m[2], rot.m[3], rot.m[4], rot.m[5], rot.m[6], rot.m[7], rot.m[8],
                   moved.x, moved.y, moved.z}),
        tr, 1e-15);
    // R then T: block R, translation t.
    const C34Matrix rt = C34Matrix::Product(rot, t);
    EXPECT_EQ(rt.m[9], 1);
    EXPECT_EQ(rt.m[11], 3);

    // Every way of multiplying maps a point as the two matrices one after the other.
    C3dVector p(0.3, -1.2, 2.5), step, expected, got;
    kGeneral.TransformPoint(p, step);
    tr.TransformPoint(step, expected);
    // MultiplyBy and Multiply both put tr on the right and may differ by rounding.
    // Matrix34Multiply is held to the exact result of Multiply.
    C34Matrix a = kGeneral;
    a.MultiplyBy(tr);
    a.TransformPoint(p, got);
    ExpectNear(got, expected, 1e-12);
    C34Matrix b = kGeneral;
    b.Multiply(tr);
    ExpectNear(a, b, 1e-14);
    C34Matrix out;
    Matrix34Multiply(kGeneral, tr, out);
    EXPECT_EQ(out, b);
}

TEST(C34Matrix, InverseOfScaleWithTranslation)
{
    // The determinant is 2 * 4 * 8 = 64. The inverse translation is -t times the inverted block:
    // -1 * 0.5, -2 * 0.25 and -3 * 0.125. Powers of two keep this exact.
    const C34Matrix m = Make({2, 0, 0, 0, 4, 0, 0, 0, 8, 1, 2, 3});
    EXPECT_EQ(m.Determinant(), 64);
    const C34Matrix inv = m.Inverse();
    EXPECT_EQ(inv, Make({0.5, 0, 0, 0, 0.25, 0, 0, 0, 0.125, -0.5, -0.5, -0.375}));
    ExpectNear(C34Matrix::Product(m, inv), C34Matrix(), 1e-15);
}

TEST(C34Matrix, InverseAdjointAndCofactorsOfAGeneralMatrix)
{
    ExpectNear(C34Matrix::Product(kGeneral, kGeneral.Inverse()), C34Matrix(), 1e-14);
    ExpectNear(C34Matrix::Product(kGeneral.Inverse(), kGeneral), C34Matrix(), 1e-14);
    const C34Matrix adj = kGeneral.Adjoint();
    const C34Matrix cof = kGeneral.Cofactors();
    // The cofactor block is the transpose of the adjoint block, hence the swapped indices.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(cof.m[3 * i + j], adj.m[3 * j + i]);
    // The minor takes its sign from the odd position: -(0.25 * 4 - 0.75 * -0.5) = -1.375.
    EXPECT_EQ(cof.m[1], -(kGeneral.m[3] * kGeneral.m[8] - kGeneral.m[5] * kGeneral.m[6]));
    EXPECT_EQ(cof.m[9], 0);
    const double* g = kGeneral.m;
    EXPECT_NEAR(
        kGeneral.Determinant(), Determinant3(g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7], g[8]), 1e-13);
}

TEST(C34Matrix, RotationsPostMultiplyTheWholeTransform)
{
    C34Matrix z;
    z.RotateZ(kPi / 2);
    // With row vectors the image of +X is row 0, so a quarter turn sends +X to -Y. The tolerance
    // is needed because cos(π/2) comes out near 6e-17 in double.
    ExpectNear(z, Make({0, -1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0}), 1e-16);
    C3dVector out;
    z.TransformPoint(C3dVector(1, 0, 0), out);
    ExpectNear(out, C3dVector(0, -1, 0), 1e-16);

    C34Matrix x = Translation(0, 1, 0);
    x.RotateX(kPi / 2);
    // The translation turns along with the block: (0, 1, 0) becomes (0, 0, -1).
    ExpectNear(C3dVector(x.m[9], x.m[10], x.m[11]), C3dVector(0, 0, -1), 1e-16);

    // RotateY turns counter-clockwise seen from +Y: +Z goes towards +X.
    C34Matrix y;
    y.RotateY(kPi / 2);
    y.TransformVector(C3dVector(0, 0, 1), out);
    ExpectNear(out, C3dVector(1, 0, 0), 1e-16);

    // Each rotation is this then R.
    C34Matrix r;
    r.RotateY(0.4);
    C34Matrix g = kGeneral;
    g.RotateY(0.4);
    ExpectNear(g, C34Matrix::Product(kGeneral, r), 1e-15);
}

TEST(C34Matrix, ScaleAxesKeepsTheTranslation)
{
    C34Matrix m = Translation(1, 1, 1);
    // Multiplying by a scale matrix on the right would also scale the translation, to (2, 3, 4);
    // here it must stay (1, 1, 1).
    m.ScaleAxes(2, 3, 4);
    EXPECT_EQ(m, Make({2, 0, 0, 0, 3, 0, 0, 0, 4, 1, 1, 1}));
}

TEST(C34Matrix, TransformsReadInputsBeforeWriting)
{
    C3dVector v(1, 2, 3);
    C3dVector expected = PointTimesMatrix(v, kGeneral);
    // Input and output are the same vector, so writing x before y and z are computed would spoil
    // them. The last argument decides whether the translation is added.
    kGeneral.Transform(v, v, true);
    EXPECT_EQ(v, expected);

    v = C3dVector(1, 2, 3);
    kGeneral.TransformVector(v, expected);
    kGeneral.Transform(v, v, false);
    EXPECT_EQ(v, expected);

    v = C3dVector(1, 2, 3);
    kGeneral.TransposedTransformVector(v, v);
    // The transposed form takes the dot product of v with each row instead of each column, and no
    // translation: row 0 gives 2 * 1 + 0.5 * 2 - 1 * 3 = 0.
    EXPECT_EQ(v, C3dVector(2 + 1 - 3, 0.25 + 6 + 2.25, -0.5 + 2 + 12));

    float f[4] = {1, 2, 3, 0.5f};
    TransformFloat4(f, f, kGeneral);
    // The fourth value weights the translation and passes through unchanged: x is 2 + 0.5 - 1.5
    // plus 0.5 * 5, which makes 3.5.
    EXPECT_FLOAT_EQ(f[0], 2 + 0.5f - 1.5f + 2.5f);
    EXPECT_FLOAT_EQ(f[1], 0.5f + 6 + 3 - 3);
    EXPECT_FLOAT_EQ(f[3], 0.5f);
}

TEST(C34Matrix, ElementWiseArithmeticTouchesAllTwelve)
{
    // A scalar is added to every element, not to the diagonal alone. Identity minus identity is
    // zero, so adding 1 leaves twelve ones.
    const C34Matrix ones = C34Matrix() + 0.0 - C34Matrix() + 1.0;
    for (double e : ones.m)
        EXPECT_EQ(e, 1);
    C34Matrix a = kGeneral;
    a += ones;
    // The right side is twelve twos, so after adding one and taking away two, a is kGeneral less
    // 1.
    a -= 2.0 + C34Matrix() - C34Matrix();
    EXPECT_EQ(a, kGeneral - 1.0);
    a = kGeneral;
    a.ScaleBy(4);
    EXPECT_EQ(a, 4 * kGeneral);
    a /= 4;
    EXPECT_EQ(a, kGeneral);
    EXPECT_EQ(C34Matrix::Scaled(kGeneral, 0.5), kGeneral / 2);
    EXPECT_NE(a, ones);
}

TEST(C34Matrix, ByteFlipTwiceRestores)
{
    C34Matrix a = kGeneral;
    a.ByteFlip();
    EXPECT_NE(a, kGeneral);
    a.ByteFlip();
    EXPECT_EQ(a, kGeneral);
}

TEST(C34Matrix, PlaneScaleMirrorsAndProjects)
{
    const C3dVector point(0, 0, 2), normal(0, 0, 1);
    C34Matrix mirror, flat;
    // The factor scales the distance from the plane z = 2. The point at z = 5 lies 3 away, so -1
    // puts it at 2 - 3 = -1 and 0 puts it on the plane.
    PlaneScaleMatrix(point, normal, -1, mirror);
    PlaneScaleMatrix(point, normal, 0, flat);
    C3dVector out;
    mirror.TransformPoint(C3dVector(1, 2, 5), out);
    EXPECT_EQ(out, C3dVector(1, 2, -1));
    flat.TransformPoint(C3dVector(1, 2, 5), out);
    EXPECT_EQ(out, C3dVector(1, 2, 2));

    C34Matrix outer;
    OuterProductMatrix(C3dVector(1, 2, 3), C3dVector(4, 5, 6), outer);
    // Element (i, j) is the i-th component of the first vector times the j-th of the second, so
    // row 1 is 2 * (4, 5, 6). The translation is zero.
    EXPECT_EQ(outer, Make({4, 5, 6, 8, 10, 12, 12, 15, 18, 0, 0, 0}));
}

TEST(C34Matrix, FloatProductRoutines)
{
    C34MatrixF a, b, out;
    for (int i = 0; i < 12; ++i) {
        a.m[i] = float(kGeneral.m[i]);
        b.m[i] = float(i + 1);
    }
    Matrix34MultiplyFloat(a, b, out);
    C34Matrix bd;
    for (int i = 0; i < 12; ++i)
        bd.m[i] = b.m[i];
    // The double product serves as the reference and is narrowed to float just for the comparison.
    const C34Matrix expected = C34Matrix::Product(kGeneral, bd);
    for (int i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(out.m[i], float(expected.m[i]));
    Matrix34IdentityFloat(out);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(out.m[i], (i == 0 || i == 4 || i == 8) ? 1 : 0);
}

TEST(C34MatrixStack, ResetLeavesOnlyTheIdentity)
{
    C34MatrixStack stack(CDynParms(2, 4));
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(stack.Push(kGeneral));
    ASSERT_TRUE(stack.Reset());
    EXPECT_EQ(stack.Count(), 1u);
    EXPECT_EQ(stack.Top(), C34Matrix());
    // Top must give a reference into the stack: with one element left, turning it has to show in
    // stack[0].
    stack.Top().RotateZ(1);
    EXPECT_NE(stack[0], C34Matrix());
}

TEST(C34MatrixStack, ResetFailsWhenTheTableCannotGrow)
{
    C34MatrixStack stack(CDynParms(0, 0));
    // Reset needs room for the identity, so it can fail, and then the stack is empty and has no
    // top to use.
    EXPECT_FALSE(stack.Reset());
    EXPECT_EQ(stack.Count(), 0u);
}
