/*
 * Checks the 4 x 4 matrix in single and double precision: building, rotations, perspective,
 * inversion, products and transforms. Points are row vectors, so a translation sits in m[12] to
 * m[14] and the projective column is m[3], m[7], m[11] and m[15]. The helpers change single
 * elements of a default-built matrix and so rely on it being the identity; Mapped sends one point
 * through TransformPoint. EXPECT_EQ asks for exact values, while ExpectNear44 and ExpectNear3
 * leave room for rounding. A refused setter or inversion is expected to return false and leave the
 * identity.
 */
#include "application/math/z3dC44Mtx.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <ostream>
#include <type_traits>

template<typename T> void PrintTo(const z3dC44Mtx<T>& a, std::ostream* os)
{
    for (int i = 0; i < 16; ++i)
        *os << (i % 4 ? ", " : i ? " | " : "") << a.m[i];
}

namespace {
constexpr double kPi = std::numbers::pi;

template<typename A, typename B> void ExpectNear44(const A& a, const B& b, double tol)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], tol) << "element " << i;
}

template<typename V> void ExpectNear3(const V& v, double x, double y, double z, double tol)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

z3dC44MtxL General()
{
    // No two mirrored elements are equal and the projective column is 0.1, -0.2, 0.3, 1.5, so a
    // swapped index or an ignored column changes a result. The determinant is -13.28125: inversion
    // has to judge its size without the sign.
    z3dC44MtxL m;
    const double e[16] = {2, 0.5, -1, 0.1, 0.25, 3, 0.75, -0.2, -0.5, 1, 4, 0.3, 5, -6, 7, 1.5};
    for (int i = 0; i < 16; ++i)
        m.m[i] = e[i];
    return m;
}

z3dC44MtxL Diagonal(double d)
{
    z3dC44MtxL m;
    // Steps of five walk the diagonal: 0, 5, 10 and 15. With the last one set too, the determinant
    // is d to the fourth power.
    for (int i = 0; i < 4; ++i)
        m.m[5 * i] = d;
    return m;
}

z3dC44MtxL Translation(double x, double y, double z)
{
    z3dC44MtxL t;
    t.m[12] = x;
    t.m[13] = y;
    t.m[14] = z;
    return t;
}

z3dC3VctL Mapped(const z3dC44MtxL& m, const z3dC3VctL& p)
{
    z3dC3VctL out;
    m.TransformPoint(p, out);
    return out;
}
} // namespace

TEST(z3dC44Mtx, SetRowsFillsTheProjectiveColumn)
{
    z3dC44MtxL m;
    m.SetRows(z3dC3VctL {1, 2, 3}, z3dC3VctL {4, 5, 6}, z3dC3VctL {7, 8, 9});
    const double three[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m.m[i], three[i]);
    z3dC44MtxR r;
    r.SetRows(z3dC4VctR {1, 2, 3, 4}, z3dC4VctR {5, 6, 7, 8}, z3dC4VctR {9, 10, 11, 12},
        z3dC4VctR {13, 14, 15, 16});
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(r.m[i], i + 1);
    m.SetRows(z3dC3VctL {1, 0, 0}, z3dC3VctL {0, 1, 0}, z3dC3VctL {0, 0, 1}, z3dC3VctL {4, 5, 6});
    EXPECT_EQ(m.m[14], 6);
    EXPECT_EQ(m.m[15], 1);

    // The smaller matrix has rows of three, so e[9] begins its fourth row and lands in m[12]; the
    // assignment supplies the projective column, hence the 1 in m[15].
    z3dC34MtxR small;
    small.e[9] = 7;
    m = small;
    EXPECT_EQ(m.m[12], 7);
    EXPECT_EQ(m.m[15], 1);
    r = General();
    EXPECT_EQ(r.m[3], 0.1f);
}

