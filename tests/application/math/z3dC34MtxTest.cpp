/*
 * Checks a matrix of three rows plus a translation row, in its L and R variants, along with its
 * products with four-by-four matrices. Points are row vectors, yet Multiply(a, b) applies b first,
 * so many tests map a point through the factors one at a time and compare that with the combined
 * matrix. A few small helpers supply an invertible sample, a pure translation and the mapping of a
 * point. A default-constructed matrix is the identity, which the tests use both as a starting
 * value and as the expected result of failed operations.
 */
#include "application/math/z3dC34Mtx.h"
#include "application/math/3dQuaternion.h"
#include "application/math/3dVector.h"
#include "application/math/z3dC44Mtx.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <ostream>
#include <type_traits>

// Stands outside the unnamed namespace so that the test framework finds it by argument-dependent
// lookup. Commas separate elements within a row and bars separate the four rows.
template<typename T> void PrintTo(const z3dC34Mtx<T>& a, std::ostream* os)
{
    for (int i = 0; i < 12; ++i)
        *os << (i % 3 ? ", " : i ? " | " : "") << a.e[i];
}

namespace {
constexpr double kPi = std::numbers::pi;

template<typename A, typename B> void ExpectNear34(const A& a, const B& b, double tol)
{
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(a.e[i], b.e[i], tol) << "element " << i;
}

template<typename V> void ExpectNear3(const V& v, double x, double y, double z, double tol)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

// An invertible matrix with no special structure: its determinant is 20.0625 and its rows are not
// perpendicular. The elements are exact binary fractions, so products with the identity and simple
// sums can be compared with EXPECT_EQ.
z3dC34MtxL General()
{
    z3dC34MtxL m;
    const double e[12] = {2, 0.5, -1, 0.25, 3, 0.75, -0.5, 1, 4, 5, -6, 7};
    for (int i = 0; i < 12; ++i)
        m.e[i] = e[i];
    return m;
}

// Elements 9 to 11 are the translation row; the rest stays as the identity from construction.
z3dC34MtxL Translation(double x, double y, double z)
{
    z3dC34MtxL t;
    t.e[9] = x;
    t.e[10] = y;
    t.e[11] = z;
    return t;
}

z3dC3VctL Mapped(const z3dC34MtxL& m, const z3dC3VctL& p)
{
    z3dC3VctL out;
    m.TransformPoint(p, out);
    return out;
}
} // namespace