TEST(z3dC44Mtx, RotationsAndEulerOrders)
{
    z3dC44MtxL x;
    x.SetRotationX(kPi / 2);
    // cos(kPi / 2) in double is about 6.1e-17 and not zero, which the tolerance of 1e-16 leaves
    // room for.
    ExpectNear3(Mapped(x, {0, 1, 0}), 0, 0, -1, 1e-16);

    const double a = -0.6, b = 0.8, c = 2.4;
    z3dC44MtxL axes[3];
    axes[0].SetRotationX(a);
    axes[1].SetRotationY(b);
    axes[2].SetRotationZ(c);
    // Each row lists indexes into axes in the order they act on the point: code 0 turns about Z,
    // then Y, then X. The angles stay with their axes whatever the order.
    const int acting[6][3] = {{2, 1, 0}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {1, 0, 2}, {0, 1, 2}};
    const z3dC3VctL p {1.1, 0.2, -0.7};
    for (int code = 0; code < 6; ++code) {
        z3dC44MtxL m;
        m.SetEulerRotation(a, b, c, code);
        z3dC3VctL q = p;
        for (int k : acting[code])
            q = Mapped(axes[k], q);
        ExpectNear3(Mapped(m, p), q.x, q.y, q.z, 1e-14);
    }
}

TEST(z3dC44Mtx, RotationAboutAndQuaternion)
{
    z3dC44MtxR r;
    // An axis of length 1e-7 is too short for the single matrix, but the double one accepts it
    // below even from a single vector: the limit goes with the matrix, not with the argument.
    EXPECT_FALSE(r.SetRotationAboutNormalized(z3dC3VctR {0, 1e-7f, 0}, 1.0f));
    EXPECT_EQ(r, z3dC44MtxR());
    z3dC44MtxL l;
    EXPECT_FALSE(l.SetRotationAboutNormalized(z3dC3VctL {0, 0, 0}, 1.0));
    EXPECT_TRUE(l.SetRotationAboutNormalized(z3dC3VctR {0, 1e-7f, 0}, 1.0));
    z3dC44MtxL y;
    y.SetRotationY(1.0);
    ExpectNear44(l, y, 1e-15);

    // l still holds the turn about Y, so the first pass shows the identity being written. The
    // quaternion need not have unit length, and all zeros must give the identity too.
    for (double w : {1.0, -3.0, 0.0}) {
        l.SetQuaternionRotation(z3dC4VctL {0, 0, 0, w});
        EXPECT_EQ(l, z3dC44MtxL());
    }
    z3dC44MtxR q, z;
    // A quaternion carries the half angle: sine and cosine of 45 degrees, both 0.7071068, make a
    // turn of 90 degrees about Z.
    q.SetQuaternionRotation(z3dC4VctR {0, 0, 0.7071068f, 0.7071068f});
    z.SetRotationZ(float(kPi / 2));
    ExpectNear44(q, z, 1e-6);
}

TEST(z3dC44Mtx, PerspectiveTransforms)
{
    z3dC44MtxL p;
    EXPECT_FALSE(p.SetPerspective(0));
    EXPECT_EQ(p, z3dC44MtxL());
    ASSERT_TRUE(p.SetPerspective(2));
    EXPECT_EQ(p.m[11], 0.5);
    EXPECT_EQ(p.m[15], -1);
    z3dC3VctL out;
    // Here w is 0.5 * z - 1. At z = 4 it is 1 and x and y stay; at z = 0 it is -1 and the division
    // turns their signs.
    p.TransformPoint(z3dC3VctL {1, 1, 4}, out);
    EXPECT_EQ(out, (z3dC3VctL {1, 1, 0}));
    p.TransformPoint(z3dC3VctL {1, 1, 0}, out);
    EXPECT_EQ(out, (z3dC3VctL {-1, -1, 0}));
    z3dC4VctL h;
    p.TransformHomogeneous(z3dC3VctL {1, 1, 4}, h);
    EXPECT_EQ(h, (z3dC4VctL {1, 1, 0, 1}));

    // All of column 2 is zero: singular.
    EXPECT_EQ(p.Determinant(), 0);
    EXPECT_FALSE(p.Invert());
    EXPECT_EQ(p, z3dC44MtxL());
}

TEST(z3dC44Mtx, InverseTimesMatrixIsTheIdentity)
{
    const z3dC44MtxL g = General();
    z3dC44MtxL inv, id;
    ASSERT_TRUE(g.Inverse(inv));
    id.Multiply(g, inv);
    ExpectNear44(id, z3dC44MtxL(), 1e-14);
    id.Multiply(inv, g);
    ExpectNear44(id, z3dC44MtxL(), 1e-14);

    z3dC44MtxL adj;
    g.Adjoint(adj);
    z3dC44MtxL scaled;
    // A matrix times its adjoint is its determinant times the identity. The diagonal is about
    // -13.28 here and not 1, so the tolerance is wider than for the inverse.
    scaled.Multiply(g, adj);
    ExpectNear44(scaled, Diagonal(g.Determinant()), 1e-12);
    EXPECT_EQ(z3dC44MtxL().Determinant(), 1);

    // An affine matrix has an affine inverse.
    z3dC44MtxL affine = General();
    affine.m[3] = affine.m[7] = affine.m[11] = 0;
    affine.m[15] = 1;
    ASSERT_TRUE(affine.Invert());
    EXPECT_NEAR(affine.m[3], 0, 1e-16);
    EXPECT_NEAR(affine.m[7], 0, 1e-16);
    EXPECT_NEAR(affine.m[11], 0, 1e-16);
    EXPECT_NEAR(affine.m[15], 1, 1e-15);
}

TEST(z3dC44Mtx, SingularMatrixGivesTheIdentity)
{
    z3dC44MtxL twoEqualRows = General();
    for (int j = 0; j < 4; ++j)
        twoEqualRows.m[4 + j] = twoEqualRows.m[j];
    const z3dC44MtxL before = twoEqualRows;
    // out begins with other contents, so an identity found in it was written by the failed call.
    // Inverse leaves its source alone, while Invert overwrites the matrix itself: a caller who
    // needs it after a failure keeps a copy.
    z3dC44MtxL out = General();
    EXPECT_FALSE(twoEqualRows.Inverse(out));
    EXPECT_EQ(out, z3dC44MtxL());
    EXPECT_EQ(twoEqualRows, before);
    EXPECT_FALSE(twoEqualRows.Invert());
    EXPECT_EQ(twoEqualRows, z3dC44MtxL());
}

namespace {
// The determinant is d to the fourth power. For single the limit is 1e-6: 0.03 gives 8.1e-7 and
// fails, 0.032 gives about 1.05e-6 and inverts. For double it is 1e-10: 0.005 gives 6.25e-10 and
// inverts, 0.002 gives 1.6e-11 and fails.
struct DiagonalCase {
    double d;
    bool singleInverts;
    bool doubleInverts;
};

void PrintTo(const DiagonalCase& c, std::ostream* os)
{
    *os << "diagonal " << c.d;
}

class DiagonalTolerance : public testing::TestWithParam<DiagonalCase> { };
} // namespace

// The tolerance on the determinant is absolute and follows the matrix type.
TEST_P(DiagonalTolerance, SingularOnlyBelowTheTypesTolerance)
{
    const DiagonalCase& c = GetParam();
    z3dC44MtxR r;
    r = Diagonal(c.d);
    z3dC44MtxL l = Diagonal(c.d);
    EXPECT_EQ(r.Invert(), c.singleInverts);
    EXPECT_EQ(l.Invert(), c.doubleInverts);
    if (c.singleInverts)
        EXPECT_NEAR(r.m[0], 1 / c.d, 1e-6 / c.d);
    else
        EXPECT_EQ(r, z3dC44MtxR());
    if (c.doubleInverts)
        EXPECT_NEAR(l.m[0], 1 / c.d, 1e-12 / c.d);
    else
        EXPECT_EQ(l, z3dC44MtxL());
}

INSTANTIATE_TEST_SUITE_P(Cases, DiagonalTolerance,
    testing::Values(DiagonalCase {0.03, false, true}, DiagonalCase {0.032, true, true},
        DiagonalCase {0.005, false, true}, DiagonalCase {0.002, false, false}, DiagonalCase {1, true, true}));