TEST(z3dC34Mtx, SetRowsAndSet)
{
    z3dC34MtxR m;
    // The fourth component of each row, 9 here, must not reach the matrix.
    m.SetRows(z3dC4VctL {1, 2, 3, 9}, z3dC4VctL {4, 5, 6, 9}, z3dC4VctL {7, 8, 9, 9});
    const float rows[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(m.e[i], rows[i]);
    m.SetRows(z3dC3VctR {1, 0, 0}, z3dC3VctR {0, 1, 0}, z3dC3VctR {0, 0, 1}, z3dC3VctR {4, 5, 6});
    EXPECT_EQ(m.e[10], 5);

    z3dC44MtxL full;
    for (int i = 0; i < 16; ++i)
        full.m[i] = i + 1;
    z3dC34MtxL fromFull;
    fromFull = full;
    // Numbering the source from 1 to 16 shows which elements are dropped: 4, 8, 12 and 16, the
    // fourth column.
    const double kept[12] = {1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(fromFull.e[i], kept[i]);
    z3dC34MtxR narrow;
    narrow = General();
    EXPECT_EQ(narrow.e[7], 1.0f);
}

TEST(z3dC34Mtx, RotationsTurnClockwiseUnderRowVectors)
{
    z3dC34MtxL x, y, z;
    x.SetRotationX(kPi / 2);
    y.SetRotationY(kPi / 2);
    z.SetRotationZ(kPi / 2);
    ExpectNear3(Mapped(x, {0, 1, 0}), 0, 0, -1, 1e-16);
    ExpectNear3(Mapped(y, {0, 0, 1}), -1, 0, 0, 1e-16);
    ExpectNear3(Mapped(z, {1, 0, 0}), 0, -1, 0, 1e-16);
}

TEST(z3dC34Mtx, EulerRotationOrders)
{
    const double a = 0.3, b = -0.7, c = 1.1;
    z3dC34MtxL rx, ry, rz;
    rx.SetRotationX(a);
    ry.SetRotationY(b);
    rz.SetRotationZ(c);
    const z3dC34MtxL* axes[3] = {&rx, &ry, &rz};
    // The acting order of each code, first to act first.
    const int acting[6][3] = {{2, 1, 0}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {1, 0, 2}, {0, 1, 2}};
    const z3dC3VctL p {0.4, -1.3, 2.2};
    // Each code is checked by sending the point through the single-axis matrices in turn, so the
    // expected value does not depend on how a product is ordered. Code 0 turns about Z, then Y,
    // then X.
    for (int code = 0; code < 6; ++code) {
        z3dC34MtxL m;
        m.SetEulerRotation(a, b, c, code);
        z3dC3VctL q = p;
        for (int k : acting[code])
            q = Mapped(*axes[k], q);
        const z3dC3VctL got = Mapped(m, p);
        ExpectNear3(got, q.x, q.y, q.z, 1e-14);
    }
    z3dC34MtxL only;
    // With two angles at zero the order no longer matters, and just the X rotation is left.
    only.SetEulerRotation(a, 0, 0, 5);
    ExpectNear34(only, rx, 1e-16);
}

TEST(z3dC34Mtx, RotationAboutNormalizedDirection)
{
    z3dC34MtxL m;
    // A direction without length has no axis; the call reports false and the matrix is the
    // identity.
    EXPECT_FALSE(m.SetRotationAboutNormalized(z3dC3VctL {0, 0, 0}, 1.0));
    EXPECT_EQ(m, z3dC34MtxL());
    z3dC34MtxR r;
    // A length of 1e-7 is too short for the R matrix, though the L matrix below accepts the same
    // direction and normalizes it to the Z axis.
    EXPECT_FALSE(r.SetRotationAboutNormalized(z3dC3VctL {0, 0, 1e-7}, 1.0f));
    EXPECT_EQ(r, z3dC34MtxR());
    EXPECT_TRUE(m.SetRotationAboutNormalized(z3dC3VctL {0, 0, 1e-7}, 0.5));
    z3dC34MtxL rz;
    rz.SetRotationZ(0.5);
    ExpectNear34(m, rz, 1e-15);
    // A four-component direction counts its w in the length.
    EXPECT_TRUE(m.SetRotationAboutNormalized(z3dC4VctL {1, 0, 0, 1}, kPi / 2));
    // The length is √2, so x becomes 1/√2, and a quarter turn leaves x² = 0.5 in the first
    // element. Leaving w out of the length would give 1.
    EXPECT_NEAR(m.e[0], 0.5, 1e-15);
    EXPECT_NEAR(m.e[4], 0, 1e-15);
}

TEST(z3dC34Mtx, QuaternionRotation)
{
    z3dC34MtxL m;
    m.SetQuaternionRotation(z3dC4VctL {0, 0, 0, 1});
    EXPECT_EQ(m, z3dC34MtxL());
    z3dC34MtxR r, rz;
    // The sine and cosine of half the angle are both 0.7071068 at a quarter turn; w is the last
    // component.
    r.SetQuaternionRotation(z3dC4VctR {0, 0, 0.7071068f, 0.7071068f});
    rz.SetRotationZ(float(kPi / 2));
    ExpectNear34(r, rz, 1e-6);
    C3dQuaternion q;
    // This axis has length 3, yet the result must equal the rotation about the unit axis (1/3,
    // 2/3, 2/3).
    q.SetAxisAngle(C3dVector(1, 2, 2), 0.8);
    m.SetQuaternionRotation(q);
    z3dC34MtxL about;
    about.SetRotationAbout(z3dC3VctL {1.0 / 3, 2.0 / 3, 2.0 / 3}, 0.8);
    ExpectNear34(m, about, 1e-15);
}

TEST(z3dC34Mtx, InverseAdjointAndTranspose)
{
    const z3dC34MtxL g = General();
    z3dC34MtxL inv, id;
    ASSERT_TRUE(g.Inverse(inv));
    // The product covers one order, the inverse first, and the mapped point below covers the
    // other.
    id.Multiply(g, inv);
    ExpectNear34(id, z3dC34MtxL(), 1e-14);
    const z3dC3VctL p {1, 2, 3};
    const z3dC3VctL back = Mapped(inv, Mapped(g, p));
    ExpectNear3(back, 1, 2, 3, 1e-13);

    z3dC34MtxL self = g;
    ASSERT_TRUE(self.Invert());
    // Inverting in place must give exactly the elements that Inverse writes to a separate matrix.
    EXPECT_EQ(self, inv);

    z3dC34MtxL t;
    g.Transposed(t);
    EXPECT_EQ(t.e[1], g.e[3]);
    // The transpose keeps only the three-by-three block; the translation of 5, -6, 7 becomes zero.
    EXPECT_EQ(t.e[9], 0);
    EXPECT_EQ(t.e[11], 0);
    EXPECT_DOUBLE_EQ(t.Determinant(), g.Determinant());
}

TEST(z3dC34Mtx, InvertToleranceFollowsTheMatrixType)
{
    z3dC34MtxR r;
    z3dC34MtxL l;
    // Both matrices have determinant 1e-7, which R treats as singular and L does not. A failed
    // Invert leaves the identity, not the old contents.
    r.e[8] = 1e-7f;
    l.e[8] = 1e-7;
    EXPECT_FALSE(r.Invert());
    EXPECT_EQ(r, z3dC34MtxR());
    EXPECT_TRUE(l.Invert());
    EXPECT_DOUBLE_EQ(l.e[8], 1e7);

    // Copying the first row over the second makes the determinant exactly zero.
    z3dC34MtxL singular = General();
    for (int j = 0; j < 3; ++j)
        singular.e[3 + j] = singular.e[j];
    // The output starts with other contents to show that a failed Inverse overwrites it with the
    // identity.
    z3dC34MtxL out = General();
    EXPECT_FALSE(singular.Inverse(out));
    EXPECT_EQ(out, z3dC34MtxL());
}

TEST(z3dC34Mtx, InverseOrthogonalOfAScaledRotation)
{
    z3dC34MtxL m;
    m.SetRotationAbout(z3dC3VctL {0.6, 0, 0.8}, 1.2);
    // The scale covers the nine block elements and not the translation. Each row then has squared
    // length 4, so the inverse block is the transpose divided by 4, as checked below.
    for (int i = 0; i < 9; ++i)
        m.e[i] *= 2;
    m.e[9] = 1;
    m.e[10] = -2;
    m.e[11] = 3;
    z3dC34MtxL o, full;
    ASSERT_TRUE(m.InverseOrthogonal(o));
    ASSERT_TRUE(m.Inverse(full));
    ExpectNear34(o, full, 1e-15);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(o.e[3 * i + j], m.e[3 * j + i] / 4, 1e-16);
    z3dC34MtxL zero;
    // Clearing the first column also leaves the first row without length, so there is nothing to
    // divide by; the call fails and writes the identity.
    zero.e[0] = zero.e[3] = zero.e[6] = 0;
    EXPECT_FALSE(zero.InverseOrthogonal(o));
    EXPECT_EQ(o, z3dC34MtxL());
}

TEST(z3dC34Mtx, ProductAppliesTheSecondOperandFirst)
{
    z3dC34MtxL r;
    r.SetRotationAbout(z3dC3VctL {0, 0.6, 0.8}, 0.9);
    const z3dC34MtxL t = Translation(1, 2, 3);
    z3dC34MtxL tr, rt;
    tr.Multiply(t, r);
    rt.Multiply(r, t);
    const z3dC3VctL p {0.5, -1, 2};
    const z3dC3VctL pr = Mapped(r, p);
    ExpectNear3(Mapped(tr, p), pr.x + 1, pr.y + 2, pr.z + 3, 1e-15);
    // Here the translation acts first: (0.5, -1, 2) + (1, 2, 3) = (1.5, 1, 5), which is then
    // rotated.
    const z3dC3VctL shifted = Mapped(r, z3dC3VctL {1.5, 1, 5});
    ExpectNear3(Mapped(rt, p), shifted.x, shifted.y, shifted.z, 1e-15);

    z3dC44MtxR id44;
    z3dC34MtxL a, b;
    // A four-by-four identity is accepted on either side, on the right through z3dAffine, and must
    // leave the other operand's elements exactly as they were.
    a.Multiply(id44, General());
    b.Multiply(General(), z3dAffine(id44));
    EXPECT_EQ(a, General());
    EXPECT_EQ(b, General());
}

TEST(z3dC34Mtx, PrependPutsTheOperandFirst)
{
    z3dC34MtxL m = Translation(1, 2, 3);
    z3dC34MtxL n;
    n.SetRotationX(0.4);
    z3dC34MtxL k;
    k.SetRotationY(-1.2);

    z3dC34MtxL onIdentity;
    onIdentity.Prepend(n);
    EXPECT_EQ(onIdentity, n);

    z3dC34MtxL twice = m;
    twice.Prepend(n);
    // Each Prepend puts its operand ahead of everything already there, so a point meets k, then n,
    // then m. Prepending the product of n and k once must agree, as that product also applies k
    // first.
    twice.Prepend(k);
    z3dC34MtxL nk, once = m;
    nk.Multiply(n, k);
    once.Prepend(nk);
    ExpectNear34(twice, once, 1e-15);
    const z3dC3VctL p {0.3, 0.2, -0.9};
    const z3dC3VctL expected = Mapped(m, Mapped(n, Mapped(k, p)));
    ExpectNear3(Mapped(twice, p), expected.x, expected.y, expected.z, 1e-15);
}

TEST(z3dC34Mtx, FullProjectiveColumnCarriesTheTranslation)
{
    z3dC44MtxL m;
    // Element 3 is the fourth column of the first row, so x now adds to w, and w scales the
    // translation.
    m.m[3] = 1;
    z3dC34MtxL full = General();
    full.Prepend(m);
    z3dC34MtxL expected = General();
    // The first row gains the translation row once: (2, 0.5, -1) + (5, -6, 7) = (7, -5.5, 6).
    for (int j = 0; j < 3; ++j)
        expected.e[j] += expected.e[9 + j];
    EXPECT_EQ(full, expected);
    z3dC34MtxL viaFree = General();
    z3dPrepend(viaFree, m);
    EXPECT_EQ(viaFree, expected);

    z3dC34MtxL affine = General();
    // The operator ignores the fourth column, and the rest of m is the identity, so nothing
    // changes. It cannot stand in for Prepend when that column matters.
    affine *= m;
    EXPECT_EQ(affine, General());
}

TEST(z3dC34Mtx, OperatorResultTypes)
{
    const z3dC34MtxR r;
    const z3dC34MtxL l = General();
    z3dC44MtxR full;
    full.m[3] = 2;
    // The result is L as soon as one operand is L, and it is a four-by-four matrix as soon as one
    // operand is. These checks run at compile time.
    static_assert(std::is_same_v<decltype(r * r), z3dC34MtxR>);
    static_assert(std::is_same_v<decltype(r * l), z3dC34MtxL>);
    static_assert(std::is_same_v<decltype(l * r), z3dC34MtxL>);
    static_assert(std::is_same_v<decltype(r * full), z3dC44MtxR>);
    static_assert(std::is_same_v<decltype(r * z3dC44MtxL()), z3dC44MtxL>);
    static_assert(std::is_same_v<decltype(l * full), z3dC44MtxL>);
    const z3dC34MtxL product = r * l;
    EXPECT_EQ(product, l);
    const z3dC44MtxR projective = r * full;
    // The fourth column survives in the full result, which is why such a product cannot be held in
    // the smaller type.
    EXPECT_EQ(projective.m[3], 2);
    EXPECT_EQ(projective.m[15], 1);
    // The operand may be the matrix itself.
    z3dC34MtxL sq = l * l;
    z3dC34MtxL expected;
    expected.Multiply(l, l);
    EXPECT_EQ(sq, expected);
}

TEST(z3dC34Mtx, Transforms)
{
    const z3dC34MtxL id;
    z3dC3VctR p3;
    // A point with four components is divided by its w: (2, 4, 6) / 2 = (1, 2, 3). With a
    // four-component output, w is then 1.
    id.TransformPoint(z3dC4VctR {2, 4, 6, 2}, p3);
    EXPECT_EQ(p3, (z3dC3VctR {1, 2, 3}));
    z3dC4VctR p4;
    id.TransformPoint(z3dC4VctR {2, 4, 6, 2}, p4);
    EXPECT_EQ(p4, (z3dC4VctR {1, 2, 3, 1}));
    const z3dC34MtxL t = Translation(1, 2, 3);
    z3dC4VctL h;
    // Here w is kept and weighs the translation instead: 0 leaves the point in place, while 2
    // gives 1 + 2·1 = 3, 2 + 2·2 = 6 and 3 + 2·3 = 9.
    t.TransformHomogeneous(z3dC4VctL {1, 2, 3, 0}, h);
    EXPECT_EQ(h, (z3dC4VctL {1, 2, 3, 0}));
    t.TransformHomogeneous(z3dC4VctL {1, 2, 3, 2}, h);
    EXPECT_EQ(h, (z3dC4VctL {3, 6, 9, 2}));
    t.TransformPoint(z3dC3VctL {0, 0, 0}, h);
    EXPECT_EQ(h, (z3dC4VctL {1, 2, 3, 1}));

    const z3dC34MtxL g = General();
    const z3dC3VctL v {0.5, -2, 1.5};
    z3dC3VctL a, b;
    // The flag decides whether the translation is added: false matches TransformVector, true
    // matches TransformPoint.
    g.Transform(a, v, false);
    g.TransformVector(v, b);
    EXPECT_EQ(a, b);
    g.Transform(a, v, true);
    g.TransformPoint(v, b);
    EXPECT_EQ(a, b);
    z3dC4VctL v4;
    g.TransformVector(v, v4);
    EXPECT_EQ(v4.w, 0);

    z3dC34MtxL rot;
    rot.SetRotationAbout(z3dC3VctL {0.48, 0.6, 0.64}, 2.0);
    // The translation must play no part: TransformVector ignores it and TransformByTranspose does
    // not subtract it. The axis has unit length, so the transpose of the block is its inverse and
    // v comes back.
    rot.e[9] = 10;
    rot.TransformVector(v, a);
    rot.TransformByTranspose(a, b);
    ExpectNear3(b, v.x, v.y, v.z, 1e-15);
}