TEST(z3dC44Mtx, DeterminantEqualToTheToleranceInverts)
{
    z3dC44MtxL l;
    // The other diagonal elements are 1, so this element is the determinant. A value equal to the
    // limit still inverts; the next smaller float, tried last, does not.
    l.m[0] = 1e-10;
    EXPECT_EQ(l.Determinant(), 1e-10);
    EXPECT_TRUE(l.Invert());
    z3dC44MtxR r;
    r.m[0] = 1e-6f;
    EXPECT_TRUE(r.Invert());
    z3dC44MtxR below;
    below.m[0] = std::nextafter(1e-6f, 0.0f);
    EXPECT_FALSE(below.Invert());
}

TEST(z3dC44Mtx, PrependAndAppendOrder)
{
    const z3dC44MtxL t = Translation(1, 2, 3);
    z3dC44MtxL r;
    r.SetRotationAbout(z3dC3VctL {0.6, 0.8, 0}, 0.7);
    const z3dC3VctL p {0.5, -1, 2};

    z3dC44MtxL prepended = t, appended = t;
    // With row vectors the prepended matrix acts first: p is turned, then moved by (1, 2, 3).
    // Appended, it acts last: p is moved to (1.5, 1, 5) and then turned.
    prepended.Prepend(r);
    appended.Append(r);
    const z3dC3VctL pr = Mapped(r, p);
    ExpectNear3(Mapped(prepended, p), pr.x + 1, pr.y + 2, pr.z + 3, 1e-15);
    const z3dC3VctL shifted = Mapped(r, z3dC3VctL {1.5, 1, 5});
    ExpectNear3(Mapped(appended, p), shifted.x, shifted.y, shifted.z, 1e-15);

    z3dC44MtxL onIdentity;
    onIdentity.Prepend(General());
    EXPECT_EQ(onIdentity, General());
    onIdentity.SetIdentity();
    onIdentity.Append(General());
    EXPECT_EQ(onIdentity, General());

    z3dC44MtxL viaOperator = t;
    viaOperator *= r;
    EXPECT_EQ(viaOperator, prepended);
}

TEST(z3dC44Mtx, AffineReadingIgnoresTheProjectiveColumn)
{
    const z3dC44MtxL g = General();
    z3dC44MtxL affineCopy = g;
    affineCopy.m[3] = affineCopy.m[7] = affineCopy.m[11] = 0;
    affineCopy.m[15] = 1;
    const z3dC44MtxL b = Translation(3, -1, 2);
    z3dC44MtxL viaView, viaCopy, full;
    viaView.Multiply(z3dAffine(g), b);
    viaCopy.Multiply(affineCopy, b);
    full.Multiply(g, b);
    EXPECT_EQ(viaView, viaCopy);
    EXPECT_NE(full, viaCopy);

    z3dC44MtxL withIdentity;
    // Even a product with the identity has to drop g's projective column; handing back g unchanged
    // would fail here.
    withIdentity.Multiply(z3dAffine(g), z3dC44MtxL());
    EXPECT_EQ(withIdentity, affineCopy);

    z3dC44MtxL pa = g, pc = affineCopy;
    pa.PrependAffine(b);
    pc.Prepend(b);
    EXPECT_EQ(pa, pc);
    z3dC44MtxL aa = g, ac = affineCopy;
    aa.AppendAffine(b);
    ac.Append(b);
    EXPECT_EQ(aa, ac);
}

TEST(z3dC44Mtx, ProductsWithEveryKindOfIdentity)
{
    const z3dC44MtxL g = General();
    z3dC34MtxL g34;
    g34 = g;
    z3dC44MtxL dst;
    // Products with an identity must be exact in either precision, also for the form with three
    // columns, whose fourth counts as 0, 0, 0, 1.
    z3dMultiply(dst, z3dC34MtxR(), g);
    EXPECT_EQ(dst, g);
    z3dMultiply(dst, g, z3dC34MtxL());
    EXPECT_EQ(dst, g);
    z3dMultiply(dst, z3dC44MtxR(), g34);
    z3dC44MtxL extended;
    extended = g34;
    EXPECT_EQ(dst, extended);
    dst.Multiply(z3dAffine(z3dC44MtxR()), g34);
    EXPECT_EQ(dst, extended);

    // A product is single only when both factors are; one double factor makes it double.
    static_assert(std::is_same_v<decltype(z3dC44MtxR() * z3dC34MtxL()), z3dC44MtxL>);
    static_assert(std::is_same_v<decltype(z3dC44MtxR() * z3dC34MtxR()), z3dC44MtxR>);
    static_assert(std::is_same_v<decltype(z3dC44MtxR() * z3dC44MtxR()), z3dC44MtxR>);
    static_assert(std::is_same_v<decltype(g * z3dC44MtxR()), z3dC44MtxL>);
    const z3dC44MtxL sq = g * g;
    z3dC44MtxL expected;
    expected.Multiply(g, g);
    EXPECT_EQ(sq, expected);
}

TEST(z3dC44Mtx, TransformsInFullAndAffine)
{
    const z3dC44MtxL id;
    z3dC4VctL p4;
    id.TransformPoint(z3dC3VctL {1, 2, 3}, p4);
    EXPECT_EQ(p4, (z3dC4VctL {1, 2, 3, 1}));
    z3dC3VctR p3;
    id.TransformPointAffine(z3dC4VctR {2, 4, 6, 2}, p3);
    EXPECT_EQ(p3, (z3dC3VctR {1, 2, 3}));

    z3dC44MtxL proj;
    proj.m[3] = 1;
    proj.m[7] = 2;
    proj.m[11] = 3;
    proj.m[15] = 4;
    z3dC3VctL out;
    proj.TransformPointAffine(z3dC3VctL {1, 1, 1}, out);
    EXPECT_EQ(out, (z3dC3VctL {1, 1, 1}));
    // w becomes 1 + 2 + 3 + 4 = 10 and divides the point. A vector leaves out the last row, so its
    // w is 6, and 0 in the affine reading.
    proj.TransformPoint(z3dC3VctL {1, 1, 1}, out);
    ExpectNear3(out, 0.1, 0.1, 0.1, 1e-16);
    z3dC4VctL v4;
    proj.TransformVector(z3dC3VctL {1, 1, 1}, v4);
    EXPECT_EQ(v4, (z3dC4VctL {1, 1, 1, 6}));
    proj.TransformVectorAffine(z3dC3VctL {1, 1, 1}, v4);
    EXPECT_EQ(v4, (z3dC4VctL {1, 1, 1, 0}));

    const z3dC44MtxL t = Translation(1, 2, 3);
    z3dC3VctL v;
    t.TransformVector(z3dC3VctL {4, 5, 6}, v);
    EXPECT_EQ(v, (z3dC3VctL {4, 5, 6}));
    z3dC4VctL h;
    // The translation is scaled by w: with w = 0 nothing moves, with w = 2 x becomes 1 + 2 * 1 =
    // 3, and no division follows.
    t.TransformHomogeneousAffine(z3dC4VctL {1, 2, 3, 0}, h);
    EXPECT_EQ(h, (z3dC4VctL {1, 2, 3, 0}));
    t.TransformHomogeneous(z3dC4VctL {1, 2, 3, 2}, h);
    EXPECT_EQ(h, (z3dC4VctL {3, 6, 9, 2}));

    // The origin goes to the translation in every form.
    z3dC3VctR o3;
    z3dC4VctR o4;
    t.TransformPoint(z3dC3VctR {0, 0, 0}, o3);
    EXPECT_EQ(o3, (z3dC3VctR {1, 2, 3}));
    t.TransformPoint(z3dC4VctR {0, 0, 0, 1}, o4);
    EXPECT_EQ(o4, (z3dC4VctR {1, 2, 3, 1}));
    t.TransformPointAffine(z3dC3VctR {0, 0, 0}, o4);
    EXPECT_EQ(o4, (z3dC4VctR {1, 2, 3, 1}));
    t.TransformPointAffine(z3dC4VctR {0, 0, 0, 1}, o3);
    EXPECT_EQ(o3, (z3dC3VctR {1, 2, 3}));
}

TEST(z3dC44Mtx, TransposedSwapsAllSixteen)
{
    const z3dC44MtxL g = General();
    z3dC44MtxL t;
    g.Transposed(t);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(t.m[4 * j + i], g.m[4 * i + j]);
}
